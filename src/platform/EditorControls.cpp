/*
 * Builds the editors' spin edits and value lists, and converts between a list's rows and optional
 * one-byte positions. Row -1 and an empty optional both mean no entry. Reading back goes either by
 * the selected row or by the text shown.
 */
#include "platform/EditorControls.h"

#include "platform/GameText.h"

#include <QLineEdit>

namespace fb::platform {

SpinEdit* rangedSpinEdit(QWidget* parent, const char* objectName, ValueRange range) {
  auto* edit = named(new SpinEdit(parent), objectName);
  edit->setRange(static_cast<int>(range.min), static_cast<int>(range.max));
  edit->setValue(static_cast<int>(range.min));
  return edit;
}

QComboBox* valueList(QWidget* parent, const char* objectName, std::span<const std::string_view> texts,
                     ListEditing editing) {
  auto* list = named(new QComboBox(parent), objectName);
  if (editing == ListEditing::Typed) {
    list->setEditable(true);
    // Enter on typed text would otherwise append an entry, a row beyond the table's values.
    list->setInsertPolicy(QComboBox::NoInsert);
  }
  list->addItems(fromTableTexts(texts));
  return list;
}

void showListPosition(QComboBox& list, std::optional<int> position) {
  // With 5 entries, position 4 selects the last, while 5 or -1 gives row -1.
  const int row = position && *position >= 0 && *position < list.count() ? *position : -1;
  list.setCurrentIndex(row);
  list.setEditText(row < 0 ? QString() : list.itemText(row));
}

std::optional<std::uint8_t> shownListPosition(const QComboBox& list) {
  const int row = list.currentIndex();
  if (row < 0) return std::nullopt;
  return static_cast<std::uint8_t>(row);
}

std::optional<std::uint8_t> listPositionOfText(const QComboBox& list) {
  const int row = list.findText(list.currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (row < 0) return std::nullopt;
  return static_cast<std::uint8_t>(row);
}

}  // namespace fb::platform
