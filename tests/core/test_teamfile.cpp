/*
 * Checks that readSquad finds a team's squad count and entries where the given release keeps them,
 * and returns as many entries as the count says.
 */
#include "savegame/TeamFile.h"
#include "savegame/TeamLayout.h"
#include "support/ByteBuilder.h"
#include "support/TeamFixture.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

using test::Bytes;

TEST(TeamFile, SquadIsReadFromTheReleasesOffsets) {
  struct Case {
    Release release;
    std::uint32_t entries;
    std::uint32_t count;
  };
  // In v2.00 both the entries and the count lie ten bytes further on than in the other two
  // releases.
  const Case cases[] = {{Release::v156, 159, 225}, {Release::v200, 169, 235}, {Release::Italian, 159, 225}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(releaseText(c.release)));
    test::TeamFile file = test::buildTeamFile(c.release, 2);
    const std::uint32_t p = file.positions[1];
    file.put(p + c.count, 1, 3);
    // Two different bytes show a wrong byte order, and 0xFFFE below shows a number read as signed.
    file.put(p + c.entries, 2, 0x0102);
    file.put(p + c.entries + 2, 2, 7);
    file.put(p + c.entries + 4, 2, 0xFFFE);
    file.put(p + c.entries + 6, 2, 0x4444);  // past the count: not part of the squad
    test::TempDir dir;
    test::writeFile(dir.file("tm"), file.bytes);

    EXPECT_EQ(readSquad(dir.file("tm"), p, c.release), (std::vector<std::uint16_t>{0x0102, 7, 0xFFFE}));
  }
}

TEST(TeamFile, EmptySquadReadsNoEntries) {
  test::TeamFile file = test::buildTeamFile(Release::v200, 1);
  // Clears just the count; the entry bytes are left as built and must not be read as players.
  file.set(0, team::squadCountField(Release::v200), 0);
  test::TempDir dir;
  test::writeFile(dir.file("tm"), file.bytes);
  EXPECT_TRUE(readSquad(dir.file("tm"), file.positions[0], Release::v200).empty());
}

}  // namespace
}  // namespace fb
