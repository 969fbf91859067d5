#include "cli/Commands.h"

#include "cli/ImportRows.h"
#include "cli/UsageError.h"
#include "runtime/ByteFile.h"
#include "runtime/Utf8Path.h"

#include <charconv>
#include <filesystem>
#include <map>

namespace fb::cli {

namespace {

/// One record's changes, checked as `set` checks them.
struct RecordChange {
  std::size_t line;
  std::uint32_t number;
  std::vector<Edit> edits;             ///< the fields whose value differs, in file order
  std::vector<std::string> previous;   ///< each edit's present value as text
};

std::string fileText(const std::string& path) {
  rt::ByteFile file(path, rt::ByteFile::Mode::Read);
  std::string text(static_cast<std::size_t>(file.size()), '\0');
  file.read(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
  file.close();
  return text;
}

std::string numberText(std::optional<std::int64_t> value) { return value ? std::to_string(*value) : "null"; }

std::string editName(const Edit& edit) {
  if (edit.element < 0) return std::string(edit.description->name);
  return std::string(elementNames(edit.description->shape)[static_cast<std::size_t>(edit.element)]);
}

const FieldDescription* describedField(const std::vector<FieldDescription>& descriptions, std::string_view name) {
  for (const FieldDescription& description : descriptions) {
    if (description.name == name) return &description;
  }
  return nullptr;
}

std::uint32_t recordNumber(const std::string& text) {
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || end != text.data() + text.size() || error != std::errc() || number > UINT16_MAX)
    throw UsageError("the number '" + text + "' is not a record number (0 to 65535)");
  return number;
}

/// The changes one row asks of its record. Throws UsageError.
RecordChange checkRow(SlotAccess& slot, RecordKind kind, const ImportRow& row) {
  const auto& descriptions = slot.descriptions(kind);
  const std::string* numberCell = nullptr;
  const std::string* nameCell = nullptr;
  std::vector<std::string> assignments;
  for (const auto& [column, text] : row.cells) {
    if (column == "number") {
      numberCell = &text;
    } else if (column == "name") {
      nameCell = &text;
    } else {
      // An empty cell is how CSV writes none.
      const FieldDescription* field = describedField(descriptions, column);
      const bool none = text.empty() && field != nullptr && field->shape == Shape::Reference;
      assignments.push_back(column + "=" + (none ? std::string("null") : text));
    }
  }
  if (numberCell == nullptr) throw UsageError("the row has no number");
  const std::uint32_t number = recordNumber(*numberCell);
  const RecordValues present = slot.record(kind, number);
  if (nameCell != nullptr && *nameCell != present.name)
    throw UsageError("the name '" + *nameCell + "' is not the name of " + std::string(kindName(kind)) + " " +
                     std::to_string(number) + " ('" + present.name + "'); import changes no names");

  RecordChange change{row.line, number, {}, {}};
  if (assignments.empty()) return change;
  for (const Edit& edit : slot.checkedEdits(kind, present, assignments)) {
    const std::optional<std::int64_t> held = heldValue(descriptions, present.values, edit);
    if (edit.value == held) continue;
    change.edits.push_back(edit);
    change.previous.push_back(numberText(held));
  }
  return change;
}

bool movesLinks(const std::vector<RecordChange>& changes) {
  for (const RecordChange& change : changes) {
    for (const Edit& edit : change.edits) {
      if (edit.description->setting == Setting::ClubLink || edit.description->setting == Setting::NationalTeamLink)
        return true;
    }
  }
  return false;
}

/// Writes every change through @p slot, naming the row of a refused one.
void writeChanges(SlotAccess& slot, RecordKind kind, const std::vector<RecordChange>& changes) {
  for (const RecordChange& change : changes) {
    try {
      slot.writeEdits(kind, change.number, change.edits);
      for (std::size_t i = 0; i < change.edits.size(); ++i)
        slot.noteChange(changeLine(kindName(kind), change.number, editName(change.edits[i]), change.previous[i],
                                   numberText(change.edits[i].value)));
    } catch (const UsageError& error) {
      throw UsageError("line " + std::to_string(change.line) + ": " + error.what());
    }
  }
}

}  // namespace

void importRecords(SlotAccess& slot, RecordKind kind, const std::string& path, const ImportOptions& options,
                   std::ostream& out) {
  const std::string shownName = rt::fromFsPath(rt::toFsPath(path).filename());
  std::vector<RecordChange> changes;
  try {
    const std::string text = fileText(path);
    const std::vector<ImportRow> rows = options.csv ? readCsv(text) : readJsonLines(text);
    std::map<std::uint32_t, std::size_t> lineOf;
    for (const ImportRow& row : rows) {
      RecordChange change;
      try {
        change = checkRow(slot, kind, row);
      } catch (const UsageError& error) {
        throw UsageError("line " + std::to_string(row.line) + ": " + error.what());
      }
      const auto [seen, isNew] = lineOf.emplace(change.number, row.line);
      if (!isNew)
        throw UsageError("line " + std::to_string(row.line) + ": " + std::string(kindName(kind)) + " " +
                         std::to_string(change.number) + " is on line " + std::to_string(seen->second) + " too");
      if (!change.edits.empty()) changes.push_back(std::move(change));
    }
    // A manager's link move is checked against the links as the rows before
    // it left them. A real run writes on the slot itself (a refused row puts
    // back the rows before it); a dry run tries them on a copy.
    if (options.dryRun && movesLinks(changes)) slot.onScratchCopy([&](SlotAccess& copy) { writeChanges(copy, kind, changes); });
    if (options.dryRun) {
      for (const RecordChange& change : changes) {
        for (std::size_t i = 0; i < change.edits.size(); ++i)
          out << changeLine(kindName(kind), change.number, editName(change.edits[i]), change.previous[i],
                            numberText(change.edits[i].value))
              << '\n';
      }
      return;
    }
    writeChanges(slot, kind, changes);
  } catch (const UsageError& error) {
    throw UsageError(shownName + " " + error.what());
  }
}

}  // namespace fb::cli
