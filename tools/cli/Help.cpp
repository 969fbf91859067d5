#include "cli/Commands.h"

#include "cli/Suggest.h"
#include "cli/UsageError.h"

#include <algorithm>
#include <array>

#ifndef FIELDBOOK_VERSION
#error "FIELDBOOK_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace fb::cli {

namespace {

struct CommandHelp {
  std::string_view name;
  std::string_view synopsis;
  std::string_view text;
};

constexpr std::array<CommandHelp, 17> commandHelps{{
    {"open", "DIR SLOT open",
     "Builds the three index files pldata.idx, tmdata.idx and mgdata.idx in DIR for the slot.\n"
     "Every other command needs them; run open again after add-player or a change of slot.\n"},
    {"list", "DIR SLOT list players|teams|managers",
     "One line per index record: the record number, a tab, the name. Control characters in a\n"
     "name are escaped (\\t, \\n, \\r, \\xHH) and a backslash is written \\\\.\n"},
    {"show", "DIR SLOT show player|team|manager N",
     "The record's fields as one JSON object on one line. `fields` lists them.\n"},
    {"set", "DIR SLOT set player|team|manager N FIELD=VALUE ...",
     "Writes the named fields in place, exactly their bytes. Every value is checked first: a\n"
     "wrong one writes nothing. The value a field holds is always taken back.\n"},
    {"swap", "DIR SLOT swap TEAM_A I TEAM_B J",
     "Player swap: the player at squad place I of TEAM_A and the one at place J of TEAM_B\n"
     "trade places (places count from 0).\n"},
    {"add-player", "DIR SLOT add-player FIRST SECOND",
     "Player add: appends a player with the given names and prints his number. Run open after it.\n"},
    {"fix-caps", "DIR SLOT fix-caps", "Fix caps bug: every player whose capsFixByte is 0 gets 1.\n"},
    {"fill-stadiums", "DIR SLOT fill-stadiums", "StadiumFiller: every team's supporters becomes 126.\n"},
    {"export", "DIR SLOT export players|teams|managers [--csv]",
     "Every record's fields: one show line per record, or with --csv a header and one row per record.\n"},
    {"import", "DIR SLOT import players|teams|managers FILE [--csv] [--dry-run]",
     "Reads what export writes (JSON lines, or CSV with --csv) and sets every field whose value\n"
     "differs from the record's, as set would, row by row. Every row is checked\n"
     "before anything is written: one faulty row and nothing is written. --dry-run prints each\n"
     "change (player 17 caps: 3 → 9) and writes nothing.\n"},
    {"diff", "DIR SLOT diff [BACKUP | --from DIR] [--json]",
     "The changes from snapshot BACKUP of the slot (the newest by default; 'backups' lists them), or\n"
     "from a copy of the slot's four files in DIR, to the slot as it is: one line\n"
     "per changed field (player 17 caps: 3 → 9), records added at the end included. --json prints\n"
     "one JSON object per change.\n"},
    {"history", "DIR SLOT history",
     "The slot's changes, newest first: number, time (UTC), the command or window action and what\n"
     "it changed, tab-separated; '(undone by #K)' where an undo walked it back. A line\n"
     "'snapshot NAME' stands before the changes that snapshot is the way back from.\n"},
    {"undo", "DIR SLOT undo [N]",
     "Walks back the last N changes (1 by default), newest first, as one change of its own that undo\n"
     "walks back in turn. Refused, with nothing written, when the files changed since the last\n"
     "recorded change (the game saved): restore a snapshot then.\n"},
    {"backups", "DIR SLOT backups",
     "The slot's snapshots, newest first: name, time (UTC) and size in bytes, tab-separated. A\n"
     "snapshot of the four game files is taken before the first change to a slot whose files are\n"
     "not as its history last saw them (the game saved, or there is no history yet).\n"},
    {"restore", "DIR SLOT restore [NAME]",
     "Puts the four game files of snapshot NAME (the newest by default, or its number) back, in\n"
     "place, after checking every file of it. Undo walks a restore back. Run open after it.\n"},
    {"fields", "fields player|team|manager [--release R]",
     "Every field of a record: its name, what set takes, what it means.\n"},
    {"help", "help [COMMAND]", "The usage, or the help of one command.\n"},
}};

/// What `set` takes for @p description, in a few words.
std::string takes(const FieldDescription& description) {
  switch (description.setting) {
    case Setting::ReadOnly: return "read-only";
    case Setting::NationalTeam: return "a national team's number";
    case Setting::ClubLink:
    case Setting::NationalTeamLink: return "a team number or null";
    case Setting::InRange: break;
  }
  if (description.shape == Shape::Ratings || description.shape == Shape::Skills)
    return std::to_string(elementNames(description.shape).size()) + " of " + rangeText(description.range);
  return rangeText(description.range);
}

}  // namespace

std::string versionText() { return std::string("fieldbook-cli ") + FIELDBOOK_VERSION + "\n"; }

std::string commandHelp(const std::string& command) {
  for (const CommandHelp& help : commandHelps) {
    if (help.name == command)
      return "usage: fieldbook-cli " + std::string(help.synopsis) + "\n" + std::string(help.text);
  }
  std::vector<std::string_view> names;
  for (const CommandHelp& help : commandHelps) names.push_back(help.name);
  std::string message = "unknown command '" + command + "'";
  if (const auto closest = closestName(command, names)) message += " (did you mean '" + std::string(*closest) + "'?)";
  throw UsageError(message);
}

void printFields(std::ostream& out, RecordKind /*kind*/, const std::vector<FieldDescription>& descriptions) {
  struct Line {
    std::string name, takes, meaning;
  };
  std::vector<Line> lines;
  for (const FieldDescription& description : descriptions) {
    std::string meaning = fieldHelp(description);
    if (description.setting == Setting::ReadOnly) meaning += " (" + std::string(description.readOnlyWhy) + ")";
    lines.push_back({std::string(description.name), takes(description), meaning});
    const auto elements = elementNames(description.shape);
    for (std::size_t i = 0; i < elements.size(); ++i) {
      lines.push_back({"  " + std::string(elements[i]), rangeText(description.range),
                       std::string(description.name) + "[" + std::to_string(i) + "]"});
    }
  }
  std::size_t nameWidth = 0;
  std::size_t takesWidth = 0;
  for (const Line& line : lines) {
    nameWidth = std::max(nameWidth, line.name.size());
    takesWidth = std::max(takesWidth, line.takes.size());
  }
  for (const Line& line : lines) {
    std::string text = line.name + std::string(nameWidth + 2 - line.name.size(), ' ') + line.takes;
    if (!line.meaning.empty()) text += std::string(takesWidth + 2 - line.takes.size(), ' ') + line.meaning;
    out << text << '\n';
  }
}

}  // namespace fb::cli
