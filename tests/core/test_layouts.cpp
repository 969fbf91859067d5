/*
 * Checks how player, team and manager records are stored, from the encoding of one field, through
 * finding records of varying length, to the schema tables that place the fields for each release.
 * The tests that need a file write bytes laid out by hand into a fresh temporary directory, open
 * them through ByteFile and compare what comes back with values worked out independently. Records
 * have no fixed start: names of varying length precede each block, so a record is reached by
 * stepping over those before it. The schema tests touch no file and compare offsets, ranges and
 * the verdicts of the table checks.
 */
#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/RecordField.h"
#include "savegame/RecordWalk.h"
#include "savegame/Schema.h"
#include "savegame/TeamLayout.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

using test::ByteBuilder;
using test::Bytes;

// A rating takes two bits, and the lower one wins when both are set, so four bit patterns give
// three ratings. Decoding and encoding are therefore no exact inverses: 0b11 at bit 4 is byte 48,
// decodes to 1 and goes back as 16, not 48.
TEST(PlayerLayout, RatingPairDecodesLowBitFirstAndEncodesOneBit) {
  struct Case {
    std::uint8_t bits;
    int rating;
    std::uint8_t reencoded;
  };
  const Case cases[] = {{0b00, 0, 0b00}, {0b01, 1, 0b01}, {0b10, 2, 0b10}, {0b11, 1, 0b01}};
  for (const auto& c : cases) {
    // One byte holds four such pairs, starting at bits 0, 2, 4 and 6.
    for (std::uint8_t low : {0, 2, 4, 6}) {
      const auto byte = static_cast<std::uint8_t>(c.bits << low);
      EXPECT_EQ(player::decodeRating(byte, low), c.rating) << int(c.bits) << " at " << int(low);
      // The encoder returns only its own pair, already shifted, with the other six bits zero;
      // rating 2 at bit 6 gives 128.
      EXPECT_EQ(player::encodeRating(c.rating, low), c.reencoded << low);
    }
  }
}

TEST(RecordField, EncodingsRoundTripAndWriteOnlyTheirBytes) {
  struct Case {
    Field field;
    std::int64_t value;
    Bytes stored;
  };
  // Multi-byte values are stored low byte first: 16000000 is 0xF42400 and becomes 00 24 F4.
  // Year1900 stores the distance from 1900, so one byte ends at 2155, and ColorCode stores the
  // code plus 127, so 1 becomes 128 and 45 becomes 172.
  const Case cases[] = {
      {{"i32", 1, Encoding::I32}, -256, {0x00, 0xFF, 0xFF, 0xFF}},
      {{"i32", 1, Encoding::I32}, -1000, {0x18, 0xFC, 0xFF, 0xFF}},
      {{"u24", 1, Encoding::U24}, 16000000, {0x00, 0x24, 0xF4}},
      {{"u16", 1, Encoding::U16}, 0x0102, {0x02, 0x01}},
      {{"year", 1, Encoding::Year1900}, 2155, {255}},
      {{"year", 1, Encoding::Year1900}, 1900, {0}},
      {{"colour", 1, Encoding::ColorCode}, 1, {128}},
      {{"colour", 1, Encoding::ColorCode}, 45, {172}},
      {{"flag", 1, Encoding::Flag}, 1, {1}},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    // The filler makes stray writes visible. The widest encoding covers bytes 3 to 6, which leaves
    // guard bytes on both sides, so a U24 written as four bytes would spoil byte 6.
    const Bytes before(8, 0xEE);
    test::writeFile(dir.file("f"), before);
    {
      // The inner block ends the ByteFile's life before the bytes are read back, so the comparison
      // below sees the file after it has been closed.
      rt::ByteFile file(dir.file("f"), rt::ByteFile::Mode::ReadWrite);
      writeField(file, 2, c.field, c.value);  // record position 2: bytes from 3 on
      EXPECT_EQ(readField(file, 2, c.field), c.value) << c.value;
    }
    Bytes expected = before;
    std::copy(c.stored.begin(), c.stored.end(), expected.begin() + 3);
    EXPECT_SAME_BYTES(test::readFile(dir.file("f")), expected) << c.value;
  }
}

TEST(RecordField, FlagReadsSetOnlyForOneAndColourBelowOneHasNoEntry) {
  test::TempDir dir;
  test::writeFile(dir.file("f"), {2, 127});
  rt::ByteFile file(dir.file("f"), rt::ByteFile::Mode::Read);
  EXPECT_EQ(readField(file, 0, {"flag", 0, Encoding::Flag}), 0);
  // Byte 127 lies one below the stored form of colour 1, so it decodes to 0, a code for which
  // hasShirtColor answers no.
  EXPECT_EQ(readField(file, 0, {"colour", 1, Encoding::ColorCode}), 0);
  EXPECT_FALSE(team::hasShirtColor(0));
}

// The walk reports the position of the byte just before a block, not of the block itself. That is
// why a field at offset 1 is the first byte after the reported position.
TEST(RecordWalk, TeamWalkFindsTheByteBeforeEachBlockInEveryRelease) {
  for (const Release release : {Release::v156, Release::v200, Release::Italian}) {
    const auto block = team::teamBlockLength(release);
    ByteBuilder b;
    b.u16(2);
    b.name("Alpha").name("a").name("").name("xy");
    // The last name ends with its skipped byte, so the byte before the block is the last one built
    // so far. Two of the names are empty, which still take up bytes that the walk must step over.
    const std::uint32_t first = static_cast<std::uint32_t>(b.size() - 1);
    b.pattern(block);
    b.name("Beta").name("").name("").name("");
    const std::uint32_t second = static_cast<std::uint32_t>(b.size() - 1);  // the skipped byte
    b.pattern(block, 9);
    test::TempDir dir;
    test::writeFile(dir.file("tm"), b.bytes());
    rt::ByteFile file(dir.file("tm"), rt::ByteFile::Mode::Read);
    NoProgress progress;
    std::vector<std::uint32_t> positions;
    // The callback's second argument is the position; the first is ignored here.
    walkTeamRecords(file, release, progress, [&](std::uint32_t, std::uint32_t p) { positions.push_back(p); });
    EXPECT_EQ(positions, (std::vector<std::uint32_t>{first, second})) << releaseText(release);
  }
}

TEST(RecordWalk, CursorHandsBackEveryRecordWholeWhereverTheReadAheadEnds) {
  // Teams with names of every length from 0 to 255: far over two read-ahead
  // windows, so that records lie in the window, across its end, and at the
  // end of the file.
  const Release release = Release::Italian;
  const auto block = team::teamBlockLength(release);
  constexpr std::uint16_t count = 400;
  ByteBuilder b;
  b.u16(count);
  std::vector<std::string> names;
  for (std::uint32_t i = 0; i < count; ++i) {
    // 37 and 256 share no factor, so 256 consecutive records give every length from 0 to 255 once,
    // in scattered order: 0, 37, 74 and so on, with record 7 wrapping to 3.
    names.push_back(std::string((i * 37) % 256, static_cast<char>('a' + i % 26)));
    // The record number, cut to a byte, serves as the skipped byte and as the pattern's seed, so
    // record 300 carries 44. Neighbouring records thus differ, and a block taken from the wrong
    // one shows up.
    b.name(names.back(), static_cast<std::uint8_t>(i)).name("").name("x").name(i % 2 ? "yz" : "");
    b.pattern(block, static_cast<std::uint8_t>(i));
  }
  // Guards the premise of the test: with a larger read-ahead the records might no longer cross its
  // end. The blocks alone come to 400 times 807, or 322800 bytes.
  ASSERT_GT(b.size(), 2 * rt::ByteFile::readAheadLength);
  test::TempDir dir;
  test::writeFile(dir.file("tm"), b.bytes());
  rt::ByteFile file(dir.file("tm"), rt::ByteFile::Mode::Read);
  RecordCursor cursor(file, team::schema.framing, release);
  ASSERT_EQ(cursor.count(), count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const RecordCursor::Record record = cursor.next();
    const auto first = RecordCursor::namePart(record, 0);
    EXPECT_EQ(std::string(first.text.begin(), first.text.end()), names[i]) << i;
    EXPECT_EQ(first.skipped, static_cast<std::uint8_t>(i));
    // The fourth name is found only if the lengths of the three before it were stepped over
    // correctly.
    EXPECT_EQ(RecordCursor::namePart(record, 3).text.size(), i % 2 ? 2u : 0u) << i;
    ByteBuilder expected;
    expected.pattern(block, static_cast<std::uint8_t>(i));
    // Has to stop the test on a mismatch, because std::equal below takes its length from the
    // expected bytes alone and would run past a shorter block.
    ASSERT_EQ(record.bytes.size() - record.blockStart, block);
    EXPECT_TRUE(std::equal(expected.bytes().begin(), expected.bytes().end(), record.bytes.begin() + record.blockStart))
        << "block of record " << i;
  }
}

// The header promises two records, but the second block has just 10 bytes. The cursor can still be
// built and hands out the first record; the error comes when the incomplete one is asked for.
TEST(RecordWalk, CursorRefusesARecordTheFileEndsInside) {
  ByteBuilder b;
  b.u16(2);
  b.name("Ann").name("Lee").pattern(manager::blockLength(Release::v200));
  b.name("Bo").name("Cut").pattern(10);
  test::TempDir dir;
  test::writeFile(dir.file("mg"), b.bytes());
  rt::ByteFile file(dir.file("mg"), rt::ByteFile::Mode::Read);
  RecordCursor cursor(file, manager::schema.framing, Release::v200);
  // Stays outside the try, so that an error on the complete record fails the test instead of
  // passing for the expected one.
  cursor.next();
  try {
    cursor.next();
    FAIL() << "a record cut short was read";
  } catch (const rt::IoError& error) {
    EXPECT_STREQ(error.what(), "Read beyond end of file");
  }
}

// ---------------------------------------------------------------------------
// The record schemas

/// A small well-formed table for the checks' cases to spoil one line of.
constexpr RecordFraming twoPartFraming{{}, {10, 12, 8}, 0, 2};

TEST(Schema, ChecksRefuseATableThatPutsAFieldWhereItCannotBe) {
  using enum Access;
  struct Case {
    const char* what;
    std::array<SchemaField, 2> fields;
    // Verdict of the check on placement: fields may neither overlap nor leave the block, in any
    // release.
    bool inOrder;
    // Verdict of the check on each field's description and on names being unique, which does not
    // look at placement.
    bool wellFormed;
  };
  // Each spoiled table fails exactly one of the two checks, which shows that they are independent.
  // Several faults appear only in the third release, whose block has 8 bytes: a U16 at 7 needs
  // bytes 7 and 8, and four U16 from 2 on reach byte 9, yet both fit into blocks of 10 and 12.
  const Case cases[] = {
      {"two fields in order",
       {{{.name = "a", .offset = at(0), .encoding = Encoding::U16, .help = "a"},
         {.name = "b", .offset = at(2), .encoding = Encoding::U8, .help = "b"}}},
       true,
       true},
      {"a field that says nothing of what it means",
       {{{.name = "a", .offset = at(0), .encoding = Encoding::U16, .help = "a"},
         {.name = "b", .offset = at(2), .encoding = Encoding::U8}}},
       true,
       false},
      {"overlapping by one byte",
       {{{.name = "a", .offset = at(0), .encoding = Encoding::U16, .help = "x"},
         {.name = "b", .offset = at(1), .encoding = Encoding::U8, .help = "x"}}},
       false,
       true},
      {"past the end of the smallest release's block only",
       {{{.name = "a", .offset = at(0), .encoding = Encoding::U8, .help = "x"},
         {.name = "b", .offset = {7, 7, 7}, .encoding = Encoding::U16, .help = "x"}}},
       false,
       true},
      {"moved in one release onto the field before it",
       {{{.name = "a", .offset = at(2), .encoding = Encoding::U16, .help = "x"},
         {.name = "b", .offset = {4, 4, 3}, .encoding = Encoding::U8, .help = "x"}}},
       false,
       true},
      {"an array reaching past the block",
       {{{.name = "a", .offset = at(0), .encoding = Encoding::U8, .help = "x"},
         {.name = "b", .offset = at(2), .encoding = Encoding::U16, .count = 4, .help = "x"}}},
       false,
       true},
      {"the same name twice",
       {{{.name = "a", .offset = at(0), .encoding = Encoding::U8, .help = "x"},
         {.name = "a", .offset = at(1), .encoding = Encoding::U8, .help = "x"}}},
       true,
       false},
      {"a list without its texts",
       {{{.name = "a", .offset = at(0), .encoding = Encoding::U8, .kind = FieldKind::List, .help = "x"},
         {.name = "b", .offset = at(1), .encoding = Encoding::U8, .help = "x"}}},
       true,
       false},
      {"read-only without saying what changes it",
       {{{.name = "a", .offset = at(0), .encoding = Encoding::U8, .access = ReadOnly, .help = "x"},
         {.name = "b", .offset = at(1), .encoding = Encoding::U8, .help = "x"}}},
       true,
       false},
      {"a reference that is not 16 bits",
       {{{.name = "a", .offset = at(0), .encoding = Encoding::U8, .kind = FieldKind::TeamRef, .help = "x"},
         {.name = "b", .offset = at(1), .encoding = Encoding::U8, .help = "x"}}},
       true,
       false},
      {"a script range wider than the bytes",
       {{{.name = "a", .offset = at(0), .encoding = Encoding::U8, .scripts = ValueRange{0, 256}, .help = "x"},
         {.name = "b", .offset = at(1), .encoding = Encoding::U8, .help = "x"}}},
       true,
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(schemaFieldsInOrder(c.fields, twoPartFraming), c.inOrder) << c.what;
    EXPECT_EQ(schemaFieldsWellFormed(c.fields), c.wellFormed) << c.what;
  }
}

TEST(Schema, ScriptRangeIsTheWindowsNarrowedToTheBytesUnlessTheSchemaSaysOtherwise) {
  struct Case {
    const SchemaField& field;
    ValueRange scripts;
  };
  // Without a range of its own in the schema, a field gets the overlap of the window's limits and
  // what its bytes can hold: 0 to 2500 and 1900 to 2155 leave 1900 to 2155.
  const Case cases[] = {
      {fieldNamed(player::schemaFields, "birthYear"), {1900, 2155}},  // spin edit 0..2500, one year byte
      {fieldNamed(player::schemaFields, "periodOut"), {0, 255}},      // a spin edit without limit
      {fieldNamed(player::schemaFields, "wages"), {0, 65000}},        // below the window: Player add writes 0
      {fieldNamed(player::schemaFields, "winBonus"), {0, 1}},         // a check box
      {fieldNamed(team::schemaFields, "homeColor1"), {1, 45}},        // the codes the swatches step over too
      {fieldNamed(team::schemaFields, "startingBalance"), {INT32_MIN, INT32_MAX}},
      {fieldNamed(manager::schemaFields, "yearsAsManager"), {0, 255}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.field.scriptRange().min, c.scripts.min) << c.field.name;
    EXPECT_EQ(c.field.scriptRange().max, c.scripts.max) << c.field.name;
  }
}

TEST(Schema, FieldsThatMoveWithTheReleaseSitWhereEachReleaseKeepsThem) {
  struct Case {
    std::string_view name;
    std::uint16_t v156, v200, italian;
  };
  const Case cases[] = {{"manager", 26, 26, 24}, {"squad", 159, 169, 159}, {"squadCount", 225, 235, 225}};
  for (const Case& c : cases) {
    const SchemaField* found = findField(team::schemaFields, c.name);
    // Must end the test when the name is unknown, since the pointer is dereferenced next.
    ASSERT_NE(found, nullptr) << c.name;
    const SchemaField& field = *found;
    EXPECT_EQ(field.field(Release::v156).offset, c.v156) << c.name;
    EXPECT_EQ(field.field(Release::v200).offset, c.v200) << c.name;
    EXPECT_EQ(field.field(Release::Italian).offset, c.italian) << c.name;
  }
  // Entries count from 0 and lie two bytes apart, so entry 32 starts at 233, just ahead of
  // squadCount at 235.
  EXPECT_EQ(team::squadEntryField(Release::v200, 32).offset, 169 + 64);
  EXPECT_EQ(team::teamBlockLength(Release::Italian), 807u);
  EXPECT_EQ(manager::blockLength(Release::Italian), 38u);
}

}  // namespace
}  // namespace fb
