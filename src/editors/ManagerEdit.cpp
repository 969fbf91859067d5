#include "editors/ManagerEdit.h"

#include "savegame/ManagerLayout.h"
#include "savegame/TeamLayout.h"

#include <algorithm>

namespace fb {

namespace {

std::uint8_t readByte(rt::ByteFile& file, std::uint32_t position, const Field& field) {
  return static_cast<std::uint8_t>(readField(file, position, field));
}

/// @p value kept inside what the window offers and the field's bytes hold.
std::int64_t inWindowRange(const SchemaField& field, std::int64_t value) {
  const ValueRange range = field.windowStorableRange();
  return std::clamp(value, range.min, range.max);
}

std::optional<std::string> linkedTeamName(const ManagerFiles& files, std::uint16_t teamNumber) {
  if (teamNumber == team::none) return std::nullopt;
  return getTname(files.teamIndexPath, teamNumber);
}

/// Leaves, unlinks or links one of the manager's two team links.
void saveChoice(const ManagerFiles& files, EditedManager& manager, TeamLink link, const TeamChoice& choice,
                const MessageSink& say) {
  if (choice.selectedPosition == choice.rememberedPosition) return;  // unchanged, none included
  if (choice.selectedPosition < 0) {
    unlinkTeam(files, manager, link, choice.rememberedTeam);
    return;
  }
  const auto previous = choice.rememberedPosition < 0 ? std::nullopt : std::optional(choice.rememberedTeam);
  linkTeam(files, manager, link, choice.selectedTeam, previous, say);
}

}  // namespace

ManagerShown loadManager(const ManagerFiles& files, std::uint16_t managerNumber) {
  // Checked first: a record the index no longer names is refused, not shown.
  const std::uint32_t p = checkedMfpos(files, managerNumber, Guarding::Read);
  rt::ByteFile file(files.managerDataPath, rt::ByteFile::Mode::Read);
  ManagerShown shown;
  shown.nationality = static_cast<std::uint16_t>(readField(file, p, manager::nationality));
  shown.nationalityName = getTname(files.teamIndexPath, shown.nationality);
  shown.club = static_cast<std::uint16_t>(readField(file, p, manager::club));
  shown.clubName = linkedTeamName(files, shown.club);
  shown.nationalTeam = static_cast<std::uint16_t>(readField(file, p, manager::nationalTeam));
  shown.nationalTeamName = linkedTeamName(files, shown.nationalTeam);
  shown.yearsAsManager = readByte(file, p, manager::yearsAsManager);
  shown.reputation = readByte(file, p, manager::reputation);
  shown.formation = readByte(file, p, manager::formation);
  shown.style = readByte(file, p, manager::style);
  file.close();
  return shown;
}

bool saveManager(const ManagerFiles& files, std::uint16_t managerNumber, std::optional<std::uint16_t> loadedManager,
                 const ManagerEdits& edits, const MessageSink& say) {
  if (loadedManager != managerNumber) {
    say(loadBeforeSavingMessage);
    return false;
  }
  rt::ByteFile file(files.managerDataPath, rt::ByteFile::Mode::ReadWrite);
  EditedManager manager{file, managerNumber, checkedMfpos(files, managerNumber)};
  const std::uint32_t p = manager.position;
  if (edits.nationality) writeField(file, p, manager::nationality, *edits.nationality);
  saveChoice(files, manager, TeamLink::Club, edits.club, say);
  saveChoice(files, manager, TeamLink::NationalTeam, edits.nationalTeam, say);
  writeField(file, p, manager::yearsAsManager, inWindowRange(manager::yearsAsManagerSchemaField, edits.yearsAsManager));
  writeField(file, p, manager::reputation, inWindowRange(manager::reputationSchemaField, edits.reputation));
  if (edits.formation) writeField(file, p, manager::formation, *edits.formation);
  if (edits.style) writeField(file, p, manager::style, *edits.style);
  file.close();
  return true;
}

}  // namespace fb

namespace fb {

void saveTeamChoice(const ManagerFiles& files, EditedManager& manager, TeamLink link, const TeamChoice& choice,
                    const MessageSink& say) {
  saveChoice(files, manager, link, choice, say);
}

}  // namespace fb
