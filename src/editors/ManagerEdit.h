#pragma once
/// @file
/// Load and Save of one manager record, as the manager editor does them:
/// which fields, in which order, how values are bounded, and when a change of
/// club or national team moves a link (ManagerLinks.h).

#include "editors/ManagerLinks.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fb {

/// What Load shows of a manager. Team names are raw Windows-1252 bytes from
/// "tmdata.idx"; a link that is none has no name. Names may repeat, so the
/// window selects teams by their numbers.
struct ManagerShown {
  std::uint16_t nationality = 0;
  std::string nationalityName;
  std::uint16_t club = 0xFFFF;
  std::optional<std::string> clubName;
  std::uint16_t nationalTeam = 0xFFFF;
  std::optional<std::string> nationalTeamName;
  std::uint8_t yearsAsManager = 0;
  std::uint8_t reputation = 0;
  std::uint8_t formation = 0;  ///< position in team::FormationList (may lie past its end)
  std::uint8_t style = 0;      ///< position in team::StyleList (may lie past its end)
};

/// Reads manager @p managerNumber's fields in file order and looks up the
/// names of its nationality, club and national team. The nationality is looked
/// up whatever it holds, so 0xFFFF there fails. Opens the manager file for
/// reading only. Throws ReadRefused when the manager index no longer names
/// the record (RecordCheck.h), rt::IoError ("Read beyond end of file" for a
/// team number past the end of "tmdata.idx", …); nothing is returned then.
ManagerShown loadManager(const ManagerFiles& files, std::uint16_t managerNumber);

/// A club or national-team choice as the editor holds it: list positions
/// (−1 for none) of the entry selected now and of the one the last Load
/// selected, and the team numbers those entries carry.
struct TeamChoice {
  int selectedPosition = -1;
  std::uint16_t selectedTeam = 0xFFFF;
  int rememberedPosition = -1;
  std::uint16_t rememberedTeam = 0xFFFF;
};

/// What Save writes. An empty optional leaves its byte(s) as they are.
struct ManagerEdits {
  std::optional<std::uint16_t> nationality;
  TeamChoice club;
  TeamChoice nationalTeam;
  int yearsAsManager = 0;  ///< kept inside the schema's window range narrowed to the byte: above 255 stores 255
  int reputation = 1;      ///< kept inside the schema's window range, 1..255
  std::optional<std::uint8_t> formation;
  std::optional<std::uint8_t> style;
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

/// Writes manager @p managerNumber in this order through one handle F:
/// nationality (P + 8); club (P + 12) and national team (P + 14), each left as
/// it is when its choice is unchanged (same position, or none before and
/// now), unlinked when it went to none, linked otherwise; years (P + 22);
/// reputation (P + 26); formation (P + 29); style (P + 30).
/// Returns false, having written nothing and said loadBeforeSavingMessage,
/// when @p loadedManager is not @p managerNumber. Throws rt::IoError at the
/// failing step; run under runWrite (WriteSession.h), as the editor and the
/// command line do, what was written before is put back.
bool saveManager(const ManagerFiles& files, std::uint16_t managerNumber, std::optional<std::uint16_t> loadedManager,
                 const ManagerEdits& edits, const MessageSink& say);

}  // namespace fb
