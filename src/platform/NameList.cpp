#include "platform/NameList.h"

#include <QItemSelectionModel>
#include <QProxyStyle>

#include <algorithm>
#include <array>
#include <cstring>

namespace fb::platform {

// ---------------------------------------------------------------------------
// NameListModel

void NameListModel::clear() {
  beginResetModel();
  entries_.clear();
  pending_.clear();
  endResetModel();
}

void NameListModel::append(const QString& text, std::shared_ptr<const TIndex> index) {
  pending_.push_back(Entry{text, std::move(index)});
}

void NameListModel::finish() {
  beginResetModel();
  if (entries_.empty()) {
    entries_.swap(pending_);
  } else {
    entries_.insert(entries_.end(), std::make_move_iterator(pending_.begin()),
                    std::make_move_iterator(pending_.end()));
  }
  pending_.clear();
  if (sorted_) sortEntries();
  endResetModel();
}

namespace {
/// A text's case-folded form as big-endian bytes, zero-padded, so that memcmp
/// orders keys as QString's operator< orders the folded texts. Held inline:
/// sorting 65,535 names then compares contiguous memory instead of chasing
/// heap strings, and no folded copy outlives the sort.
struct SortKey {
  static constexpr qsizetype units = 30;  ///< an index name's longest
  std::array<unsigned char, 2 * units> bytes{};
  std::uint32_t length = 0;  ///< of the whole folded text
  std::uint32_t row = 0;
};

/// Folds unit by unit, which for texts without surrogate pairs is what
/// QString::toCaseFolded gives, without a copy of the text.
void fillKey(SortKey& key, const QString& text) {
  const bool pairs = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
  const QString folded = pairs ? text.toCaseFolded() : QString();
  const QString& units = pairs ? folded : text;
  key.length = static_cast<std::uint32_t>(units.size());
  const qsizetype n = std::min(units.size(), SortKey::units);
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t unit = pairs ? units[i].unicode() : static_cast<char16_t>(QChar::toCaseFolded(units[i].unicode()));
    key.bytes[static_cast<std::size_t>(2 * i)] = static_cast<unsigned char>(unit >> 8);
    key.bytes[static_cast<std::size_t>(2 * i + 1)] = static_cast<unsigned char>(unit & 0xFF);
  }
}
}  // namespace

void NameListModel::sortEntries() {
  std::vector<SortKey> keys(entries_.size());
  for (std::size_t row = 0; row < entries_.size(); ++row) {
    keys[row].row = static_cast<std::uint32_t>(row);
    fillKey(keys[row], entries_[row].text);
  }
  std::stable_sort(keys.begin(), keys.end(), [this](const SortKey& a, const SortKey& b) {
    const int order = std::memcmp(a.bytes.data(), b.bytes.data(), a.bytes.size());
    if (order != 0) return order < 0;
    if (a.length <= SortKey::units && b.length <= SortKey::units) return a.length < b.length;
    // Alike in their first units and one is longer: the whole texts decide.
    return entries_[a.row].text.toCaseFolded() < entries_[b.row].text.toCaseFolded();
  });
  std::vector<Entry> sorted;
  sorted.reserve(entries_.size());
  for (const SortKey& key : keys) sorted.push_back(std::move(entries_[key.row]));
  entries_.swap(sorted);
}

namespace {
char16_t foldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool equalsIgnoringAsciiCase(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (foldAscii(a[i].unicode()) != foldAscii(b[i].unicode())) return false;
  }
  return true;
}
}  // namespace

int NameListModel::findName(const QString& name) const {
  for (std::size_t row = 0; row < entries_.size(); ++row) {
    if (equalsIgnoringAsciiCase(entries_[row].text, name)) return static_cast<int>(row);
  }
  return -1;
}

int NameListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

QVariant NameListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return entry(index.row()).text;
  return {};
}

// ---------------------------------------------------------------------------
// NameList

std::optional<std::uint16_t> NameList::selectedRecordNumber() const {
  const int row = selectedRow();
  if (row < 0 || row >= count()) return std::nullopt;
  return recordNumber(row);
}

bool NameList::selectName(const QString& name) {
  const int row = model_.findName(name);
  if (row < 0) return false;
  selectRow(row);
  return true;
}

// ---------------------------------------------------------------------------
// NameListBox

NameListBox::NameListBox(QWidget* parent) : QListView(parent) {
  setModel(&names());
  setUniformItemSizes(true);  // 65,535 rows show in milliseconds
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { emit selectionChanged(current.isValid() ? current.row() : -1); });
}

int NameListBox::selectedRow() const {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || !selectionModel()->isSelected(current)) return -1;
  return current.row();
}

void NameListBox::selectRow(int row) {
  if (row < 0 || row >= count()) {
    selectionModel()->clear();
    return;
  }
  const QModelIndex index = names().index(row);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index);
}

// ---------------------------------------------------------------------------
// NameComboBox

namespace {
/// Lets a drop-down list of 65,535 entries open at once: the popup is placed
/// below the field instead of being centred on the current entry.
class FastPopupStyle final : public QProxyStyle {
public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};
}  // namespace

NameComboBox::NameComboBox(QWidget* parent) : QComboBox(parent) {
  setModel(&names());
  setEditable(false);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(10);
  auto* style = new FastPopupStyle;
  style->setParent(this);
  setStyle(style);
  // QComboBox selects the first entry after a reset; a filled list starts
  // with no selection.
  connect(&names(), &QAbstractItemModel::modelReset, this, [this] { setCurrentIndex(-1); });
}

void NameComboBox::choose(int row) {
  setCurrentIndex(row);
  emit activated(currentIndex());
}

}  // namespace fb::platform
