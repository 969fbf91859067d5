#include "platform/NameList.h"

#include <QItemSelectionModel>
#include <QProxyStyle>

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>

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
  entries_.insert(entries_.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
  pending_.clear();
  if (sorted_) {
    // Sort keys: the case-folded text as UTF-8 (its byte order is the order of
    // the characters), all in one buffer; far faster to compare than QStrings.
    std::string keys;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // offset, length
    spans.reserve(entries_.size());
    for (const Entry& entry : entries_) {
      const QByteArray key = entry.text.toCaseFolded().toUtf8();
      spans.emplace_back(keys.size(), static_cast<std::size_t>(key.size()));
      keys.append(key.constData(), static_cast<std::size_t>(key.size()));
    }
    const auto keyOf = [&](std::uint32_t i) { return std::string_view(keys).substr(spans[i].first, spans[i].second); };
    std::vector<std::uint32_t> order(entries_.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keyOf(a) < keyOf(b); });
    std::vector<Entry> sortedEntries;
    sortedEntries.reserve(entries_.size());
    for (const std::uint32_t i : order) sortedEntries.push_back(std::move(entries_[i]));
    entries_.swap(sortedEntries);
  }
  endResetModel();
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
  // The whole name, which a narrow list cuts with "…".
  if (role == Qt::ToolTipRole) return entry(index.row()).text;
  return {};
}

// ---------------------------------------------------------------------------
// NameList

std::optional<std::uint16_t> NameList::selectedRecordNumber() const {
  const int row = selectedRow();
  if (row < 0 || row >= count()) return std::nullopt;
  return recordNumber(row);
}

void NameList::selectRecordNumber(std::optional<std::uint16_t> number) {
  if (number) {
    for (int row = 0; row < count(); ++row) {
      if (recordNumber(row) == *number) {
        selectRow(row);
        return;
      }
    }
  }
  selectRow(-1);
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
  // The style goes first: view() builds the popup, which takes its scroll bar
  // and scroll arrows from the style it finds then.
  auto* style = new FastPopupStyle;
  style->setParent(this);
  setStyle(style);
  setModel(&names());
  setEditable(false);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(10);
  if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
  // QComboBox selects the first entry after a reset; a filled list starts
  // with no selection.
  connect(&names(), &QAbstractItemModel::modelReset, this, [this] { setCurrentIndex(-1); });
}

void NameComboBox::choose(int row) {
  setCurrentIndex(row);
  emit activated(currentIndex());
}

}  // namespace fb::platform
