/*
 * Checks how a player's record is loaded into PlayerEditValues and saved back, byte by byte. The
 * tests build a PlayerFixture, load its middle player, alter some values, save them and compare
 * the file with the bytes expected. Record offsets count from fx.position, where the block after
 * the player's two names starts. inRangePlayerBlock supplies a block that survives load and save
 * unchanged, and allChanged alters the loaded values, so that a field left out by Save can be
 * seen.
 */
#include "editors/PlayerEdit.h"
#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "savegame/PlayerLayout.h"
#include "support/ByteBuilder.h"
#include "support/PlayerFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace fb {
namespace {

using test::ByteBuilder;
using test::Bytes;

constexpr std::uint16_t teamCount = 300;  // so a team number needs its high byte

/// "tmdata.idx" of teamCount teams named "Team <k>".
Bytes teamIndexBytes() {
  // Each record takes 40 bytes: a length byte, 30 bytes of name, two 32-bit numbers and one more
  // byte. Team k therefore starts at 40 * k, and the file ends at 12000.
  ByteBuilder b;
  for (std::uint16_t k = 0; k < teamCount; ++k) {
    const std::string name = "Team " + std::to_string(k);
    b.u8(static_cast<std::uint8_t>(name.size()));
    // The filler is the letter Z, not zero, so a reader that ignored the length byte would return
    // a name with a visible tail. "Team 7" has length 6 and 24 filler bytes.
    b.raw(Bytes(name.begin(), name.end())).fill(30 - name.size(), 0x5A);
    b.i32(1000 + k).i32(2000 + k).u8(k % 2);
  }
  return b.bytes();
}

/// A player data file of three players; the one under test is the second.
struct PlayerFixture {
  // Members are initialised in the order of their declaration, and data and teams call dir.file,
  // so dir has to stay first.
  test::TempDir dir;
  std::string data = dir.file("pldata1.svg");
  std::string teams = dir.file("tmdata.idx");
  std::uint32_t position = 0;

  explicit PlayerFixture(const Bytes& block) {
    ByteBuilder b;
    b.u16(3);
    // The neighbours carry patterned blocks, so the tested record has known bytes on both sides
    // and a stray write there is noticed.
    b.name("Anna").name("Alpha").pattern(player::blockLength, 40);
    b.name("Jos\xE9").name("");  // an empty second name
    // Taken after the names are written, because their length varies and the block follows them
    // directly. A wrong value would shift the offsets in all the tests.
    position = static_cast<std::uint32_t>(b.size());
    b.raw(block);
    b.name("Cara").name("Gamma").pattern(player::blockLength, 90);
    test::writeFile(data, b.bytes());
    test::writeFile(teams, teamIndexBytes());
  }
  Bytes bytes() const { return test::readFile(data); }
  // Lists the offsets that differ from before, counted from the tested block. A change in front of
  // the block would wrap to a huge unsigned number, which matches no expected offset and so still
  // fails the test. A byte rewritten with its old value does not appear.
  std::set<std::size_t> changedOffsets(const Bytes& before) const {
    std::set<std::size_t> out;
    for (const auto at : test::differingOffsets(before, bytes())) out.insert(at - position);
    return out;
  }
};

/// The record offsets of the fields the editor loads: every named field but
/// the ones other operations own.
std::set<std::size_t> editorFieldOffsets() {
  // These fields are named in the layout, but saving a player must leave them alone. Leaving them
  // out here makes a change to one of them fail the comparison.
  const std::set<std::string_view> notEdited{player::capsFixByte.name, player::club.name,
                                             player::addedPlayerZeroByte.name, player::addedPlayerOneByte.name};
  std::set<std::size_t> out;
  for (const auto& f : player::fields) {
    if (notEdited.count(f.name)) continue;
    // end() is one past the last byte, so a two-byte field such as nationality adds both 8 and 9.
    for (std::uint32_t at = f.offset; at < f.end(); ++at) out.insert(at);
  }
  return out;
}

/// Every value changed to another in-range value.
PlayerEditValues allChanged(PlayerEditValues v) {
  // 258 is 0x0102, so both bytes differ from the block's team 7, and the number is still below the
  // 300 teams of the index.
  v[player::nationality] = 258;
  for (const Field& f :
       {player::caps, player::goals, player::birthDay, player::birthMonth, player::currentSkill, player::potentialSkill,
        player::contractDay, player::contractMonth, player::condition, player::domesticBans, player::suspensionDay,
        player::suspensionMonth, player::suspensionYear, player::europeanBans, player::internationalBans})
    *v[f] += 1;
  *v[player::birthYear] += 1;
  *v[player::contractYear] += 1;
  *v[player::wages] += 257;  // both bytes change
  // Cycles through 0, 1 and 2, so a rating is sure to change and stays valid.
  for (auto& r : v.ratings) r = (r + 1) % 3;
  for (const Field& f : player::contractFlags) *v[f] = *v[f] ? 0 : 1;
  *v[player::transferStatus] += 1;
  *v[player::injury] += 1;
  *v[player::periodOut] += 1;
  // Skills have a byte each, so this changes every skill byte.
  for (auto& s : v.skills) s += 1;
  return v;
}

TEST(PlayerEdit, LoadThenSaveWithNoChangeLeavesTheFileByteIdentical) {
  PlayerFixture fx(test::inRangePlayerBlock());
  const Bytes before = fx.bytes();
  // Load fetches the nationality's name from the team index; the player's record holds only the
  // number, here 7.
  const auto values = loadPlayer(fx.data, fx.teams, fx.position);
  EXPECT_EQ(values.nationalityName, "Team 7");
  savePlayer(fx.data, fx.position, values);
  EXPECT_SAME_BYTES(fx.bytes(), before);
}

TEST(PlayerEdit, LoadThenSaveChangesOnlyTheBytesTheFlagAndRatingRulesChange) {
  // A flag counts as set only when it is exactly 1, and a rating pair with both bits set reads as
  // 1. Saving without any edit therefore still changes the four bytes prepared here.
  Bytes block = test::inRangePlayerBlock();
  block[player::winBonus.offset] = 2;                      // not 1: not set, written as 0
  block[player::managerJobRelease.offset] = 255;           // likewise
  block[player::positionRatings0.offset] = 0b11'00'00'00;  // anchor pair both set: reads 1
  block[player::positionRatings2.offset] = 0b1111'11'00;   // centre both set; bits 4..7 kept
  PlayerFixture fx(block);
  const Bytes before = fx.bytes();

  const auto values = loadPlayer(fx.data, fx.teams, fx.position);
  EXPECT_EQ(*values[player::contractFlags[0]], 0);
  EXPECT_EQ(values.ratings[3], 1);  // anchor
  EXPECT_EQ(values.ratings[9], 1);  // centre
  savePlayer(fx.data, fx.position, values);

  Bytes expected = before;
  expected[fx.position + player::winBonus.offset] = 0;
  expected[fx.position + player::managerJobRelease.offset] = 0;
  // Both bits were read as rating 1, which is written as 01, so only the lower bit of the pair
  // stays.
  expected[fx.position + player::positionRatings0.offset] = 0b01'00'00'00;
  expected[fx.position + player::positionRatings2.offset] = 0b1111'01'00;
  EXPECT_SAME_BYTES(fx.bytes(), expected);
}

TEST(PlayerEdit, ValuesTheFieldsCannotHoldAreStoredAsTheNearest) {
  struct Case {
    const char* what;
    std::function<void(PlayerEditValues&)> change;
    std::uint16_t offset;
    std::uint8_t stored;
  };
  // Years are stored as the distance from 1900, so one byte covers 1900 to 2155. Values outside
  // stop at the nearest end instead of wrapping: 1899 would wrap to 255 and 2156 to 0. Period out
  // is stored directly, where 256 would wrap to 0.
  const Case cases[] = {
      {"birth year 1899", [](auto& v) { v[player::birthYear] = 1899; }, player::birthYear.offset, 0},
      {"birth year 0", [](auto& v) { v[player::birthYear] = 0; }, player::birthYear.offset, 0},
      {"birth year 2156", [](auto& v) { v[player::birthYear] = 2156; }, player::birthYear.offset, 255},
      {"birth year 2500", [](auto& v) { v[player::birthYear] = 2500; }, player::birthYear.offset, 255},
      {"birth year 2155", [](auto& v) { v[player::birthYear] = 2155; }, player::birthYear.offset, 255},
      {"contract year 1900", [](auto& v) { v[player::contractYear] = 1900; }, player::contractYear.offset, 0},
      {"contract year 2400", [](auto& v) { v[player::contractYear] = 2400; }, player::contractYear.offset, 255},
      {"contract year 1000", [](auto& v) { v[player::contractYear] = 1000; }, player::contractYear.offset, 0},
      {"period out 256", [](auto& v) { v[player::periodOut] = 256; }, player::periodOut.offset, 255},
      {"period out 2^31-1", [](auto& v) { v[player::periodOut] = 2147483647; }, player::periodOut.offset, 255},
      {"period out -1", [](auto& v) { v[player::periodOut] = -1; }, player::periodOut.offset, 0},
      {"period out 255", [](auto& v) { v[player::periodOut] = 255; }, player::periodOut.offset, 255},
  };
  for (const auto& c : cases) {
    PlayerFixture fx(test::inRangePlayerBlock());
    const Bytes before = fx.bytes();
    auto values = loadPlayer(fx.data, fx.teams, fx.position);
    c.change(values);
    savePlayer(fx.data, fx.position, values);
    Bytes expected = before;
    // One byte is expected to change, as the other values go back just as they were loaded.
    expected[fx.position + c.offset] = c.stored;
    EXPECT_SAME_BYTES(fx.bytes(), expected) << c.what;
  }
}

TEST(PlayerEdit, EachValueMapsToItsOwnBytes) {
  // One value with its setter, its getter and the bytes it occupies. The shared 64-bit type lets
  // fields, flags, skills and ratings run through the same loop.
  struct Row {
    std::string what;
    std::function<void(PlayerEditValues&, std::int64_t)> set;
    std::function<std::int64_t(const PlayerEditValues&)> get;
    std::int64_t value;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> bytes;  // record offset, stored byte
  };
// Builds a Row for a field whose name serves as both label and index. The byte pairs arrive
// through __VA_ARGS__ because braces do not group macro arguments: {71, 0xE8}, {72, 0xFD} counts
// as four of them.
#define FB_INT_ROW(member, value, ...)                                                                                 \
  Row {                                                                                                                \
#member, [](PlayerEditValues & v,                                                                                  \
                std::int64_t x) { v[player::member] = x; }, [](const PlayerEditValues& v)                              \
                                                                 -> std::int64_t { return *v[player::member]; },       \
                                                                                                              value, { \
      __VA_ARGS__                                                                                                      \
    }                                                                                                                  \
  }
  const Bytes base = test::inRangePlayerBlock();
  // The offsets are written out as numbers instead of being taken from the layout, so a field that
  // moves there is noticed. Two-byte values are stored low byte first: 258 gives 0x02 at 8 and
  // 0x01 at 9.
  std::vector<Row> rows{
      {"nationality",
       [](auto& v, auto x) { v[player::nationality] = x; },
       [](const auto& v) -> std::int64_t { return *v[player::nationality]; },
       258,
       {{8, 0x02}, {9, 0x01}}},
      FB_INT_ROW(caps, 201, {10, 201}),
      FB_INT_ROW(goals, 99, {14, 99}),
      FB_INT_ROW(birthDay, 3, {23, 3}),
      FB_INT_ROW(birthMonth, 9, {24, 9}),
      FB_INT_ROW(birthYear, 1999, {25, 99}),
      FB_INT_ROW(currentSkill, 77, {30, 77}),
      FB_INT_ROW(potentialSkill, 78, {32, 78}),
      FB_INT_ROW(wages, 0xFDE8, {71, 0xE8}, {72, 0xFD}),
      FB_INT_ROW(contractDay, 1, {79, 1}),
      FB_INT_ROW(contractMonth, 12, {80, 12}),
      FB_INT_ROW(contractYear, 2003, {81, 103}),
      {"transferStatus",
       [](auto& v, auto x) { v[player::transferStatus] = x; },
       [](const auto& v) -> std::int64_t { return *v[player::transferStatus]; },
       5,
       {{129, 5}}},
      FB_INT_ROW(condition, 55, {168, 55}),
      {"injury",
       [](auto& v, auto x) { v[player::injury] = x; },
       [](const auto& v) -> std::int64_t { return *v[player::injury]; },
       77,
       {{172, 77}}},
      {"periodOut",
       [](auto& v, auto x) { v[player::periodOut] = x; },
       [](const auto& v) { return *v[player::periodOut]; },
       200,
       {{174, 200}}},
      FB_INT_ROW(domesticBans, 9, {181, 9}),
      FB_INT_ROW(suspensionDay, 0, {182, 0}),
      FB_INT_ROW(suspensionMonth, 0, {183, 0}),
      FB_INT_ROW(suspensionYear, 98, {184, 98}),
      FB_INT_ROW(europeanBans, 7, {191, 7}),
      FB_INT_ROW(internationalBans, 8, {201, 8}),
  };
#undef FB_INT_ROW
  for (std::size_t i = 0; i < player::contractFlags.size(); ++i) {
    const auto& f = player::contractFlags[i];
    // Each flag is flipped, so the row changes its byte whichever way the block has it.
    const bool wasSet = base[f.offset] == 1;
    // The index is captured by value because the lambdas run after this loop has ended.
    rows.push_back({std::string(f.name),
                    [i](auto& v, auto x) { v[player::contractFlags[i]] = x != 0 ? 1 : 0; },
                    [i](const auto& v) -> std::int64_t { return *v[player::contractFlags[i]]; },
                    wasSet ? 0 : 1,
                    {{f.offset, static_cast<std::uint8_t>(wasSet ? 0 : 1)}}});
  }
  for (std::size_t i = 0; i < player::skillCount; ++i) {
    // 100 - i gives each skill its own value, from 100 down to 76, so two skills stored in each
    // other's place would be noticed.
    rows.push_back({std::string(player::skills[i].name),
                    [i](auto& v, auto x) { v.skills[i] = static_cast<int>(x); },
                    [i](const auto& v) -> std::int64_t { return v.skills[i]; },
                    100 - static_cast<int>(i),
                    {{static_cast<std::uint16_t>(208 + i), static_cast<std::uint8_t>(100 - i)}}});
  }
  for (std::size_t i = 0; i < player::positionRatingCount; ++i) {
    const auto& slot = player::positionRatingSlots[i];
    // Ratings take two bits each and share the three bytes from 27 on, up to four in a byte.
    const std::uint16_t offset = 27 + slot.byteIndex;
    const int was = player::decodeRating(base[offset], slot.lowBit);
    const int rating = (was + 1) % 3;
    // Only this rating's pair is cleared before the new bits go in, so the other ratings in the
    // byte and the upper half of byte 29 have to survive. For lowBit 2 the mask is 0b00001100.
    const auto pairMask = static_cast<std::uint8_t>(3u << slot.lowBit);
    const auto stored =
        static_cast<std::uint8_t>((base[offset] & ~pairMask) | player::encodeRating(rating, slot.lowBit));
    rows.push_back({std::string(slot.control),
                    [i](auto& v, auto x) { v.ratings[i] = static_cast<int>(x); },
                    [i](const auto& v) -> std::int64_t { return v.ratings[i]; },
                    rating,
                    {{offset, stored}}});
  }
  // Single fields, contract flags, skills and ratings, 67 rows in all. The count catches a dropped
  // row as well as a layout list that has grown.
  ASSERT_EQ(rows.size(), 22u + 10u + 25u + 10u);

  for (const auto& row : rows) {
    // Save: the value lands in exactly its bytes.
    PlayerFixture fx(base);
    const Bytes before = fx.bytes();
    auto values = loadPlayer(fx.data, fx.teams, fx.position);
    row.set(values, row.value);
    savePlayer(fx.data, fx.position, values);
    Bytes expected = before;
    for (const auto& [offset, byte] : row.bytes) expected[fx.position + offset] = byte;
    EXPECT_SAME_BYTES(expected, fx.bytes()) << row.what;
    // If the block already held the row's value, the checks would pass without proving anything;
    // this makes such a row fail.
    EXPECT_NE(expected, before) << row.what << ": the case changes nothing";

    // Load: those bytes read back as the value, and nothing else moves.
    const auto reloaded = loadPlayer(fx.data, fx.teams, fx.position);
    EXPECT_EQ(row.get(reloaded), row.value) << row.what;
    auto expectedValues = values;
    // The name is looked up at load and not saved. After the nationality row it reads "Team 258"
    // while values still holds "Team 7", so it is copied over before the comparison.
    expectedValues.nationalityName = reloaded.nationalityName;
    EXPECT_EQ(reloaded, expectedValues) << row.what;
  }
}

TEST(PlayerEdit, SaveWritesEveryLoadedFieldAndNoOtherByte) {
  PlayerFixture fx(test::inRangePlayerBlock());
  const Bytes before = fx.bytes();
  // With every loaded value altered, the changed offsets show both a field that Save forgets and
  // one that it should not touch.
  savePlayer(fx.data, fx.position, allChanged(loadPlayer(fx.data, fx.teams, fx.position)));
  const auto changed = fx.changedOffsets(before);
  // Byte 29 bits 4..7 stay, but the byte itself is an edited field.
  EXPECT_EQ(changed, editorFieldOffsets());
  // Save overwrites in place, so the file must keep its length.
  EXPECT_EQ(fx.bytes().size(), before.size());
}

TEST(PlayerEdit, SaveWithoutChosenListEntriesLeavesThoseBytes) {
  Bytes block = test::inRangePlayerBlock();
  // These codes have no list entry to choose, and must survive a save in which none was chosen.
  block[player::transferStatus.offset] = 9;  // past the list
  block[player::injury.offset] = 200;
  PlayerFixture fx(block);
  const Bytes before = fx.bytes();
  // allChanged dereferences the optional values, so the resets have to come after it.
  auto values = allChanged(loadPlayer(fx.data, fx.teams, fx.position));
  values[player::nationality].reset();
  values[player::transferStatus].reset();
  values[player::injury].reset();
  savePlayer(fx.data, fx.position, values);
  const auto changed = fx.changedOffsets(before);
  for (const std::size_t untouched : {8, 9, 129, 172}) EXPECT_EQ(changed.count(untouched), 0u) << untouched;
  // Four bytes fewer than a full save: two for nationality and one each for transfer status and
  // injury.
  EXPECT_EQ(changed.size(), editorFieldOffsets().size() - 4);
}

// Save writes in a fixed order; a failing write stops there and what was
// written before stays written.
TEST(PlayerEdit, SaveStopsAtAFailedWriteKeepingTheFieldsBefore) {
  // The expected order with one entry per byte, so a two-byte field counts as two writes and the
  // ratings as three whole bytes. It does not follow the offsets: wages at 71 come after the bans,
  // and the bytes at 30 and 32 come last.
  std::vector<std::size_t> order{8, 9, 10, 14, 23, 24, 25, 27, 28, 29, 79, 80, 81};
  for (std::size_t i = 0; i < player::skillCount; ++i) order.push_back(208 + i);
  for (const std::size_t at : {129, 168, 172, 174, 181, 182, 183, 184, 191, 201, 71, 72}) order.push_back(at);
  for (std::size_t at = 83; at <= 92; ++at) order.push_back(at);
  order.push_back(30);
  order.push_back(32);
  // A forgotten entry would end the loop below early and leave the last writes untested.
  ASSERT_EQ(order.size(), editorFieldOffsets().size());

  for (std::size_t n = 1; n <= order.size(); ++n) {
    PlayerFixture fx(test::inRangePlayerBlock());
    const Bytes before = fx.bytes();
    const auto values = allChanged(loadPlayer(fx.data, fx.teams, fx.position));
    // Set after loading, so the count starts with the first write of the save.
    rt::fault_injection::failNthWrite(static_cast<int>(n));
    try {
      savePlayer(fx.data, fx.position, values);
      // Unlike FAIL, this records the error and goes on, so the fault is still cleared and the
      // remaining rounds run.
      ADD_FAILURE() << "write " << n << " did not fail";
    } catch (const rt::IoError& e) {
      EXPECT_STREQ(e.what(), "Disk full");
    }
    rt::fault_injection::clear();
    // The first n - 1 bytes have reached the file. With n = 3 that is {8, 9}: nationality is
    // complete and caps is untouched. Since allChanged gives each written byte a new value, the
    // changed offsets stand for the writes done.
    EXPECT_EQ(fx.changedOffsets(before), std::set<std::size_t>(order.begin(), order.begin() + (n - 1)))
        << "failing write " << n;
  }
}

TEST(PlayerEdit, ANationalityPastTheTeamIndexFailsTheLoad) {
  // 300 is the first number past the index. 0xFFFF gets no special treatment and fails in the same
  // way.
  for (const std::uint16_t team : {teamCount, std::uint16_t{0xFFFF}}) {
    Bytes block = test::inRangePlayerBlock();
    // Low byte first: 300 is 0x012C, so 0x2C goes to 8 and 0x01 to 9.
    block[8] = team & 0xFF;
    block[9] = team >> 8;
    PlayerFixture fx(block);
    const Bytes before = fx.bytes();
    try {
      loadPlayer(fx.data, fx.teams, fx.position);
      ADD_FAILURE() << "team " << team << " loaded";
    } catch (const rt::IoError& e) {
      EXPECT_STREQ(e.what(), "Read beyond end of file");
    }
    EXPECT_SAME_BYTES(fx.bytes(), before);
  }
  // The other side of the limit: team 299, the last record, still loads.
  Bytes block = test::inRangePlayerBlock();
  block[8] = (teamCount - 1) & 0xFF;
  block[9] = (teamCount - 1) >> 8;
  PlayerFixture fx(block);
  EXPECT_EQ(loadPlayer(fx.data, fx.teams, fx.position).nationalityName, "Team 299");
}

TEST(PlayerEdit, ErrorPaths) {
  struct Case {
    const char* what;
    std::function<void(PlayerFixture&)> act;
    const char* message;
  };
  const Case cases[] = {
      {"load, player file missing",
       [](auto& fx) {
         std::filesystem::remove(fx.data);
         loadPlayer(fx.data, fx.teams, fx.position);
       },
       "File not found"},
      {"load, team index missing",
       [](auto& fx) {
         std::filesystem::remove(fx.teams);
         loadPlayer(fx.data, fx.teams, fx.position);
       },
       "File not found"},
      {"save, player file missing",
       [](auto& fx) {
         std::filesystem::remove(fx.data);
         // Empty values will do, since the missing file is what must be reported. Save must not
         // create the file instead.
         savePlayer(fx.data, fx.position, {});
       },
       "File not found"},
      {"load, record past the end", [](auto& fx) { loadPlayer(fx.data, fx.teams, fx.position + 5000); },
       "Read beyond end of file"},
      {"load, record cut short",
       [](auto& fx) {
         // This leaves 220 bytes of the block, which ends it inside the skills: 208 to 219 are
         // present, 220 is not. Load must throw instead of returning a partly filled result.
         std::filesystem::resize_file(fx.data, fx.position + 220);
         loadPlayer(fx.data, fx.teams, fx.position);
       },
       "Read beyond end of file"},
  };
  for (const auto& c : cases) {
    // The cases delete or shorten files, so each one needs a fixture of its own.
    PlayerFixture fx(test::inRangePlayerBlock());
    try {
      c.act(fx);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const rt::IoError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
  }
}

}  // namespace
}  // namespace fb
