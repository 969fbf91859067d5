#pragma once
/// @file
/// Load and Save of the player editor: the fields of one player record that
/// the editor shows, moved between the player data file and a plain struct.
///
/// The window only moves values between its controls and PlayerEditValues;
/// which bytes are read and written, in which order and how values are
/// bounded is decided here. No Qt.

#include "savegame/PlayerLayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace fb {

/// The editable fields of a player, as the editor shows them: numbers as
/// plain values (years in full), ratings 0..2, flags as set or not.
///
/// loadPlayer fills every member with the stored value, unbounded: the
/// controls bound what they show. savePlayer takes whatever the controls
/// hold and stores the nearest value each field can hold.
struct PlayerEditValues {
  /// Team number of the national team. After a load always set; for a save,
  /// empty means "no nationality chosen": the field is left as it is.
  std::optional<std::uint16_t> nationality;
  /// Load only: the name of that team in the team index, raw Windows-1252
  /// bytes. Names may repeat, so the window selects the nationality by its
  /// number, never by this name.
  std::string nationalityName;

  int caps = 0;
  int goals = 0;
  int birthDay = 0;
  int birthMonth = 0;
  int birthYear = 1900;  ///< full year

  /// In the order of player::positionRatingSlots (rg_gk, rg_swp, … rg_center).
  std::array<int, player::positionRatingCount> ratings{};

  int currentSkill = 0;
  int potentialSkill = 0;
  int wages = 0;
  int contractDay = 0;
  int contractMonth = 0;
  int contractYear = 1900;  ///< full year

  /// Bytes 83..92 in order (player::contractFlags): win bonus … manager job release.
  std::array<bool, player::contractFlags.size()> contractFlags{};

  /// Position in player::transferStatusTexts; empty on save leaves the byte.
  std::optional<int> transferStatus;
  int condition = 0;
  /// Position in player::injuryTexts; empty on save leaves the byte.
  std::optional<int> injury;
  std::int64_t periodOut = 0;

  int domesticBans = 0;
  int suspensionDay = 0;
  int suspensionMonth = 0;
  int suspensionYear = 0;  ///< as stored, no 1900 base
  int europeanBans = 0;
  int internationalBans = 0;

  /// Skill i of player::skills.
  std::array<int, player::skillCount> skills{};

  bool operator==(const PlayerEditValues&) const = default;
};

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
/// - The nationality, transfer status and injury are left as they are when
///   empty.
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
