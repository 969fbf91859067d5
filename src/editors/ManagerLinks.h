#pragma once
/// @file
/// The links between managers and teams, and the lookups that turn a manager
/// or team number into a record position or a name.
///
/// A manager's `club` names team T exactly when team T's `manager` names that
/// manager; the same holds for `nationalTeam`. The two moves below rewrite
/// both sides of a link, in the manager file and in the team file, byte by
/// byte and in a fixed order. Run under runWrite (WriteSession.h), a step that
/// fails has the steps before it put back.

#include "runtime/ByteFile.h"
#include "savegame/RecordCheck.h"
#include "savegame/RecordField.h"
#include "savegame/Release.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace fb {

/// The four files the manager editor works on, and the release that places a
/// team's manager field.
struct ManagerFiles {
  std::string managerDataPath;   ///< "mgdata<N>.svg"
  std::string managerIndexPath;  ///< "mgdata.idx"
  std::string teamDataPath;      ///< "tmdata<N>.svg"
  std::string teamIndexPath;     ///< "tmdata.idx"
  Release release = Release::v200;
};

// ---------------------------------------------------------------------------
// Lookups. Each opens its index file, reads one record and closes it again, so
// it always sees the files as they are on disk. A number at or past the end of
// the index throws rt::IoError "Read beyond end of file"; callers that may hold
// 0xFFFF test for it first.

/// Record position of manager @p managerNumber (its fixed block's first byte).
std::uint32_t getMfpos(const std::string& managerIndexPath, std::uint32_t managerNumber);
/// Record position of team @p teamNumber (the byte before its fixed block).
std::uint32_t getTfpos(const std::string& teamIndexPath, std::uint32_t teamNumber);
/// Name of team @p teamNumber, raw Windows-1252 bytes (at most 30).
std::string getTname(const std::string& teamIndexPath, std::uint32_t teamNumber);

/// getMfpos and getTfpos checked against the data file (RecordCheck.h), so a
/// stale or foreign index refuses the write (WriteRefused) or the read
/// (ReadRefused) instead of placing it in another record.
std::uint32_t checkedMfpos(const ManagerFiles& files, std::uint32_t managerNumber, Guarding guarding = Guarding::Write);
std::uint32_t checkedTfpos(const ManagerFiles& files, std::uint32_t teamNumber, Guarding guarding = Guarding::Write);

// ---------------------------------------------------------------------------
// Link moves.

/// Which of a manager's two team links a move concerns.
enum class TeamLink { Club, NationalTeam };

/// The manager field of @p link: `club` (offset 12) or `nationalTeam` (14).
const Field& linkField(TeamLink link);

/// Receives each message a move shows, in order; the caller waits for the
/// user to close it before returning (the window passes its message box).
using MessageSink = std::function<void(const std::string&)>;

/// The manager being edited, with the handle F on the manager file that the
/// whole Save keeps open.
struct EditedManager {
  rt::ByteFile& file;      ///< F, open for reading and writing
  std::uint16_t number;    ///< m
  std::uint32_t position;  ///< P = getMfpos(m)
};

/// Makes @p newTeam the manager's club or national team, in this order:
/// 1. says "first line";
/// 2. writes @p newTeam into the manager's field through F;
/// 3. says the previous team number in decimal ("-1" for none);
/// 4. when there was a previous team, clears its `manager` field;
/// 5. reads q, the new team's `manager`, and writes the edited manager's number there;
/// 6. when q is not none, clears manager q's field of the same kind through a
///    second handle on the manager file while F stays open.
/// When the new team's manager was the edited manager himself (he already
/// leads it through the other link), step 6 clears the field that step 2 has
/// just written: the later write wins. Throws rt::IoError at the failing step.
void linkTeam(const ManagerFiles& files, EditedManager& manager, TeamLink link, std::uint16_t newTeam,
              std::optional<std::uint16_t> previousTeam, const MessageSink& say);

/// Takes the manager's club or national team away, silently: writes 0xFFFF
/// into the manager's field through F, then into @p previousTeam's `manager`.
/// Throws rt::IoError at the failing step.
void unlinkTeam(const ManagerFiles& files, EditedManager& manager, TeamLink link, std::uint16_t previousTeam);

/// The same two moves for manager @p managerNumber, opening F themselves.
void linkTeam(const ManagerFiles& files, std::uint16_t managerNumber, TeamLink link, std::uint16_t newTeam,
              std::optional<std::uint16_t> previousTeam, const MessageSink& say);
void unlinkTeam(const ManagerFiles& files, std::uint16_t managerNumber, TeamLink link, std::uint16_t previousTeam);

/// One of a manager's links asked to go from @p current to @p wanted
/// (team::none for none on either side).
struct LinkMove {
  TeamLink link = TeamLink::Club;
  std::uint16_t current = 0xFFFF;
  std::uint16_t wanted = 0xFFFF;
};

/// "club" or "nationalTeam": the manager field of @p link by its name.
const char* linkName(TeamLink link);

/// Why @p moves of manager @p managerNumber's links would break "a manager's
/// club names team T exactly when T's manager names him" (and the same for
/// national teams); empty when they keep it. A move keeps it only when the
/// team joined has no manager, or one who leads it through the same kind of
/// link; the two links never name one team. A link that stays is not
/// checked. @p managers: the manager file, open; @p teamCount and
/// @p managerCount: the records the index files hold. Reads only. Throws
/// rt::IoError.
std::string linkMovesRefusal(const ManagerFiles& files, rt::ByteFile& managers, std::uint16_t managerNumber,
                             std::span<const LinkMove> moves, std::uint32_t teamCount, std::uint32_t managerCount);

/// The first message of linkTeam, as the program has always shown it.
inline constexpr const char* linkTeamFirstMessage = "first line";

}  // namespace fb
