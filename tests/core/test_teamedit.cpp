/*
 * Checks the team editor's loading, saving, finance sums and colour stepping against team files
 * built in memory. The file tests put known values into such a file, write it to a temporary
 * folder, run loadTeam or saveTeam at a team's position and mostly compare the whole file, so a
 * stray byte shows. The expected bytes come from store, the tests' own account of how values map
 * to bytes, which is kept apart from the code under test. One test arms a fault counter shared by
 * the process and clears it after each attempt.
 */
#include "editors/TeamEdit.h"
#include "runtime/IoError.h"
#include "savegame/TeamLayout.h"
#include "support/ByteBuilder.h"
#include "support/TeamFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace fb {
namespace {

using test::Bytes;
using test::TeamFile;

constexpr Release allReleases[] = {Release::v156, Release::v200, Release::Italian};

/// @p values[fields[i]] = @p numbers[i] for every i.
template <class Number, std::size_t N>
void setAll(TeamEditValues& values, const std::array<Field, N>& fields, const std::array<Number, N>& numbers) {
  for (std::size_t i = 0; i < N; ++i) values[fields[i]] = numbers[i];
}
// Takes a braced list such as {1, 2, 6, 45}. The overload above cannot, since Number is not
// deduced from a braced list; here N is deduced from both arguments, so a list of the wrong length
// does not compile.
template <std::size_t N>
void setAll(TeamEditValues& values, const std::array<Field, N>& fields, const std::int64_t (&numbers)[N]) {
  for (std::size_t i = 0; i < N; ++i) values[fields[i]] = numbers[i];
}

/// values[fields[i]] for every i.
template <std::size_t N>
std::array<std::int64_t, N> getAll(const TeamEditValues& values, const std::array<Field, N>& fields) {
  std::array<std::int64_t, N> out{};
  // Dereferences without a check, so each listed field must hold a value.
  for (std::size_t i = 0; i < N; ++i) out[i] = *values[fields[i]];
  return out;
}

/// Puts the stored form of @p values into team @p t of @p file: the bytes a
/// save of those values must leave behind.
void store(TeamFile& file, std::size_t t, const TeamEditValues& values) {
  for (std::size_t i = 0; i < 4; ++i) file.set(t, team::shirtColorFields[i], *values[team::shirtColorFields[i]]);
  file.set(t, team::popularity, *values[team::popularity]);
  file.set(t, team::flexibility, *values[team::flexibility]);
  // Formation and style may be empty, and then the file's bytes stay as they are, as in a save
  // with nothing chosen. The other fields must hold a value.
  if (values[team::formation]) file.set(t, team::formation, *values[team::formation]);
  if (values[team::style]) file.set(t, team::style, *values[team::style]);
  file.set(t, team::stadiumCapacity, *values[team::stadiumCapacity]);
  file.set(t, team::seaters, *values[team::seaters]);
  file.set(t, team::supporters, *values[team::supporters]);
  file.set(t, team::startingBalance, *values[team::startingBalance]);
  for (std::size_t i = 0; i < 5; ++i) file.set(t, team::incomeFields[i], *values[team::incomeFields[i]]);
  // Expenditures are stored with the opposite sign. Negating in 64 bits keeps INT_MIN from
  // overflowing on the way.
  for (std::size_t i = 0; i < 4; ++i)
    file.set(t, team::expenditureFields[i], -static_cast<std::int64_t>(*values[team::expenditureFields[i]]));
}

/// Every value at the edge of its control's range or list.
TeamEditValues edgeValues() {
  TeamEditValues v;
  setAll(v, team::shirtColorFields, {1, 2, 6, 45});
  v[team::popularity] = 20;
  v[team::flexibility] = 1;
  v[team::formation] = 16;
  v[team::style] = 2;
  // 16000000 is 0xF42400, so the value needs the whole three-byte field.
  v[team::stadiumCapacity] = 16000000;
  v[team::seaters] = 0;
  v[team::supporters] = 255;
  v[team::startingBalance] = -1000;
  setAll(v, team::incomeFields, {100, 200, 300, -256, INT_MAX});
  // INT_MIN + 1 is the lowest amount whose negation, 2147483647, still fits in 32 bits.
  setAll(v, team::expenditureFields, {-50, 0, 7, INT_MIN + 1});
  return v;
}

// A temporary folder and the path of a team file in it. dir must be declared before path, whose
// initialiser uses it. No file exists until write is called; the missing-file check relies on
// that.
struct Slot {
  test::TempDir dir;
  std::string path = dir.file("tmdata1.svg");
  void write(const Bytes& bytes) const { test::writeFile(path, bytes); }
  Bytes read() const { return test::readFile(path); }
};

// The loaded values are compared as well as the bytes, because a load and a save that are wrong in
// the same way would still give back the same file.
TEST(TeamEdit, LoadThenSaveWithoutChangeKeepsTheFileInEveryRelease) {
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    TeamFile file = test::buildTeamFile(release, 3);
    const TeamEditValues stored = edgeValues();
    store(file, 1, stored);  // team 1 has empty names: P is a skipped byte
    Slot slot;
    slot.write(file.bytes);

    const TeamEditValues loaded = loadTeam(slot.path, file.positions[1], release);
    EXPECT_EQ(loaded, stored);
    saveTeam(slot.path, file.positions[1], release, loaded);
    EXPECT_SAME_BYTES(file.bytes, slot.read());
  }
}

TEST(TeamEdit, SaveWritesOnlyTheEditorsFieldsOfTheChosenTeam) {
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    TeamFile file = test::buildTeamFile(release, 3);
    store(file, 2, edgeValues());
    Slot slot;
    slot.write(file.bytes);

    // Each value differs from the one edgeValues put there, so a field that the save skipped would
    // keep its old bytes and be found.
    TeamEditValues changed;
    setAll(changed, team::shirtColorFields, {28, 8, 2, 1});
    changed[team::popularity] = 7;
    changed[team::flexibility] = 13;
    changed[team::formation] = 0;
    changed[team::style] = 1;
    changed[team::stadiumCapacity] = 54321;
    changed[team::seaters] = 12345;
    changed[team::supporters] = 126;
    changed[team::startingBalance] = 2000000000;
    setAll(changed, team::incomeFields, {1, 2, 3, 4, 5});
    setAll(changed, team::expenditureFields, {-1, -2, -3, 1000});
    saveTeam(slot.path, file.positions[2], release, changed);

    TeamFile expected = file;
    store(expected, 2, changed);
    EXPECT_SAME_BYTES(expected.bytes, slot.read());
    EXPECT_EQ(loadTeam(slot.path, file.positions[2], release), changed);
  }
}

TEST(TeamEdit, AmountsAreFourByteTwosComplementAndExpendituresAreStoredNegated) {
  TeamFile file = test::buildTeamFile(Release::v200, 1);
  Slot slot;
  slot.write(file.bytes);
  const std::uint32_t p = file.positions[0];
  TeamEditValues values = loadTeam(slot.path, p, Release::v200);
  values[team::stadiumCapacity] = 16000000;
  values[team::incomeFields[0]] = -256;
  values[team::expenditureFields[0]] = 1000;  // shown 1000: stored −1000
  values[team::expenditureFields[1]] = -1000;
  saveTeam(slot.path, p, Release::v200, values);

  const Bytes after = slot.read();
  const auto bytesAt = [&](std::uint32_t offset, std::size_t n) {
    return Bytes(after.begin() + p + offset, after.begin() + p + offset + n);
  };
  // 16000000 is 0xF42400, least significant byte first.
  EXPECT_SAME_BYTES(bytesAt(team::stadiumCapacity.offset, 3), (Bytes{0x00, 0x24, 0xF4}));
  // −256 is 0xFFFFFF00. Naming the field here also ties the first income to seasonTickets.
  EXPECT_SAME_BYTES(bytesAt(team::seasonTickets.offset, 4), (Bytes{0x00, 0xFF, 0xFF, 0xFF}));
  // Shown as 1000, stored as −1000, which is 0xFFFFFC18.
  EXPECT_SAME_BYTES(bytesAt(team::playerWages.offset, 4), (Bytes{0x18, 0xFC, 0xFF, 0xFF}));
  // The opposite case: shown as −1000, stored as 1000, which is 0x000003E8.
  EXPECT_SAME_BYTES(bytesAt(team::playerBonuses.offset, 4), (Bytes{0xE8, 0x03, 0x00, 0x00}));

  const TeamEditValues reloaded = loadTeam(slot.path, p, Release::v200);
  EXPECT_EQ(*reloaded[team::incomeFields[0]], -256);
  EXPECT_EQ(*reloaded[team::expenditureFields[0]], 1000);
  EXPECT_EQ(*reloaded[team::expenditureFields[1]], -1000);
}

TEST(TeamEdit, TheMostNegativeExpenditureSurvivesNegationBothWays) {
  TeamFile file = test::buildTeamFile(Release::v156, 1);
  file.set(0, team::otherCosts, INT_MIN);
  Slot slot;
  slot.write(file.bytes);
  const TeamEditValues values = loadTeam(slot.path, file.positions[0], Release::v156);
  // Negating −2147483648 gives 2147483648, which does not fit in 32 bits and wraps back to
  // −2147483648. The same bytes must therefore come back after a load and a save.
  EXPECT_EQ(*values[team::expenditureFields[3]], INT_MIN);
  saveTeam(slot.path, file.positions[0], Release::v156, values);
  EXPECT_SAME_BYTES(slot.read(), file.bytes);
}

TEST(TeamEdit, ValuesWithoutAListEntryOrColourGoBackAsTheyCame) {
  // Stored bytes the editor has no entry for: colour bytes 127 (code 0), 0, 255
  // and 200, a formation of 200 and a style of 3.
  TeamFile file = test::buildTeamFile(Release::Italian, 2);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint8_t storedByte[] = {127, 0, 255, 200};
    // put writes the raw byte, whereas set takes a colour as its code.
    file.put(file.positions[0] + team::shirtColorFields[i].offset, 1, storedByte[i]);
  }
  file.set(0, team::formation, 200);
  file.set(0, team::style, 3);
  Slot slot;
  slot.write(file.bytes);

  TeamEditValues values = loadTeam(slot.path, file.positions[0], Release::Italian);
  // A colour code is the stored byte minus 127: 127 gives 0, 0 gives −127, 255 gives 128 and 200
  // gives 73.
  EXPECT_EQ(getAll(values, team::shirtColorFields), (std::array<std::int64_t, 4>{0, -127, 128, 73}));
  EXPECT_EQ(values[team::formation], std::optional<std::int64_t>(200));
  // The window offers no entry for them: nothing chosen leaves the bytes.
  values[team::formation].reset();
  values[team::style].reset();
  saveTeam(slot.path, file.positions[0], Release::Italian, values);
  EXPECT_SAME_BYTES(file.bytes, slot.read());
}

TEST(TeamEdit, OutOfRangeNumbersAreCutToTheirField) {
  TeamFile file = test::buildTeamFile(Release::v200, 1);
  Slot slot;
  slot.write(file.bytes);
  TeamEditValues values = loadTeam(slot.path, file.positions[0], Release::v200);
  values[team::popularity] = 0x1234;           // a u8 keeps its low byte
  values[team::stadiumCapacity] = 0x01ABCDEF;  // a u24 keeps three bytes
  saveTeam(slot.path, file.positions[0], Release::v200, values);
  const TeamEditValues reloaded = loadTeam(slot.path, file.positions[0], Release::v200);
  EXPECT_EQ(*reloaded[team::popularity], 0x34);
  EXPECT_EQ(*reloaded[team::stadiumCapacity], 0xABCDEF);
  const Bytes after = slot.read();
  // The value's dropped top byte, 0x01, must not spill into the byte after the field.
  EXPECT_EQ(after[file.positions[0] + team::stadiumCapacity.end()], file.bytes[file.positions[0] + 60]);
}

TEST(TeamEdit, FileErrorsCarryTheRunTimeMessage) {
  Slot slot;
  // The inner catch checks the message and throws again, so that EXPECT_THROW still sees the
  // exception and can check its type.
  EXPECT_THROW(
      try { loadTeam(slot.path, 1, Release::v200); } catch (const rt::IoError& e) {
        EXPECT_STREQ(e.what(), "File not found");
        throw;
      },
      rt::IoError);
  // A record that ends inside the money block: the load stops there.
  TeamFile file = test::buildTeamFile(Release::v200, 1);
  // The cut falls two bytes into unusedIncome, so the fields before it can still be read and the
  // load fails partway through.
  file.bytes.resize(file.positions[0] + team::unusedIncome.offset + 2);
  slot.write(file.bytes);
  EXPECT_THROW(
      try { loadTeam(slot.path, file.positions[0], Release::v200); } catch (const rt::IoError& e) {
        EXPECT_STREQ(e.what(), "Read beyond end of file");
        throw;
      },
      rt::IoError);
}

TEST(TeamEdit, SaveWritesFieldByFieldInOrderAndAFailureKeepsWhatWasWritten) {
  // Save order: colours, popularity, flexibility, formation, style, stadium,
  // seaters, supporters, starting balance, incomes, expenditures; each field's
  // bytes least significant first. Failing the n-th byte write must leave
  // exactly the first n − 1 bytes of that order written.
  const Field order[] = {team::homeColor1,      team::homeColor2,   team::awayColor1,    team::awayColor2,
                         team::popularity,      team::flexibility,  team::formation,     team::style,
                         team::stadiumCapacity, team::seaters,      team::supporters,    team::startingBalance,
                         team::seasonTickets,   team::gateReceipts, team::tvPrizes,      team::playerSales,
                         team::otherIncome,     team::playerWages,  team::playerBonuses, team::playerPurchases,
                         team::otherCosts};
  const TeamFile original = test::buildTeamFile(Release::v200, 2);
  const std::uint32_t p = original.positions[1];
  TeamFile saved = original;
  store(saved, 1, edgeValues());
  // File offsets of the bytes a save writes, in the order it writes them, so that the first n − 1
  // entries are what a save failing at write n has done.
  std::vector<std::size_t> byteOrder;
  for (const Field& field : order)
    for (std::size_t i = 0; i < field.width(); ++i) byteOrder.push_back(p + field.offset + i);

  Slot slot;
  for (int n = 1;; ++n) {
    // Starts from the original file again, because the round before left part of a save in it.
    slot.write(original.bytes);
    rt::fault_injection::failNthWrite(n);
    bool failed = false;
    try {
      saveTeam(slot.path, p, Release::v200, edgeValues());
    } catch (const rt::IoError& e) {
      failed = true;
      EXPECT_STREQ(e.what(), "Disk full");
    }
    rt::fault_injection::clear();
    Bytes expected = original.bytes;
    // With n = 3 the two home colour bytes are written and nothing else; with no failure, the
    // whole list is.
    const std::size_t written = failed ? static_cast<std::size_t>(n - 1) : byteOrder.size();
    for (std::size_t k = 0; k < written; ++k) expected[byteOrder[k]] = saved.bytes[byteOrder[k]];
    ASSERT_SAME_BYTES(expected, slot.read()) << "failing write " << n;
    if (!failed) {
      // The first n that does not fail is one more than the number of bytes, which shows that the
      // save makes one write a byte and no others.
      EXPECT_EQ(static_cast<std::size_t>(n), byteOrder.size() + 1);
      break;
    }
  }
}

TEST(TeamEdit, CalculateAddsIncomesAndShownExpendituresIn32Bits) {
  struct Case {
    std::array<std::int32_t, 5> income;
    std::array<std::int32_t, 4> expenditure;  // as shown
    std::int32_t startingBalance;
    std::int32_t profit;
    std::int32_t balance;
  };
  // Shown expenditures are added, since a cost is shown as negative: 100 + 200 + 300 − 50 = 550,
  // and with the balance of 1000 that is 1550. The other rows wrap around: INT_MAX + 1 gives
  // INT_MIN, INT_MIN − 1 gives INT_MAX, and INT_MAX + 10 gives INT_MIN + 9.
  const Case cases[] = {
      {{100, 200, 300, 0, 0}, {-50, 0, 0, 0}, 1000, 550, 1550},
      {{INT_MAX, 1, 0, 0, 0}, {0, 0, 0, 0}, 0, INT_MIN, INT_MIN},
      {{0, 0, 0, 0, 0}, {INT_MIN, -1, 0, 0}, 0, INT_MAX, INT_MAX},
      {{10, 0, 0, 0, 0}, {0, 0, 0, 0}, INT_MAX, 10, INT_MIN + 9},
  };
  for (const auto& c : cases) {
    TeamEditValues values;
    setAll(values, team::incomeFields, c.income);
    setAll(values, team::expenditureFields, c.expenditure);
    values[team::startingBalance] = c.startingBalance;
    // The remaining fields are still empty here, so the sums must not depend on them.
    const TeamFinances finances = calculateFinances(values);
    EXPECT_EQ(finances.profit, c.profit);
    EXPECT_EQ(finances.balance, c.balance);
  }
}

TEST(TeamEdit, ChoosingATeamShowsTheWorkedExampleProfit) {
  // Incomes 100, 200, 300, 0, 0, stored expenditures 50, 0, 0, 0, balance 1000.
  TeamFile file = test::buildTeamFile(Release::v156, 1);
  const std::int64_t incomes[] = {100, 200, 300, 0, 0};
  for (std::size_t i = 0; i < 5; ++i) file.set(0, team::incomeFields[i], incomes[i]);
  // set takes the stored sign: 50 in the file is loaded as −50 and brings the incomes of 600 down
  // to 550.
  for (std::size_t i = 0; i < 4; ++i) file.set(0, team::expenditureFields[i], i == 0 ? 50 : 0);
  file.set(0, team::startingBalance, 1000);
  file.set(0, team::unusedIncome, 999999);  // takes no part
  Slot slot;
  slot.write(file.bytes);
  const TeamEditValues values = loadTeam(slot.path, file.positions[0], Release::v156);
  EXPECT_EQ(getAll(values, team::expenditureFields), (std::array<std::int64_t, 4>{-50, 0, 0, 0}));
  const TeamFinances finances = calculateFinances(values);
  EXPECT_EQ(finances.profit, 550);
  EXPECT_EQ(finances.balance, 1550);
}

TEST(TeamEdit, NextColorCodeStepsThroughTheTableSkippingThreeToFive) {
  // The full round of left clicks from 1: 2, then 6 to 45, then back to 1. The right button's list
  // below is the same round backwards.
  std::vector<int> upFromOne{2};
  for (int code = 6; code <= 45; ++code) upFromOne.push_back(code);
  upFromOne.push_back(1);
  std::vector<int> downFromOne;
  for (int code = 45; code >= 6; --code) downFromOne.push_back(code);
  downFromOne.push_back(2);
  downFromOne.push_back(1);

  struct Case {
    const char* name;
    MouseButton button;
    int from;
    std::vector<int> sequence;
  };
  // Codes 3 to 5 and those outside 1 to 45 can come from stored bytes, so their steps are fixed
  // too, even where they lead to another skipped code: left from 3 gives 4, and left from 4 gives
  // 2.
  const Case cases[] = {
      {"left from 1", MouseButton::Left, 1, upFromOne},
      {"right from 1", MouseButton::Right, 1, downFromOne},
      {"left 0", MouseButton::Left, 0, {1}},
      {"left 3", MouseButton::Left, 3, {4, 2}},
      {"left 4", MouseButton::Left, 4, {2}},
      {"left 5", MouseButton::Left, 5, {6}},
      {"right 0", MouseButton::Right, 0, {1}},
      {"right 3", MouseButton::Right, 3, {2}},
      {"right 4", MouseButton::Right, 4, {6}},
      {"right 5", MouseButton::Right, 5, {4, 6}},
      {"middle 0", MouseButton::Middle, 0, {45}},
      {"middle 3", MouseButton::Middle, 3, {6}},
      {"middle 4", MouseButton::Middle, 4, {4}},
      {"middle 5", MouseButton::Middle, 5, {2}},
      {"middle 17", MouseButton::Middle, 17, {17}},
      {"left 2", MouseButton::Left, 2, {6}},
      {"right 6", MouseButton::Right, 6, {2}},
      {"left 45", MouseButton::Left, 45, {1}},
      {"stored byte 255 (code 128)", MouseButton::Left, 128, {1}},
      {"stored byte 0 (code -127)", MouseButton::Right, -127, {1}},
      {"stored byte 126 (code -1)", MouseButton::Left, -1, {45}},
      {"stored byte 126 (code -1), middle", MouseButton::Middle, -1, {1}},
  };
  for (const auto& c : cases) {
    std::vector<int> got;
    int code = c.from;
    // Each result is the start of the next click, so a row checks a chain of clicks and not
    // separate steps.
    for (std::size_t i = 0; i < c.sequence.size(); ++i) got.push_back(code = nextColorCode(c.button, code));
    EXPECT_EQ(got, c.sequence) << c.name;
  }
}

}  // namespace
}  // namespace fb
