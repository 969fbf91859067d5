#pragma once
/// @file
/// fieldbook-cli's commands, each described once: its name, its arguments,
/// its line of the usage, its help, what it takes and what it does. The usage,
/// `help`, "did you mean", the dispatch, the shell completion and the manual
/// page are all read from this table.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fb::cli {

/// One run of a command, as Cli.cpp holds it.
class CommandRun;

/// The options a command takes beside --release, --quiet and --no-progress.
enum CommandOption : unsigned {
  takesNoOption = 0,
  takesCsv = 1u << 0,
  takesJson = 1u << 1,
  takesFrom = 1u << 2,
  takesDryRun = 1u << 3,  ///< every command that writes the slot's game files
};

/// What the command's first argument is, for the completion.
enum class FirstArgument {
  Other,
  Kind,     ///< player|team|manager
  Kinds,    ///< players|teams|managers
  Backup,   ///< a snapshot's name
  Command,  ///< a command's name (help)
};

/// Whether the command places fields by the release, so that files that do
/// not tell it need --release.
enum class NeedsRelease {
  No,
  Yes,
  /// for teams and managers, not for players (whose fields sit alike in every release)
  UnlessPlayers,
};

struct Command {
  std::string_view name;
  /// What follows the name: "players|teams|managers [--csv]".
  std::string_view arguments = {};
  /// Its line of the usage, after the arguments; empty: the command has no
  /// line of its own there (help, fields, version).
  std::string_view summary = {};
  /// What `help COMMAND` says after the synopsis, a paragraph of lines.
  std::string_view help = {};
  /// Whether it works on a slot: run as DIR SLOT COMMAND, else as COMMAND.
  bool onSlot = true;
  unsigned options = takesNoOption;
  std::size_t minArguments = 0;
  std::size_t maxArguments = 0;  ///< SIZE_MAX: any number
  FirstArgument first = FirstArgument::Other;
  NeedsRelease release = NeedsRelease::No;
  /// Whether it works through the three index files (all but open and the
  /// commands on the slot's history and its files as a whole).
  bool needsIndexes = true;
  void (*handler)(CommandRun&) = nullptr;

  /// "DIR SLOT open" or "help [COMMAND]": what follows the program's name.
  std::string synopsis() const;
};

/// An option of the command line.
struct Option {
  std::string_view name;            ///< "--dry-run"
  std::string_view shortName = {};  ///< "-q", or empty
  std::string_view value = {};      ///< what the next word is ("R", "DIR"), or empty
  /// The commands it belongs to (CommandOption); takesNoOption: every one.
  unsigned belongsTo = takesNoOption;
  std::string_view help = {};  ///< one sentence
  /// Said when the value is missing (an option with a value only).
  std::string_view missingValue = {};
};

/// Every option, in the order the manual page lists them.
std::span<const Option> options();

/// The option called @p word (its name or its short name), if there is one.
const Option* findOption(std::string_view word);

/// Every command, in the order of the usage.
std::span<const Command> commands();

/// The command called @p name, if there is one.
const Command* findCommand(std::string_view name);

/// "unknown command 'lsit' (did you mean 'list'?)": the message for a name
/// that is no command, with the nearest one when it is near enough.
std::string unknownCommandMessage(const std::string& name);

/// The usage: one line per slot command, the commands without a slot, then
/// a paragraph on SLOT, the options and the exit status.
const std::string& usageText();

/// The help of one command: "usage: fieldbook-cli SYNOPSIS" and its text.
/// Throws UsageError for a name that is no command.
std::string commandHelp(const std::string& name);

}  // namespace fb::cli
