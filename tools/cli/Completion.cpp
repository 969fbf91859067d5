/*
 * Works out which words could come next on a half-typed command line and prints them one a line.
 * The words before the current one are sorted into positional words and a release, and the number
 * of positional words then decides whether a directory, a slot, a command or a command's argument
 * is due. Plain candidates pass through one filter that drops those not beginning as the typed
 * word does. An exception ends the list early instead of reaching the caller, so words already
 * printed stand.
 */
#include "cli/Completion.h"

#include "cli/CommandTable.h"
#include "cli/RecordFields.h"
#include "runtime/ByteFile.h"
#include "savegame/FileSet.h"
#include "savegame/Release.h"
#include "savegame/WriteSession.h"

#include <optional>
#include <string_view>

namespace fb::cli {

namespace {

constexpr std::string_view directoryWord = "@directory";
constexpr std::string_view fileWord = "@file";

/// Whether @p word is an option that takes the next word as its value.
bool takesValue(std::string_view word) {
  for (const Option& option : options()) {
    if (option.name == word) return !option.value.empty();
  }
  return false;
}

struct Typed {
  std::vector<std::string> positional;  ///< the words before the current one that are not options
  std::optional<std::string> release;
};

// Words from @p current on are ignored, so text after the cursor does not shift the position. For
// DIR --release v1.56 3 with current 4, the positional words are DIR and 3 and the release is
// v1.56.
Typed typedBefore(std::size_t current, const std::vector<std::string>& words) {
  Typed typed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < current && i < words.size(); ++i) {
    const std::string& word = words[i];
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && word.size() > 1 && word[0] == '-') {
      // The value is skipped together with its option; counted as positional, it would move every
      // later word one place on. When --release is repeated, the last one wins.
      if (takesValue(word) && i + 1 < current) {
        if (word == "--release") typed.release = words[i + 1];
        ++i;
      } else if (word.rfind("--release=", 0) == 0) {
        typed.release = word.substr(10);
      }
    } else {
      // A lone "-" lands here too, since it can stand for the standard input as an argument.
      typed.positional.push_back(word);
    }
  }
  return typed;
}

// Writes the words that begin with the prefix; an empty prefix lets every word through. Only a
// view of the prefix is kept, so the string behind it must outlive this object.
class Candidates {
public:
  Candidates(std::string_view prefix, std::ostream& out) : prefix_(prefix), out_(out) {}
  void add(std::string_view word) {
    if (word.substr(0, prefix_.size()) == prefix_) out_ << word << '\n';
  }
  // Not filtered: the marker is a request to the shell, not a word to hold against what was typed.
  void ask(std::string_view shellWord) { out_ << shellWord << '\n'; }

private:
  std::string_view prefix_;
  std::ostream& out_;
};

void addKinds(Candidates& candidates, bool plural) {
  for (const char* kind : {"player", "team", "manager"}) candidates.add(std::string(kind) + (plural ? "s" : ""));
}

/// The options of @p command (all of them before a command is typed).
void addOptions(Candidates& candidates, const Command* command) {
  for (const Option& option : options()) {
    if (option.belongsTo == takesNoOption || !command || (command->options & option.belongsTo))
      candidates.add(option.name);
  }
}

/// The slots of @p directory that have a player data file; all nine when none has.
void addSlots(Candidates& candidates, const std::string& directory) {
  std::vector<std::string> found;
  for (int slot = 1; slot <= 9; ++slot) {
    if (rt::isRegularFile(savegameFiles(directory, slot).playerDataPath)) found.push_back(std::to_string(slot));
  }
  if (found.empty()) {
    for (int slot = 1; slot <= 9; ++slot) found.push_back(std::to_string(slot));
  }
  for (const std::string& slot : found) candidates.add(slot);
}

void addBackups(Candidates& candidates, const std::string& directory, const std::string& slotWord) {
  // Exactly one digit from 1 to 9 passes, so taking '0' away below gives the slot number.
  if (slotWord.size() != 1 || slotWord[0] < '1' || slotWord[0] > '9') return;
  try {
    const auto snapshots = slotHistory(savegameFiles(directory, slotWord[0] - '0')).snapshots();
    // Walked from the back, so the last snapshot in the list is offered first.
    for (auto it = snapshots.rbegin(); it != snapshots.rend(); ++it) candidates.add(it->name);
  } catch (const std::exception&) {
    // No history to be read: no names.
  }
}

void addFields(Candidates& candidates, const std::string& kindWord, const std::optional<std::string>& releaseWord) {
  std::optional<RecordKind> kind;
  if (kindWord == "player" || kindWord == "players") kind = RecordKind::Player;
  if (kindWord == "team" || kindWord == "teams") kind = RecordKind::Team;
  if (kindWord == "manager" || kindWord == "managers") kind = RecordKind::Manager;
  if (!kind) return;
  // With no release typed, or one that is not recognised, the fields of v200 are offered rather
  // than none.
  const Release release = releaseWord ? releaseFromText(*releaseWord).value_or(Release::v200) : Release::v200;
  for (const FieldDescription& description : fieldDescriptions(*kind, release)) {
    if (description.setting == Setting::ReadOnly) continue;
    candidates.add(std::string(description.name) + "=");
    for (const std::string_view element : elementNames(description.shape)) candidates.add(std::string(element) + "=");
  }
}

// @p argument is how many of the command's arguments stand before the current word. After DIR 3
// set player 17 there are five positional words, so argument is 5 - 3 = 2, first is 3, and
// words[3], "player", chooses the field list.
void addArguments(Candidates& candidates, const Command& command, const Typed& typed, std::size_t argument) {
  const auto& words = typed.positional;
  const std::size_t first = command.onSlot ? 3 : 1;
  if (argument == 0) {
    switch (command.first) {
      case FirstArgument::Kind: addKinds(candidates, false); break;
      case FirstArgument::Kinds: addKinds(candidates, true); break;
      case FirstArgument::Backup: addBackups(candidates, words[0], words[1]); break;
      case FirstArgument::Command:
        for (const Command& each : commands()) candidates.add(each.name);
        break;
      case FirstArgument::Other: break;
    }
    return;
  }
  if (command.name == "set" && argument >= 2) addFields(candidates, words[first], typed.release);
  if (command.name == "import" && argument == 1) candidates.ask(fileWord);
}

}  // namespace

void printCompletions(std::size_t current, const std::vector<std::string>& words, std::ostream& out) {
  try {
    const std::string prefix = current < words.size() ? words[current] : std::string();
    Candidates candidates(prefix, out);
    // Checked before anything else, because the word after such an option is its value whatever it
    // begins with. Every option with a value except --from is offered the releases, so a new one
    // needs a branch here.
    if (current > 0 && current <= words.size() && takesValue(words[current - 1])) {
      if (words[current - 1] == "--from") {
        candidates.ask(directoryWord);
      } else {
        for (const char* release : {"v1.56", "v2.00", "Italian"}) candidates.add(release);
      }
      return;
    }
    const Typed typed = typedBefore(current, words);
    const auto& positional = typed.positional;
    const Command* command = nullptr;
    // A first word naming a command without a slot settles the command; otherwise it is the third
    // word, after directory and slot. Until one is found, command stays null and all options are
    // offered.
    if (!positional.empty()) {
      const Command* first = findCommand(positional[0]);
      if (first && !first->onSlot) command = first;
      else if (positional.size() >= 3) command = findCommand(positional[2]);
    }
    if (!prefix.empty() && prefix[0] == '-') {
      addOptions(candidates, command);
      return;
    }
    if (command && !command->onSlot) {
      addArguments(candidates, *command, typed, positional.size() - 1);
      return;
    }
    switch (positional.size()) {
      case 0:
        for (const Command& each : commands()) {
          if (!each.onSlot) candidates.add(each.name);
        }
        candidates.ask(directoryWord);
        return;
      case 1: addSlots(candidates, positional[0]); return;
      case 2:
        for (const Command& each : commands()) {
          if (each.onSlot) candidates.add(each.name);
        }
        return;
      default:
        if (command && command->onSlot) addArguments(candidates, *command, typed, positional.size() - 3);
    }
  } catch (const std::exception&) {
    // A completion that fails offers nothing more; the shell goes on.
  }
}

}  // namespace fb::cli
