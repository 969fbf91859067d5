/*
 * Looks up record positions and rewrites the two sides of a manager's team links, one in the
 * manager file and one in the team file. Linking and unlinking write the manager's field through
 * the caller's open handle, then open the team file separately for each change there.
 * linkMovesRefusal is the read-only counterpart: it tests wanted moves against the same fields and
 * returns the first reason to refuse. The overloads that take a manager number open the handle
 * themselves and pass on to the ones that do the work.
 */
#include "editors/ManagerLinks.h"

#include "savegame/IndexFiles.h"
#include "savegame/ManagerLayout.h"
#include "savegame/RecordCheck.h"
#include "savegame/TeamLayout.h"

#include <string>

namespace fb {

std::uint32_t getMfpos(const std::string& managerIndexPath, std::uint32_t managerNumber) {
  return readManagerIndexRecord(managerIndexPath, managerNumber).recordPosition;
}

std::uint32_t getTfpos(const std::string& teamIndexPath, std::uint32_t teamNumber) {
  return readTeamIndexRecord(teamIndexPath, teamNumber).recordPosition;
}

std::string getTname(const std::string& teamIndexPath, std::uint32_t teamNumber) {
  return readTeamIndexRecord(teamIndexPath, teamNumber).name;
}

std::uint32_t checkedMfpos(const ManagerFiles& files, std::uint32_t managerNumber, Guarding guarding) {
  return checkedManagerPosition(files.managerIndexPath, files.managerDataPath, files.release, managerNumber, guarding);
}

std::uint32_t checkedTfpos(const ManagerFiles& files, std::uint32_t teamNumber, Guarding guarding) {
  return checkedTeamPosition(files.teamIndexPath, files.teamDataPath, files.release, teamNumber, guarding);
}

const Field& linkField(TeamLink link) { return link == TeamLink::Club ? manager::club : manager::nationalTeam; }

const char* linkName(TeamLink link) { return link == TeamLink::Club ? "club" : "nationalTeam"; }

namespace {

// Returns an empty string when the move may go ahead. The joined team's manager is compared with
// none and with managerCount before he is looked up. The wanted team is not compared with
// teamCount, so a number past the index makes getTfpos throw instead of giving a refusal.
std::string linkMoveRefusal(const ManagerFiles& files, rt::ByteFile& managers, std::uint16_t managerNumber,
                            const LinkMove& move, std::span<const LinkMove> moves, std::uint32_t teamCount,
                            std::uint32_t managerCount) {
  if (move.wanted == move.current) return {};
  const std::string name = linkName(move.link);
  // Carrying out the move would clear this team's manager field, which needs its index record.
  // With a teamCount of 200, team 199 passes and team 200 is refused.
  if (move.current != team::none && move.current >= teamCount)
    return name + ": the manager's present " + name + " is team " + std::to_string(move.current) +
           ", which the team index does not have";
  if (move.wanted == team::none) return {};
  for (const LinkMove& other : moves) {
    // Comparing addresses skips the move itself. An unchanged move in the list still counts here:
    // with the club staying at 7, a national team wanted as 7 is refused.
    if (&other != &move && other.wanted == move.wanted)
      return "club and nationalTeam cannot both be team " + std::to_string(move.wanted);
  }
  rt::ByteFile teams(files.teamDataPath, rt::ByteFile::Mode::Read);
  const auto teamManager = static_cast<std::uint16_t>(
      readField(teams, getTfpos(files.teamIndexPath, move.wanted), team::managerField(files.release)));
  teams.close();
  if (teamManager == team::none) return {};
  const std::string joined = "team " + std::to_string(move.wanted);
  if (teamManager >= managerCount)
    return name + ": " + joined + " names manager " + std::to_string(teamManager) + ", who is not in the manager index";
  // Reads the same kind of link from the team's manager, because linkTeam clears only that kind in
  // a displaced manager. If he held the team through his other link, that link would go on naming
  // a team he no longer leads.
  const auto theirs = readField(managers, getMfpos(files.managerIndexPath, teamManager), linkField(move.link));
  if (theirs == move.wanted) return {};
  if (teamManager == managerNumber)
    return name + ": " + joined + " is already this manager's " +
           linkName(move.link == TeamLink::Club ? TeamLink::NationalTeam : TeamLink::Club) +
           "; take that link away first";
  return name + ": " + joined + " is led by manager " + std::to_string(teamManager) + ", but not as his " + name +
         "; a team has one manager, so take that link away first";
}

}  // namespace

std::string linkMovesRefusal(const ManagerFiles& files, rt::ByteFile& managers, std::uint16_t managerNumber,
                             std::span<const LinkMove> moves, std::uint32_t teamCount, std::uint32_t managerCount) {
  for (const LinkMove& move : moves) {
    std::string refusal = linkMoveRefusal(files, managers, managerNumber, move, moves, teamCount, managerCount);
    if (!refusal.empty()) return refusal;
  }
  return {};
}

namespace {

/// Writes @p managerNumber into team @p teamNumber's `manager` field and
/// returns what the field held before. Opens and closes the team file.
std::uint16_t exchangeTeamManager(const ManagerFiles& files, std::uint16_t teamNumber, std::uint16_t managerNumber) {
  // Looked up before the file is opened for writing, so a refused position leaves this team
  // untouched.
  const std::uint32_t position = checkedTfpos(files, teamNumber);
  const Field field = team::managerField(files.release);
  rt::ByteFile teamFile(files.teamDataPath, rt::ByteFile::Mode::ReadWrite);
  // Read before the write below replaces it; linkTeam needs the old number to find the displaced
  // manager.
  const auto previous = static_cast<std::uint16_t>(readField(teamFile, position, field));
  writeField(teamFile, position, field, managerNumber);
  teamFile.close();
  return previous;
}

/// Writes 0xFFFF into team @p teamNumber's `manager` field, without reading it.
void clearTeamManager(const ManagerFiles& files, std::uint16_t teamNumber) {
  const std::uint32_t position = checkedTfpos(files, teamNumber);
  rt::ByteFile teamFile(files.teamDataPath, rt::ByteFile::Mode::ReadWrite);
  writeField(teamFile, position, team::managerField(files.release), team::none);
  teamFile.close();
}

}  // namespace

// previousTeam is taken from the caller without comparing it with the record, and that team's
// field is cleared without a look at whom it names. It must therefore be the team this link names
// now, or another team loses its manager.
void linkTeam(const ManagerFiles& files, EditedManager& manager, TeamLink link, std::uint16_t newTeam,
              std::optional<std::uint16_t> previousTeam, const MessageSink& say) {
  const Field& field = linkField(link);
  say(linkTeamFirstMessage);
  writeField(manager.file, manager.position, field, newTeam);
  say(previousTeam ? std::to_string(*previousTeam) : std::string("-1"));
  // Cleared before the exchange so that relinking the same team works: with 7 as both previous and
  // new team, its field becomes none, the exchange then stores this manager and returns none, and
  // no former manager's link is cleared.
  if (previousTeam) clearTeamManager(files, *previousTeam);
  const std::uint16_t formerManager = exchangeTeamManager(files, newTeam, manager.number);
  if (formerManager != team::none) {
    // A second handle while F stays open; every write of F has already
    // reached the file, so this one lands after it even on the same bytes.
    const std::uint32_t formerPosition = checkedMfpos(files, formerManager);
    rt::ByteFile second(files.managerDataPath, rt::ByteFile::Mode::ReadWrite);
    writeField(second, formerPosition, field, team::none);
    second.close();
  }
}

void unlinkTeam(const ManagerFiles& files, EditedManager& manager, TeamLink link, std::uint16_t previousTeam) {
  writeField(manager.file, manager.position, linkField(link), team::none);
  clearTeamManager(files, previousTeam);
}

namespace {

/// Runs @p move on manager @p managerNumber with a handle F of its own.
template <class Move>
void withEditedManager(const ManagerFiles& files, std::uint16_t managerNumber, Move move) {
  // The EditedManager refers to this local handle, so the move must be done with it before the
  // file is closed.
  rt::ByteFile file(files.managerDataPath, rt::ByteFile::Mode::ReadWrite);
  EditedManager manager{file, managerNumber, checkedMfpos(files, managerNumber)};
  move(manager);
  file.close();
}

}  // namespace

void linkTeam(const ManagerFiles& files, std::uint16_t managerNumber, TeamLink link, std::uint16_t newTeam,
              std::optional<std::uint16_t> previousTeam, const MessageSink& say) {
  withEditedManager(files, managerNumber,
                    [&](EditedManager& manager) { linkTeam(files, manager, link, newTeam, previousTeam, say); });
}

void unlinkTeam(const ManagerFiles& files, std::uint16_t managerNumber, TeamLink link, std::uint16_t previousTeam) {
  withEditedManager(files, managerNumber,
                    [&](EditedManager& manager) { unlinkTeam(files, manager, link, previousTeam); });
}

}  // namespace fb
