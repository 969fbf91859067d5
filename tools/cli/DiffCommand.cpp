/*
 * Prints what changed between two states of a slot, as text lines or as one JSON object per line.
 * The comparison calls back once for each change, and the change is written to the stream at once,
 * without a list being held. Both forms take the kind word from the same function and format
 * values by the change's textual flag. The general file has no record numbers, so both leave the
 * number out for it.
 */
#include "cli/Commands.h"

#include "cli/RecordOutput.h"
#include "savegame/SlotDiff.h"

namespace fb::cli {

namespace {

std::string_view fileKind(SlotFile file) {
  switch (file) {
    case SlotFile::Player: return "player";
    case SlotFile::Team: return "team";
    case SlotFile::Manager: return "manager";
    case SlotFile::General: return "general";
  }
  return {};
}

// Quotes set a text apart from a number and make an empty one visible as "". Control characters
// are escaped so that the change stays on one line.
std::string shownValue(const SlotChange& change, const std::string& value) {
  return change.textual ? "\"" + escapedControls(value) + "\"" : value;
}

// A value that is not textual goes out bare, so it must already be valid JSON, such as a number or
// null.
std::string jsonValue(const SlotChange& change, const std::string& value) {
  return change.textual ? jsonString(value) : value;
}

void printLine(std::ostream& out, const SlotChange& change) {
  const std::string_view kind = fileKind(change.file);
  switch (change.type) {
    case SlotChange::Type::Field:
      if (change.file == SlotFile::General) {
        out << kind << ' ' << change.field << ": " << shownValue(change, change.before) << " → "
            << shownValue(change, change.after) << '\n';
      } else {
        out << changeLine(kind, change.number, change.field, shownValue(change, change.before),
                          shownValue(change, change.after))
            << '\n';
      }
      return;
    case SlotChange::Type::Added:
      // An added record has only its after value to show, a removed one only its before value.
      out << kind << ' ' << change.number << " added: " << shownValue(change, change.after) << '\n';
      return;
    case SlotChange::Type::Removed:
      out << kind << ' ' << change.number << " removed: " << shownValue(change, change.before) << '\n';
      return;
  }
}

void printJson(std::ostream& out, const SlotChange& change) {
  out << "{\"kind\":\"" << fileKind(change.file) << '"';
  if (change.file != SlotFile::General) out << ",\"number\":" << change.number;
  switch (change.type) {
    case SlotChange::Type::Field:
      out << ",\"field\":" << jsonString(change.field) << ",\"old\":" << jsonValue(change, change.before)
          << ",\"new\":" << jsonValue(change, change.after);
      break;
    case SlotChange::Type::Added: out << ",\"added\":" << jsonString(change.after); break;
    case SlotChange::Type::Removed: out << ",\"removed\":" << jsonString(change.before); break;
  }
  out << "}\n";
}

}  // namespace

std::string changeLine(std::string_view kind, std::uint32_t number, std::string_view field, std::string_view before,
                       std::string_view after) {
  // The values are joined as given: a caller that wants quotes or escapes must apply them first,
  // as printLine does with shownValue.
  return std::string(kind) + " " + std::to_string(number) + " " + std::string(field) + ": " + std::string(before) +
         " → " + std::string(after);
}

void printSlotDiff(const std::string& fromDirectory, int slot, const SavegameFiles& now, Release release, bool json,
                   std::ostream& out) {
  diffSlots(savegameFiles(fromDirectory, slot), now, release, [&](const SlotChange& change) {
    if (json) {
      printJson(out, change);
    } else {
      printLine(out, change);
    }
  });
}

}  // namespace fb::cli
