#include "runtime/ByteFile.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/RecordField.h"
#include "savegame/RecordWalk.h"
#include "savegame/TeamLayout.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

using test::ByteBuilder;
using test::Bytes;

TEST(PlayerLayout, RatingPairDecodesLowBitFirstAndEncodesOneBit) {
  struct Case { std::uint8_t bits; int rating; std::uint8_t reencoded; };
  const Case cases[] = {{0b00, 0, 0b00}, {0b01, 1, 0b01}, {0b10, 2, 0b10}, {0b11, 1, 0b01}};
  for (const auto& c : cases) {
    for (std::uint8_t low : {0, 2, 4, 6}) {
      const auto byte = static_cast<std::uint8_t>(c.bits << low);
      EXPECT_EQ(player::decodeRating(byte, low), c.rating) << int(c.bits) << " at " << int(low);
      EXPECT_EQ(player::encodeRating(c.rating, low), c.reencoded << low);
    }
  }
}

TEST(RecordField, EncodingsRoundTripAndWriteOnlyTheirBytes) {
  struct Case { Field field; std::int64_t value; Bytes stored; };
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
    const Bytes before(8, 0xEE);
    test::writeFile(dir.file("f"), before);
    {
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
  EXPECT_EQ(readField(file, 0, {"colour", 1, Encoding::ColorCode}), 0);
  EXPECT_FALSE(team::hasShirtColor(0));
}

TEST(RecordWalk, TeamWalkFindsTheByteBeforeEachBlockInEveryRelease) {
  for (const Release release : {Release::v156, Release::v200, Release::Italian}) {
    const auto block = team::teamBlockLength(release);
    ByteBuilder b;
    b.u16(2);
    b.name("Alpha").name("a").name("").name("xy");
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
    walkTeamRecords(file, release, progress, [&](std::uint32_t, std::uint32_t p) { positions.push_back(p); });
    EXPECT_EQ(positions, (std::vector<std::uint32_t>{first, second})) << releaseText(release);
  }
}

}  // namespace
}  // namespace fb
