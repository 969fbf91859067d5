/*
 * Moves one team record between its data file and TeamEditValues, walking the same schema table in
 * the same order for load and save. Load turns stored numbers into shown ones with shownValue,
 * save goes back through storedValue, and both find a value's slot through indexOf. The profit and
 * colour rules work on numbers in memory and touch no file.
 */
#include "editors/TeamEdit.h"

#include "runtime/ByteFile.h"
#include "savegame/RecordField.h"
#include "savegame/TeamLayout.h"

#include <stdexcept>

namespace fb {
namespace {

// Adds as unsigned because signed overflow is undefined in C++; 2147483647 plus 1 gives
// -2147483648. Only the low 32 bits of b count.
std::int32_t add32(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

/// The fields Load reads: the ones the editor shows and, so that a record
/// cut short fails there as at any other field, the amount at P + 417, which
/// takes no part anywhere.
bool editorReads(const SchemaField& field) { return editorShows(field) || field.kind == FieldKind::Money; }

}  // namespace

// Matches by the v200 offset, whichever release the file has, so a slot number is the field's
// position in the schema. A field the editor does not show throws instead of sharing a slot.
std::size_t TeamEditValues::indexOf(const Field& field) {
  for (std::size_t i = 0; i < team::schemaFields.size(); ++i) {
    if (team::schemaFields[i].offset.v200 == field.offset && editorShows(team::schemaFields[i])) return i;
  }
  throw std::logic_error("the team editor shows no field at offset " + std::to_string(field.offset));
}

TeamEditValues loadTeam(const std::string& teamDataPath, std::uint32_t recordPosition, Release release) {
  rt::ByteFile file(teamDataPath, rt::ByteFile::Mode::Read);
  TeamEditValues values;
  for (const SchemaField& field : team::schemaFields) {
    if (!editorReads(field)) continue;
    const std::int64_t stored = readField(file, recordPosition, field.field(release));
    // The amount that is read but not shown must stop here, since indexOf would throw for it.
    if (editorShows(field)) values[field.field()] = shownValue(field, stored);
  }
  file.close();
  return values;
}

void saveTeam(const std::string& teamDataPath, std::uint32_t recordPosition, Release release,
              const TeamEditValues& values) {
  rt::ByteFile file(teamDataPath, rt::ByteFile::Mode::ReadWrite);
  for (const SchemaField& field : team::schemaFields) {
    if (!editorShows(field)) continue;
    if (const auto& value = values[field.field()])
      writeField(file, recordPosition, field.field(release), storedValue(field, *value));
  }
  file.close();
}

TeamFinances calculateFinances(const TeamEditValues& values) {
  std::int32_t profit = 0;
  // An empty value counts as 0. Expenditures are already negative as shown, so adding them lowers
  // the profit: incomes of 500 and an expenditure of -200 give 300.
  for (const Field& amount : team::incomeFields) profit = add32(profit, values[amount].value_or(0));
  for (const Field& amount : team::expenditureFields) profit = add32(profit, values[amount].value_or(0));
  return {profit, add32(profit, values[team::startingBalance].value_or(0))};
}

int nextColorCode(MouseButton button, int colorCode) {
  int n = colorCode & 0xFF;
  if (button == MouseButton::Left) n = (n + 1) & 0xFF;
  if (button == MouseButton::Right) n = (n - 1) & 0xFF;
  if (n > team::lastColorCode) n = team::firstColorCode;
  if (n == 0) n = team::lastColorCode;
  // Into the stepped-over codes from below goes past them, from above back below them.
  const auto& skipped = team::steppedOverColorCodes;
  // Stepping up from 2 gives 3, which becomes 6; stepping down from 6 gives 5, which becomes 2.
  if (n == skipped.min) n = static_cast<int>(skipped.max) + 1;
  if (n == skipped.max) n = static_cast<int>(skipped.min) - 1;
  return n;
}

}  // namespace fb
