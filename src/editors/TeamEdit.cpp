#include "editors/TeamEdit.h"

#include "runtime/ByteFile.h"
#include "savegame/RecordField.h"
#include "savegame/TeamLayout.h"

namespace fb {
namespace {

/// Negation in 32 bits: the shown expenditure and the stored one are each
/// other's negation for every 32-bit amount, the most negative included.
std::int32_t negate32(std::int32_t amount) {
  return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(amount));
}

std::int32_t add32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

TeamEditValues loadTeam(const std::string& teamDataPath, std::uint32_t recordPosition, Release /*release*/) {
  rt::ByteFile file(teamDataPath, rt::ByteFile::Mode::Read);
  const auto read = [&](const Field& field) { return readField(file, recordPosition, field); };
  TeamEditValues values;
  for (std::size_t i = 0; i < team::shirtColorFields.size(); ++i)
    values.colorCodes[i] = static_cast<int>(read(team::shirtColorFields[i]));
  values.popularity = static_cast<int>(read(team::popularity));
  values.flexibility = static_cast<int>(read(team::flexibility));
  values.formation = static_cast<std::uint8_t>(read(team::formation));
  values.style = static_cast<std::uint8_t>(read(team::style));
  values.stadium = static_cast<int>(read(team::stadiumCapacity));
  values.seaters = static_cast<int>(read(team::seaters));
  values.supporters = static_cast<int>(read(team::supporters));
  values.startingBalance = static_cast<std::int32_t>(read(team::startingBalance));
  // The amount at P + 417 is read, so a record cut short fails here as at any
  // other field, but it takes no part anywhere.
  values.income[0] = static_cast<std::int32_t>(read(team::seasonTickets));
  values.income[1] = static_cast<std::int32_t>(read(team::gateReceipts));
  values.income[2] = static_cast<std::int32_t>(read(team::tvPrizes));
  read(team::unusedIncome);
  values.income[3] = static_cast<std::int32_t>(read(team::playerSales));
  values.income[4] = static_cast<std::int32_t>(read(team::otherIncome));
  for (std::size_t i = 0; i < team::expenditureFields.size(); ++i)
    values.expenditure[i] = negate32(static_cast<std::int32_t>(read(team::expenditureFields[i])));
  file.close();
  return values;
}

void saveTeam(const std::string& teamDataPath, std::uint32_t recordPosition, Release /*release*/,
              const TeamEditValues& values) {
  rt::ByteFile file(teamDataPath, rt::ByteFile::Mode::ReadWrite);
  const auto write = [&](const Field& field, std::int64_t value) { writeField(file, recordPosition, field, value); };
  for (std::size_t i = 0; i < team::shirtColorFields.size(); ++i)
    write(team::shirtColorFields[i], values.colorCodes[i]);
  write(team::popularity, values.popularity);
  write(team::flexibility, values.flexibility);
  if (values.formation) write(team::formation, *values.formation);
  if (values.style) write(team::style, *values.style);
  write(team::stadiumCapacity, values.stadium);
  write(team::seaters, values.seaters);
  write(team::supporters, values.supporters);
  write(team::startingBalance, values.startingBalance);
  for (std::size_t i = 0; i < team::incomeFields.size(); ++i) write(team::incomeFields[i], values.income[i]);
  for (std::size_t i = 0; i < team::expenditureFields.size(); ++i)
    write(team::expenditureFields[i], negate32(values.expenditure[i]));
  file.close();
}

TeamFinances calculateFinances(const TeamEditValues& values) {
  std::int32_t profit = 0;
  for (const std::int32_t amount : values.income) profit = add32(profit, amount);
  for (const std::int32_t amount : values.expenditure) profit = add32(profit, amount);
  return {profit, add32(profit, values.startingBalance)};
}

int nextColorCode(MouseButton button, int colorCode) {
  int n = colorCode & 0xFF;
  if (button == MouseButton::Left) n = (n + 1) & 0xFF;
  if (button == MouseButton::Right) n = (n - 1) & 0xFF;
  if (n > team::lastColorCode) n = team::firstColorCode;
  if (n == 0) n = team::lastColorCode;
  // Into the stepped-over codes from below goes past them, from above back below them.
  const auto& skipped = team::steppedOverColorCodes;
  if (n == skipped.min) n = static_cast<int>(skipped.max) + 1;
  if (n == skipped.max) n = static_cast<int>(skipped.min) - 1;
  return n;
}

}  // namespace fb
