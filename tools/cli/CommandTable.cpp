/*
 * Looks up command-line words in the option and command tables and builds the help and error texts
 * from the same tables, so the descriptive fields of an entry feed the printed text directly.
 * Lookups return pointers into the tables, or null when nothing matches. An unknown command name
 * becomes a message with a suggestion, which commandHelp throws as a UsageError.
 */
#include "cli/CommandTable.h"

#include "cli/Suggest.h"
#include "cli/UsageError.h"

#include <algorithm>
#include <vector>

namespace fb::cli {

std::string Command::synopsis() const {
  std::string text = onSlot ? "DIR SLOT " + std::string(name) : std::string(name);
  if (!arguments.empty()) text += " " + std::string(arguments);
  return text;
}

namespace {

// Designated initializers have to follow the order in which Option declares its members. belongsTo
// is tested as a bit mask against a command's options in commandHelp, and both entries with a
// value also carry the missingValue message.
const Option optionTable[] = {
    {.name = "--release",
     .value = "R",
     .help = "The release whose layout the files have: v1.56, v2.00 or Italian; needed only where the files fit more "
             "than one.",
     .missingValue = "--release needs a value: v1.56, v2.00 or Italian"},
    {.name = "--dry-run",
     .belongsTo = takesDryRun,
     .help = "A command that writes prints the changes it would make, as diff prints them, and writes nothing: no game "
             "file, index file or history."},
    {.name = "--quiet", .shortName = "-q", .help = "No messages but errors."},
    {.name = "--no-progress", .help = "No progress bars (they are drawn only when standard error is a terminal)."},
    {.name = "--csv", .belongsTo = takesCsv, .help = "export and import: CSV with a header instead of JSON lines."},
    {.name = "--json", .belongsTo = takesJson, .help = "diff: one JSON object per change."},
    {.name = "--from",
     .value = "DIR",
     .belongsTo = takesFrom,
     .help = "diff: compare with a copy of the slot's files in DIR.",
     .missingValue = "--from needs a directory"},
    {.name = "--version", .shortName = "-V", .help = "Print the program's name and version."},
    {.name = "--help", .shortName = "-h", .help = "Print the usage."},
};

}  // namespace

std::span<const Option> options() { return optionTable; }

const Option* findOption(std::string_view word) {
  for (const Option& option : options()) {
    // The whole word must match, so "--release=Italian" finds nothing. Without the empty check, an
    // empty word would match the first option that has no short form.
    if (option.name == word || (!option.shortName.empty() && option.shortName == word)) return &option;
  }
  return nullptr;
}

const Command* findCommand(std::string_view name) {
  for (const Command& command : commands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::string unknownCommandMessage(const std::string& name) {
  std::vector<std::string_view> names;
  for (const Command& command : commands()) names.push_back(command.name);
  return withSuggestion("unknown command '" + name + "'", name, names);
}

const std::string& usageText() {
  // Built once, on the first call; later calls return a reference to the same string.
  static const std::string text = [] {
    std::string usage = "usage: fieldbook-cli DIR SLOT [--release v1.56|v2.00|Italian] COMMAND ...\n";
    // The summaries start in one column, unless a long form pushes one on.
    constexpr std::size_t summaryColumn = 40;
    for (const Command& command : commands()) {
      // Commands that need no slot are skipped here and stand in the fixed text below, which has
      // to be edited by hand when one is added.
      if (!command.onSlot) continue;
      std::string form(command.name);
      if (!command.arguments.empty()) form += " " + std::string(command.arguments);
      // The inner min keeps the unsigned subtraction from wrapping: a form of 10 characters gets
      // 30 spaces, one of 45 gives 0 and is raised to 2.
      usage += "  " + form +
               std::string(std::max<std::size_t>(2, summaryColumn - std::min(form.size(), summaryColumn)), ' ');
      usage += std::string(command.summary) + "\n";
    }
    usage +=
        "fieldbook-cli help [COMMAND] | fields player|team|manager | version | --version\n"
        "Options: --dry-run (a command that writes: print its changes, write nothing),\n"
        "-q/--quiet (no messages but errors), --no-progress, -V/--version, -h/--help.\n"
        "SLOT is 1..9; the release is the one the files fit (--release where they cannot\n"
        "tell). Exit status: 0 done, 1 I/O error or write refused (nothing written),\n"
        "2 usage error (nothing written). Field names and examples: docs/cli.md\n";
    return usage;
  }();
  return text;
}

namespace {

/// @p text broken into lines of at most 80 columns, at spaces.
std::string wrapped(const std::string& text) {
  constexpr std::size_t width = 80;
  std::string out;
  std::size_t lineStart = 0;
  std::size_t lastSpace = std::string::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') lastSpace = i;
    // A space at offset 80 still counts, so a line can be exactly 80 characters. A longer word
    // stays whole and the break comes at the next space after it.
    if (i - lineStart >= width && lastSpace != std::string::npos && lastSpace > lineStart) {
      out += text.substr(lineStart, lastSpace - lineStart) + "\n";
      lineStart = lastSpace + 1;
      lastSpace = std::string::npos;
    }
  }
  return out + text.substr(lineStart) + "\n";
}

}  // namespace

std::string commandHelp(const std::string& name) {
  const Command* command = findCommand(name);
  if (!command) throw UsageError(unknownCommandMessage(name));
  // The option lines are appended directly, so the command's help must end in a newline for the
  // first of them to start its own line.
  std::string text = "usage: fieldbook-cli " + command->synopsis() + "\n" + std::string(command->help);
  // The options of its own that its synopsis does not name.
  for (const Option& option : options()) {
    // An option already spelled out in the arguments, such as "--csv", is not repeated; this is a
    // plain substring search.
    if (option.belongsTo != takesNoOption && (command->options & option.belongsTo) &&
        command->arguments.find(option.name) == std::string_view::npos)
      text += wrapped(std::string(option.name) + ": " + std::string(option.help));
  }
  return text;
}

}  // namespace fb::cli
