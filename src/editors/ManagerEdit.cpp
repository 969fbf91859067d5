#include "editors/ManagerEdit.h"

#include "savegame/ManagerLayout.h"
#include "savegame/TeamLayout.h"

#include <algorithm>
#include <stdexcept>

namespace fb {

namespace {

/// @p value kept inside what the window offers and the field's bytes hold.
std::int64_t inWindowRange(const SchemaField& field, std::int64_t value) {
  const ValueRange range = field.windowStorableRange();
  return std::clamp(value, range.min, range.max);
}

/// The team a team field's @p teamNumber names: a link that is none names
/// none; the nationality is looked up whatever it holds.
std::optional<std::string> teamNameOf(const ManagerFiles& files, const SchemaField& field, std::int64_t teamNumber) {
  const bool link = field.access == Access::ClubLink || field.access == Access::NationalTeamLink;
  if (link && isNone(teamNumber)) return std::nullopt;
  return getTname(files.teamIndexPath, static_cast<std::uint16_t>(teamNumber));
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

std::size_t ManagerEditValues::indexOf(const Field& field) {
  for (std::size_t i = 0; i < manager::schemaFields.size(); ++i) {
    if (manager::schemaFields[i].offset.v200 == field.offset && editorShows(manager::schemaFields[i])) return i;
  }
  throw std::logic_error("the manager editor shows no field at offset " + std::to_string(field.offset));
}

ManagerEditValues loadManager(const ManagerFiles& files, std::uint16_t managerNumber) {
  // Checked first: a record the index no longer names is refused, not shown.
  const std::uint32_t p = checkedMfpos(files, managerNumber, Guarding::Read);
  rt::ByteFile file(files.managerDataPath, rt::ByteFile::Mode::Read);
  ManagerEditValues values;
  for (const SchemaField& field : manager::schemaFields) {
    if (!editorShows(field)) continue;
    const std::int64_t stored = readField(file, p, field.field(files.release));
    values[field.field()] = stored;
    if (field.kind == FieldKind::TeamRef) values.teamName(field.field()) = teamNameOf(files, field, stored);
  }
  file.close();
  return values;
}

bool saveManager(const ManagerFiles& files, std::uint16_t managerNumber, std::optional<std::uint16_t> loadedManager,
                 const ManagerEdits& edits, const MessageSink& say) {
  if (loadedManager != managerNumber) {
    say(loadBeforeSavingMessage);
    return false;
  }
  rt::ByteFile file(files.managerDataPath, rt::ByteFile::Mode::ReadWrite);
  EditedManager manager{file, managerNumber, checkedMfpos(files, managerNumber)};
  for (const SchemaField& field : manager::schemaFields) {
    if (field.access == Access::ClubLink) {
      saveChoice(files, manager, TeamLink::Club, edits.club, say);
    } else if (field.access == Access::NationalTeamLink) {
      saveChoice(files, manager, TeamLink::NationalTeam, edits.nationalTeam, say);
    } else if (!editorShows(field)) {
      continue;
    } else if (const auto& value = edits.values[field.field()]) {
      // A team number is written as chosen; every other value bounded.
      writeField(file, manager.position, field.field(files.release),
                 isReference(field.kind) ? *value : inWindowRange(field, *value));
    }
  }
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
