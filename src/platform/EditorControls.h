#pragma once
/// @file
/// How the three editors (player, team, manager) build their controls and
/// move list positions in and out of them: a control is named (and placed,
/// where the window lays its controls out by hand), a spin edit gets its range
/// from the editors' table, a value list lists a layout's texts in value
/// order, so that an entry's position is the value stored in the file.
///
///     se_years = rangedSpinEdit(this, "se_years", range);       // at range.min
///     cbx_form = valueList(this, "cbx_form", fb::team::FormationList, ListEditing::None);
///     showListPosition(*cbx_form, shown.formation);             // Load
///     edits.formation = shownListPosition(*cbx_form);           // Save

#include "platform/Form.h"
#include "platform/SpinEdit.h"
#include "savegame/RecordField.h"

#include <QComboBox>
#include <QRect>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace fb::platform {

/// Names @p control (see named) and gives it its place in its parent.
template <typename Control>
Control* placed(Control* control, const char* objectName, const QRect& geometry) {
  named(control, objectName)->setGeometry(geometry);
  return control;
}

/// A spin edit named @p objectName with @p range (0..0: no limit), showing the
/// range's minimum, its value until the first Load.
SpinEdit* rangedSpinEdit(QWidget* parent, const char* objectName, ValueRange range);

/// Whether a value list's edit part takes typed text.
enum class ListEditing {
  None,   ///< a plain drop-down list
  Typed,  ///< an edit part that takes any text; typing adds no entry
};

/// A drop-down list named @p objectName holding @p texts in value order.
QComboBox* valueList(QWidget* parent, const char* objectName, std::span<const std::string_view> texts,
                     ListEditing editing);

/// Shows the entry at @p position; no position, or one past the last entry,
/// shows no entry and, in an edit part, no text (also where the user had
/// typed over the entry's text).
void showListPosition(QComboBox& list, std::optional<int> position);

/// The position of the selected entry, or nothing with none selected.
std::optional<std::uint8_t> shownListPosition(const QComboBox& list);

/// The position of the entry whose text the list's edit part shows exactly,
/// or nothing when the text is empty or typed and matches no entry.
std::optional<std::uint8_t> listPositionOfText(const QComboBox& list);

}  // namespace fb::platform
