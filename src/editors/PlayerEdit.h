#pragma once
/// @file
/// Load and Save of the player editor: the fields of one player record that
/// the editor shows, moved between the player data file and a plain struct.
///
/// The window only moves values between its controls and PlayerEditValues;
/// which bytes are read and written, in which order and how values are
/// bounded is decided here. No Qt.

#include "savegame/PlayerLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace fb {

/// The editable fields of a player, as the editor shows them: every field of
/// the player schema that scripts may set too, by the field (numbers as plain
/// values, years in full, flags as 0 or 1, a list entry as its position), and
/// the ten ratings (0..2) and 25 skills by element.
///
/// loadPlayer fills every value with the stored one, unbounded: the controls
/// bound what they show. savePlayer takes whatever the controls hold and
/// stores the nearest value each field can hold.
struct PlayerEditValues {
  /// Load only: the name of the national team in the team index, raw
  /// Windows-1252 bytes. Names may repeat, so the window selects the
  /// nationality by its number, never by this name.
  std::string nationalityName;

  /// In the order of player::positionRatingSlots (rg_gk, rg_swp, … rg_center).
  std::array<int, player::positionRatingCount> ratings{};
  /// Skill i of player::skills.
  std::array<int, player::skillCount> skills{};

  /// The value of @p field, one of the single fields the editor shows. After
  /// a load always set; for a save, empty leaves the field as it is (no
  /// nationality chosen, no list entry chosen).
  std::optional<std::int64_t>& operator[](const Field& field) { return single_[indexOf(field)]; }
  const std::optional<std::int64_t>& operator[](const Field& field) const { return single_[indexOf(field)]; }

  bool operator==(const PlayerEditValues&) const = default;

private:
  static std::size_t indexOf(const Field& field);
  std::array<std::optional<std::int64_t>, player::schemaFields.size()> single_{};
};

static_assert(std::ranges::all_of(player::schemaFields,
                                  [](const SchemaField& field) { return !editorShows(field) || field.saveStep > 0; }),
              "every field the player editor shows has its step in Save");

/// Reads the player whose record position is @p recordPosition from the
/// player data file at @p playerDataPath, and the name of its national team
/// from the team index at @p teamIndexPath.
///
/// The nationality is resolved first, so a team number at or past the end of
/// the team index fails ("Read beyond end of file") before anything else is
/// read. Reads nothing but the fields the editor shows; writes nothing.
/// Throws rt::IoError ("File not found", "Read beyond end of file", …).
PlayerEditValues loadPlayer(const std::string& playerDataPath, const std::string& teamIndexPath,
                            std::uint32_t recordPosition);

/// Writes @p values into the player whose record position is @p recordPosition,
/// one field at a time in the editor's save order, every write reaching the
/// file before the next.
///
/// - Fields are written in the schema's save steps (SchemaField::saveStep),
///   file order within a step.
/// - A field without a value is left as it is (the nationality, transfer
///   status and injury when none is chosen).
/// - A value a field cannot hold is stored as the nearest one it can: a year
///   outside 1900..2155 as 1900 or 2155, a period out above 255 as 255.
/// - The ratings are built into bytes 27..29; bits 4..7 of byte 29, which no
///   rating uses, are kept from the file.
/// - Flags are written 1 or 0.
///
/// Writes no byte outside the fields loadPlayer reads. A failure stops at its
/// field; under runWrite (WriteSession.h) the fields written before it are
/// put back.
/// Throws rt::IoError.
void savePlayer(const std::string& playerDataPath, std::uint32_t recordPosition, const PlayerEditValues& values);

}  // namespace fb
