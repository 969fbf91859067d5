#pragma once
/// @file
/// Name lists: list boxes and drop-down lists of names whose entries carry a
/// TIndex, fast for 65,535 entries.
///
/// Fill them in bulk (fillFromIndex in platform/IndexLists.h does it from an
/// index file):
///
///     lbx_players->clear();
///     lbx_players->append(name, std::make_shared<TIndex>(TIndex{number}));  // many times
///     lbx_players->finish();                                             // sorts once
///
/// A sorted list (setSorted(true)) orders its entries by their case-folded
/// text; entries with equal text keep the order in which they were added. An
/// unsorted list (the default) keeps the order added, i.e. file order.
/// Entries appended after the last finish() are not in the list until the next
/// finish(). Filling resets the selection to none.

#include <QAbstractListModel>
#include <QComboBox>
#include <QListView>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace fb::platform {

/// The object attached to a list entry: the number of the entry's record in
/// its index file (= player, team or manager number). Two lists filled
/// together share one TIndex per record.
struct TIndex {
  std::uint16_t recordNumber = 0;
};

/// Entries of one name list, shown through Qt's model/view.
class NameListModel final : public QAbstractListModel {
  Q_OBJECT
public:
  using QAbstractListModel::QAbstractListModel;

  /// An entry's text lies in the model's one text buffer: a fill of 65,535
  /// names allocates no string of its own per name.
  struct Entry {
    std::uint32_t textAt;  ///< where its text starts in texts_
    std::uint32_t textLength;
    const TIndex* index;         ///< kept alive by the model (see owners_)
    std::uint16_t recordNumber;  ///< index->recordNumber, inline for the lists' lookups
  };

  void setSorted(bool sorted) { sorted_ = sorted; }
  bool sorted() const { return sorted_; }

  void clear();
  /// Adds an entry, visible after finish(); @p owner keeps @p index alive (a
  /// fill hands in one owner for all its entries, kept once).
  void append(QStringView text, const TIndex* index, const std::shared_ptr<const void>& owner);
  /// The same for an entry whose TIndex is its own.
  void append(QStringView text, const std::shared_ptr<const TIndex>& index) { append(text, index.get(), index); }
  void finish();

  int count() const { return static_cast<int>(entries_.size()); }
  const Entry& entry(int row) const { return entries_.at(static_cast<std::size_t>(row)); }
  QStringView text(int row) const { return textOf(entry(row)); }
  /// The TIndex of @p row, shared with every other list filled with it.
  std::shared_ptr<const TIndex> indexObject(int row) const { return {owners_, entry(row).index}; }
  /// The first row whose text equals @p name, letters A–Z compared without
  /// regard to case and every other character exactly; -1 when there is none.
  int findName(const QString& name) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
  using Owners = std::vector<std::shared_ptr<const void>>;
  void sortPending();
  QStringView textOf(const Entry& entry) const {
    return {texts_.data() + entry.textAt, static_cast<qsizetype>(entry.textLength)};
  }

  std::vector<Entry> entries_;
  std::vector<Entry> pending_;
  /// The texts of entries_ and pending_, back to back.
  std::vector<char16_t> texts_;
  /// What keeps the entries' TIndex objects alive: one share per run of
  /// entries appended with the same owner (a whole fill shares one block).
  /// Replaced, not emptied, by clear(), as indexObject() hands out shares of it.
  std::shared_ptr<Owners> owners_ = std::make_shared<Owners>();
  bool sorted_ = false;
};

/// What list boxes and drop-down lists of names have in common.
class NameList {
public:
  virtual ~NameList() = default;

  void setSorted(bool sorted) { model_.setSorted(sorted); }
  bool sorted() const { return model_.sorted(); }

  /// Removes every entry (releasing their TIndex objects).
  void clear() { model_.clear(); }
  /// Adds an entry; visible after finish().
  void append(const QString& text, const TIndex* index, const std::shared_ptr<const void>& owner) {
    model_.append(text, index, owner);
  }
  void append(const QString& text, const std::shared_ptr<const TIndex>& index) { model_.append(text, index); }
  /// Puts the appended entries into the list (sorting once when sorted).
  void finish() { model_.finish(); }

  int count() const { return model_.count(); }
  QString text(int row) const { return model_.text(row).toString(); }
  std::uint16_t recordNumber(int row) const { return model_.entry(row).recordNumber; }
  std::shared_ptr<const TIndex> indexObject(int row) const { return model_.indexObject(row); }

  /// The selected row, -1 for none.
  virtual int selectedRow() const = 0;
  /// Selects @p row; -1 selects nothing.
  virtual void selectRow(int row) = 0;
  /// The record number of the selected entry, or nothing when none is selected.
  std::optional<std::uint16_t> selectedRecordNumber() const;
  /// Selects the entry whose TIndex carries record number @p number; with
  /// none (or no number) nothing is selected. Names may repeat; numbers do not.
  void selectRecordNumber(std::optional<std::uint16_t> number);
  /// Selects the first entry whose text equals @p name (A–Z without regard to
  /// case). Returns false, leaving the selection as it was, when there is none.
  bool selectName(const QString& name);

  NameListModel& names() { return model_; }
  const NameListModel& names() const { return model_; }

private:
  NameListModel model_;
};

/// A list box of names. Typing letters while it has the focus moves to the
/// first entry that starts with them.
class NameListBox : public QListView, public NameList {
  Q_OBJECT
public:
  explicit NameListBox(QWidget* parent = nullptr);

  int selectedRow() const override;
  void selectRow(int row) override;

signals:
  /// The selected row changed (by the user or from code); -1 for none.
  void selectionChanged(int row);
};

/// A drop-down list of names (no typing into it). After filling, nothing is
/// selected. The user's choice is the signal `activated(int)`: connect a
/// window's Change handler to it (currentIndexChanged also fires while the
/// list is being filled).
class NameComboBox : public QComboBox, public NameList {
  Q_OBJECT
public:
  explicit NameComboBox(QWidget* parent = nullptr);

  // The list's own, not QComboBox's (which would edit the model directly).
  using NameList::clear;
  using NameList::count;

  int selectedRow() const override { return currentIndex(); }
  void selectRow(int row) override { setCurrentIndex(row); }
  /// Selects @p row as the user would, emitting activated(row) (for tests).
  void choose(int row);
};

}  // namespace fb::platform
