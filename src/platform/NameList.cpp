#include "platform/NameList.h"

#include "runtime/Cp1252.h"

#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QProxyStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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
  texts_.clear();
  owners_ = std::make_shared<Owners>();
  endResetModel();
}

void NameListModel::append(QStringView text, const TIndex* index, const std::shared_ptr<const void>& owner) {
  // One share per run of entries with the same owner: a fill hands in one
  // owner for all its entries, so the model keeps one.
  Owners& owners = *owners_;
  const bool sameOwner = !owners.empty() && !owners.back().owner_before(owner) && !owner.owner_before(owners.back());
  if (!sameOwner) owners.push_back(owner);
  pending_.push_back(Entry{static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(text.size()), index,
                           index->recordNumber});
  texts_.insert(texts_.end(), text.utf16(), text.utf16() + text.size());
}

namespace {

// ---------------------------------------------------------------------------
// Sort keys
//
// A sorted list orders its entries as a stable sort of their case-folded
// texts compared as UTF-8 (the order of the folded characters). Names come
// from Windows-1252, so each of their characters is one of 256: the table
// below gives, per byte, the folded text as ranks (1, 2, … in the order of
// the folded characters; 0 ends a key), so a key is a few bytes compared as
// bytes, and its first eight make one number.

constexpr std::size_t maxFoldedLength = 3;

struct FoldTable {
  std::array<std::array<std::uint8_t, maxFoldedLength>, 256> ranks{};
  std::array<std::uint8_t, 256> lengths{};
  /// The code points of the bytes 0x80..0x9F, for finding a character's byte.
  std::array<char16_t, 32> highCodePoints{};
  bool usable = false;
};

FoldTable makeFoldTable() {
  FoldTable table;
  std::array<QString, 256> folded;
  std::vector<char16_t> units;
  for (int byte = 0; byte < 256; ++byte) {
    const auto codePoint = static_cast<char16_t>(rt::cp1252CodePoint(static_cast<unsigned char>(byte)));
    if (byte >= 0x80 && byte < 0xA0) table.highCodePoints[static_cast<std::size_t>(byte - 0x80)] = codePoint;
    folded[static_cast<std::size_t>(byte)] = QString(QChar(codePoint)).toCaseFolded();
    for (const QChar unit : folded[static_cast<std::size_t>(byte)]) units.push_back(unit.unicode());
  }
  std::sort(units.begin(), units.end());
  units.erase(std::unique(units.begin(), units.end()), units.end());
  if (units.size() > 255) return table;  // ranks would not fit a byte
  for (std::size_t byte = 0; byte < 256; ++byte) {
    const QString& text = folded[byte];
    // A surrogate would make UTF-16 order differ from the characters' order.
    if (text.size() > static_cast<qsizetype>(maxFoldedLength) ||
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); }))
      return table;
    table.lengths[byte] = static_cast<std::uint8_t>(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
      const auto at = std::lower_bound(units.begin(), units.end(), text[k].unicode());
      table.ranks[byte][static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(at - units.begin() + 1);
    }
  }
  table.usable = true;
  return table;
}

const FoldTable& foldTable() {
  static const FoldTable table = makeFoldTable();
  return table;
}

/// The Windows-1252 byte that shows as @p unit, or -1.
int gameByte(const FoldTable& table, char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit;
  for (std::size_t i = 0; i < table.highCodePoints.size(); ++i) {
    if (table.highCodePoints[i] == unit) return static_cast<int>(0x80 + i);
  }
  return -1;
}

/// Keys of every text, back to back, and where each starts; false when a
/// text holds a character that no game byte shows.
bool makeFoldedKeys(const std::vector<QStringView>& texts, std::vector<std::uint8_t>& keys,
                    std::vector<std::uint32_t>& starts) {
  const FoldTable& table = foldTable();
  if (!table.usable) return false;
  starts.reserve(texts.size() + 1);
  std::size_t characters = 0;
  for (const QStringView text : texts) characters += static_cast<std::size_t>(text.size());
  keys.resize(characters * maxFoldedLength);
  std::uint8_t* key = keys.data();
  for (const QStringView text : texts) {
    starts.push_back(static_cast<std::uint32_t>(key - keys.data()));
    for (const QChar c : text) {
      const int byte = gameByte(table, c.unicode());
      if (byte < 0) return false;
      const auto& ranks = table.ranks[static_cast<std::size_t>(byte)];
      std::memcpy(key, ranks.data(), maxFoldedLength);  // whole, as there is room; the length counts
      key += table.lengths[static_cast<std::size_t>(byte)];
    }
  }
  keys.resize(static_cast<std::size_t>(key - keys.data()));
  starts.push_back(static_cast<std::uint32_t>(keys.size()));
  return true;
}

/// The order of @p entries by their keys, equal keys in the order given.
std::vector<std::uint32_t> foldedOrder(const std::vector<std::uint8_t>& keys,
                                       const std::vector<std::uint32_t>& starts) {
  struct Item {
    std::uint64_t prefix[2];  ///< the key's first sixteen ranks, the first in the top byte
    std::uint32_t position;
  };
  constexpr std::uint32_t prefixLength = 16;
  static_assert(prefixLength == 16, "two words of eight ranks");
  const std::size_t count = starts.size() - 1;
  std::vector<Item> items(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    Item& item = items[i];
    item = {{0, 0}, i};
    const std::uint32_t length = std::min(starts[i + 1] - starts[i], prefixLength);
    for (std::uint32_t k = 0; k < length; ++k)
      item.prefix[k / 8] |= std::uint64_t{keys[starts[i] + k]} << (56 - 8 * (k % 8));
  }
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0];
    if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1];
    // The same first sixteen ranks: the rest decides, then the order given.
    const std::uint32_t aLength = starts[a.position + 1] - starts[a.position];
    const std::uint32_t bLength = starts[b.position + 1] - starts[b.position];
    if (aLength > prefixLength || bLength > prefixLength) {
      const std::uint8_t* aKey = keys.data() + starts[a.position];
      const std::uint8_t* bKey = keys.data() + starts[b.position];
      const std::uint32_t common = std::min(aLength, bLength);
      const int order =
          common > prefixLength ? std::memcmp(aKey + prefixLength, bKey + prefixLength, common - prefixLength) : 0;
      if (order != 0) return order < 0;
      if (aLength != bLength) return aLength < bLength;
    }
    return a.position < b.position;
  });
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = items[i].position;
  return order;
}

/// The same order for any text: keys are the folded texts as UTF-8.
std::vector<std::uint32_t> utf8FoldedOrder(const std::vector<QStringView>& texts) {
  std::string keys;
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // offset, length
  spans.reserve(texts.size());
  for (const QStringView text : texts) {
    const QByteArray key = text.toString().toCaseFolded().toUtf8();
    spans.emplace_back(keys.size(), static_cast<std::size_t>(key.size()));
    keys.append(key.constData(), static_cast<std::size_t>(key.size()));
  }
  const auto keyOf = [&](std::uint32_t i) { return std::string_view(keys).substr(spans[i].first, spans[i].second); };
  std::vector<std::uint32_t> order(texts.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keyOf(a) < keyOf(b); });
  return order;
}

}  // namespace

void NameListModel::sortPending() {
  std::vector<QStringView> texts;
  texts.reserve(entries_.size());
  for (const Entry& entry : entries_) texts.push_back(textOf(entry));
  std::vector<std::uint8_t> keys;
  std::vector<std::uint32_t> starts;
  const std::vector<std::uint32_t> order =
      makeFoldedKeys(texts, keys, starts) ? foldedOrder(keys, starts) : utf8FoldedOrder(texts);
  std::vector<Entry> sortedEntries;
  sortedEntries.reserve(entries_.size());
  for (const std::uint32_t i : order) sortedEntries.push_back(entries_[i]);
  entries_.swap(sortedEntries);
}

void NameListModel::finish() {
  beginResetModel();
  entries_.insert(entries_.end(), pending_.begin(), pending_.end());
  pending_.clear();
  if (sorted_) sortPending();
  endResetModel();
}

namespace {
char16_t foldAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool equalsIgnoringAsciiCase(QStringView a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (foldAscii(a[i].unicode()) != foldAscii(b[i].unicode())) return false;
  }
  return true;
}
}  // namespace

int NameListModel::findName(const QString& name) const {
  for (std::size_t row = 0; row < entries_.size(); ++row) {
    if (equalsIgnoringAsciiCase(textOf(entries_[row]), name)) return static_cast<int>(row);
  }
  return -1;
}

int NameListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant NameListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return text(index.row()).toString();
  // The whole name, which a narrow list cuts with "…".
  if (role == Qt::ToolTipRole) return text(index.row()).toString();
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

namespace {
/// Rows one line of the list's font tall, as Fusion makes them: the
/// windowsvista style pads each by 2 px, and a list box made for 7 rows then
/// shows 6½.
class LineHighRows final : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(static_cast<int>(std::ceil(QFontMetricsF(option.font).height())));
    return size;
  }
};
}  // namespace

NameListBox::NameListBox(QWidget* parent) : QListView(parent) {
  setItemDelegate(new LineHighRows(this));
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
