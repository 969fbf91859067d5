#pragma once
/// @file
/// Load and Save of one manager record, as the manager editor does them:
/// which fields, in which order, how values are bounded, and when a change of
/// club or national team moves a link (ManagerLinks.h).

#include "editors/ManagerLinks.h"
#include "savegame/ManagerLayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace fb {

/// What the editor shows of one manager: every field of the manager schema
/// the editor shows, by the field, as stored (team numbers, years, a list
/// entry as its position, which may lie past the list's end), and the names
/// of the teams its team fields refer to.
struct ManagerEditValues {
  /// The value of @p field, one of the fields the editor shows. After a load
  /// always set; for a save, empty leaves the field as it is (no nationality,
  /// formation or style chosen). Save takes the club and the national team
  /// from ManagerEdits' choices, never from here.
  std::optional<std::int64_t>& operator[](const Field& field) { return values_[indexOf(field)]; }
  const std::optional<std::int64_t>& operator[](const Field& field) const { return values_[indexOf(field)]; }

  /// Load only: the name in "tmdata.idx" of the team that team field @p field
  /// refers to, raw Windows-1252 bytes. A link that is none has no name; the
  /// nationality always has one. Names may repeat, so the window selects
  /// teams by their numbers.
  std::optional<std::string>& teamName(const Field& field) { return teamNames_[indexOf(field)]; }
  const std::optional<std::string>& teamName(const Field& field) const { return teamNames_[indexOf(field)]; }

  bool operator==(const ManagerEditValues&) const = default;

private:
  static std::size_t indexOf(const Field& field);
  std::array<std::optional<std::int64_t>, manager::schemaFields.size()> values_{};
  std::array<std::optional<std::string>, manager::schemaFields.size()> teamNames_{};
};

/// Reads manager @p managerNumber's fields in file order, looking up the name
/// of each team field's team as it comes (nationality, club, national team). The nationality is looked
/// up whatever it holds, so 0xFFFF there fails. Opens the manager file for
/// reading only. Throws ReadRefused when the manager index no longer names
/// the record (RecordCheck.h), rt::IoError ("Read beyond end of file" for a
/// team number past the end of "tmdata.idx", …); nothing is returned then.
ManagerEditValues loadManager(const ManagerFiles& files, std::uint16_t managerNumber);

/// A club or national-team choice as the editor holds it: list positions
/// (−1 for none) of the entry selected now and of the one the last Load
/// selected, and the team numbers those entries carry.
struct TeamChoice {
  int selectedPosition = -1;
  std::uint16_t selectedTeam = 0xFFFF;
  int rememberedPosition = -1;
  std::uint16_t rememberedTeam = 0xFFFF;
};

/// What Save writes: the values by field, each number kept inside the
/// schema's window range narrowed to its bytes (SchemaField::
/// windowStorableRange: above 255 stores 255, below the window's least its
/// least), a team number as chosen; and the two team links as choices,
/// which move links (ManagerLinks.h).
struct ManagerEdits {
  ManagerEditValues values;
  TeamChoice club;
  TeamChoice nationalTeam;
};

/// One of the manager's two team links as Save treats it, through F: left as
/// it is when the choice is unchanged (same position, or none before and
/// now), unlinked from the remembered team when it went to none, else linked
/// to the selected team (linkTeam, with the remembered team as the previous
/// one). A caller that has team numbers rather than list positions may pass
/// the numbers as positions (−1 for none). Throws rt::IoError.
void saveTeamChoice(const ManagerFiles& files, EditedManager& manager, TeamLink link, const TeamChoice& choice,
                    const MessageSink& say);

/// Said, with nothing written, when Save is asked for a manager other than the
/// one loaded last (or before any Load): the remembered club and national team
/// belong to that other manager, so no link may be moved from them.
inline constexpr const char* loadBeforeSavingMessage = "Load the manager before saving it";

/// Writes manager @p managerNumber's fields in the schema's file order
/// through one handle F: each value that is set (an empty one leaves its
/// bytes), and at the club and the national team the choice (saveTeamChoice:
/// left as it is when unchanged, unlinked when it went to none, linked
/// otherwise).
/// Returns false, having written nothing and said loadBeforeSavingMessage,
/// when @p loadedManager is not @p managerNumber. Throws rt::IoError at the
/// failing step; run under runWrite (WriteSession.h), as the editor and the
/// command line do, what was written before is put back.
bool saveManager(const ManagerFiles& files, std::uint16_t managerNumber, std::optional<std::uint16_t> loadedManager,
                 const ManagerEdits& edits, const MessageSink& say);

}  // namespace fb
