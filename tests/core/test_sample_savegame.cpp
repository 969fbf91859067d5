// The sample savegame generator: consistent links, editor-range values, names
// that exercise the index rules, the same bytes for the same seed.

#include "editors/EditorRanges.h"
#include "editors/ManagerEdit.h"
#include "editors/PlayerEdit.h"
#include "editors/TeamEdit.h"
#include "runtime/ByteFile.h"
#include "savegame/FileSet.h"
#include "savegame/GeneralDataLayout.h"
#include "savegame/IndexFiles.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/TeamLayout.h"
#include "sample/SampleSavegame.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

namespace fb {
namespace {

using rt::ByteFile;
using sample::SampleOptions;

// Generates sample savegames in temporary folders and checks them from outside, by reading the
// written files back. In the per-release tests the index files are built from the data files
// first, because records are then located through the positions the indexes hold. Teams, players
// and managers are cross-checked by record number, and a second pass loads and saves each record
// through the editor functions and compares whole files. The remaining tests cover name lengths,
// dependence on the seed, fixed fingerprints of a small sample, and the counts the generator
// refuses or accepts.
constexpr Release allReleases[] = {Release::v156, Release::v200, Release::Italian};

/// Every field of @p layout that an editor control shows holds a value the
/// control offers and the field can hold (the editors' own range table), so
/// Load puts it into its control unclamped.
template <class Fields>
void expectInEditorRanges(ByteFile& file, std::uint32_t position, const Fields& layout,
                          std::span<const FieldControlRange> table, std::uint32_t record) {
  for (const Field& field : layout) {
    const auto control = controlRange(table, field.name);
    // Fields and controls are matched by name, so a field renamed in its layout needs the same new
    // name in the range table, or it is passed over here without a check.
    if (!control) continue;
    const std::int64_t value = readField(file, position, field);
    EXPECT_TRUE(settableRange(field, *control).contains(value))
        << field.name << " of record " << record << " is " << value;
  }
}

/// Every name part of @p count records (each @p parts name parts and a block
/// of @p blockLength) has a skipped byte that is not 0.
void expectSkippedBytesNonZero(const std::string& path, int parts, std::uint32_t blockLength) {
  // Walks the file without an index: a 16-bit record count, then for each record its name parts
  // (length byte, skipped byte, that many characters) and the fixed block. Each step relies on the
  // one before, so a wrong part count or block length shifts all later reads.
  ByteFile file(path, ByteFile::Mode::Read);
  const std::uint16_t count = file.readU16();
  for (std::uint32_t r = 0; r < count; ++r) {
    for (int part = 0; part < parts; ++part) {
      const std::uint8_t length = file.readU8();
      // A fatal assertion in a helper ends only the helper; the calling test goes on with its next
      // line.
      ASSERT_NE(file.readU8(), 0) << path << " record " << r << " part " << part;
      file.skip(length);
    }
    file.skip(blockLength);
  }
  // Catches a block length that is off even where the shifted bytes happened to be non-zero.
  EXPECT_EQ(file.position(), file.size()) << "the records fill the file exactly";
}

// Carries only the release as its parameter; each TEST_P on it runs once for each entry of
// allReleases.
class SampleSavegame : public testing::TestWithParam<Release> {};

// Reads teams first and keeps their flags, managers and squads in memory, since the player and
// manager loops compare against them. Link values are range-checked with ASSERT before they index
// a vector, so a bad link ends the test instead of reading out of bounds.
TEST_P(SampleSavegame, LinksAgreeValuesFitTheEditorsAndIndexesBuild) {
  const Release release = GetParam();
  test::TempDir dir;
  SampleOptions options;
  options.release = release;
  options.slot = 4;
  options.players = 3000;
  options.teams = 600;
  options.managers = 500;
  sample::writeSampleSavegame(dir.path().string(), options);
  // The slot given here must be the one in the options, because it selects the file names to open.
  const SavegameFiles files = savegameFiles(dir.path().string(), 4);

  NoProgress none;
  buildPlayerIndex(files.playerDataPath, files.playerIndexPath, none);
  buildManagerIndex(files.managerDataPath, files.managerIndexPath, release, none);
  buildTeamIndex(files.teamDataPath, files.teamIndexPath, release, none);
  // The loops below ask the indexes for as many records as the options name, so a count that
  // differs has to stop the test here.
  ASSERT_EQ(indexRecordCount(files.playerIndexPath, IndexKind::Player), options.players);
  ASSERT_EQ(indexRecordCount(files.teamIndexPath, IndexKind::Team), options.teams);
  ASSERT_EQ(indexRecordCount(files.managerIndexPath, IndexKind::Manager), options.managers);

  expectSkippedBytesNonZero(files.playerDataPath, 2, player::blockLength);
  expectSkippedBytesNonZero(files.managerDataPath, 2, manager::blockLength(release));
  expectSkippedBytesNonZero(files.teamDataPath, 4, team::teamBlockLength(release));

  // Teams: flags, names, squads, managers.
  ByteFile teams(files.teamDataPath, ByteFile::Mode::Read);
  std::vector<TeamIndexRecord> teamIndex;
  std::set<std::string> foldedNames;
  std::vector<std::uint16_t> teamManager(options.teams);
  std::vector<std::vector<std::uint16_t>> squads(options.teams);
  for (std::uint32_t k = 0; k < options.teams; ++k) {
    teamIndex.push_back(readTeamIndexRecord(files.teamIndexPath, k));
    const auto& t = teamIndex.back();
    EXPECT_EQ(t.nationFlag != 0, sample::isNationalTeam(k)) << k;
    std::string folded = t.name;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // accented characters would give where char is signed. Folding makes names that differ only in
    // the case of their letters count as the same.
    for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(foldedNames.insert(folded).second) << "team name twice: " << t.name;
    expectInEditorRanges(teams, t.recordPosition, team::commonFields, editor_ranges::team, k);
    EXPECT_LE(readField(teams, t.recordPosition, team::seaters),
              readField(teams, t.recordPosition, team::stadiumCapacity));
    teamManager[k] = static_cast<std::uint16_t>(readField(teams, t.recordPosition, team::managerField(release)));
    const auto count = readField(teams, t.recordPosition, team::squadCountField(release));
    // Bounds the count before it is used to pick squad entry fields: entry numbers run from 0 to
    // 32 at most.
    ASSERT_LE(count, 33);
    for (std::int64_t i = 0; i < count; ++i) {
      const auto p = readField(teams, t.recordPosition, team::squadEntryField(release, static_cast<std::size_t>(i)));
      ASSERT_LT(p, options.players) << "team " << k;
      squads[k].push_back(static_cast<std::uint16_t>(p));
    }
  }
  // The loop above compares the stored flags with isNationalTeam itself; these two fixed answers
  // also pin down that function, so both sides cannot drift together unnoticed at these records.
  EXPECT_TRUE(sample::isNationalTeam(568));
  EXPECT_FALSE(sample::isNationalTeam(230));

  // Players: nationality a national team, club a club whose squad lists him.
  ByteFile players(files.playerDataPath, ByteFile::Mode::Read);
  int cutNames = 0, accentedNames = 0, inClubSquads = 0;
  for (std::uint32_t p = 0; p < options.players; ++p) {
    const PlayerIndexRecord r = readPlayerIndexRecord(files.playerIndexPath, p);
    const std::uint32_t at = r.recordPosition;
    const auto nation = readField(players, at, player::nationality);
    ASSERT_LT(nation, options.teams);
    EXPECT_NE(teamIndex[static_cast<std::size_t>(nation)].nationFlag, 0) << "player " << p;
    const auto club = readField(players, at, player::club);
    ASSERT_LT(club, options.teams);
    EXPECT_EQ(teamIndex[static_cast<std::size_t>(club)].nationFlag, 0) << "player " << p;
    const auto& squad = squads[static_cast<std::size_t>(club)];
    // Adds 1 only if the player stands exactly once in the squad of the club he names. One player
    // missing or listed twice there makes the total 2999 instead of 3000, and the comparison after
    // the loop fails.
    inClubSquads += std::count(squad.begin(), squad.end(), p) == 1;
    expectInEditorRanges(players, at, player::fixedFields, editor_ranges::player, p);
    // The skills share one range under a single name and are reached through skillField, so they
    // get their own loop beside the fixed fields.
    const ValueRange skillRange = *controlRange(editor_ranges::player, "skills");
    for (std::size_t i = 0; i < player::skillCount; ++i) {
      const auto skill = readField(players, at, player::skillField(i));
      EXPECT_TRUE(skill >= skillRange.min && skill <= skillRange.max) << "skill " << i << " of player " << p;
    }
    for (const Field& flag : player::contractFlags) {
      // Builds a field with the same offset but a plain byte encoding, so that the whole stored
      // byte is checked, whatever encoding the flag itself declares.
      const auto stored = readField(players, at, Field{flag.name, flag.offset, Encoding::U8});
      EXPECT_TRUE(stored == 0 || stored == 1) << flag.name;
    }
    // Joins three bytes, lowest first, into one 24-bit number; the shifts bind tighter than the
    // ORs. The ten pairs take bits 0 to 19: pair 9 is shifted by 18 and so lies in bits 2 and 3 of
    // the third byte. A pair may be 0, 1 or 2, while 3 means both bits are set.
    const auto ratings = readField(players, at, player::positionRatings0) |
                         readField(players, at, player::positionRatings1) << 8 |
                         readField(players, at, player::positionRatings2) << 16;
    for (int pair = 0; pair < 10; ++pair) EXPECT_NE((ratings >> (2 * pair)) & 3, 3) << "a pair with both bits";
    EXPECT_EQ(readField(players, at, player::positionRatings2) & player::unusedRatingBitsOfLastByte, 0);
    // Counts names that fill the whole index field; the check after the loop makes sure the sample
    // has some, so that this length limit is exercised.
    cutNames += r.name.size() == indexNameLength;
    accentedNames +=
        std::any_of(r.name.begin(), r.name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  }
  EXPECT_EQ(inClubSquads, static_cast<int>(options.players)) << "every player stands in his club's squad";
  EXPECT_GT(cutNames, 0);
  EXPECT_GT(accentedNames, 0);

  // Managers: club and national team link back, and the reverse.
  ByteFile managers(files.managerDataPath, ByteFile::Mode::Read);
  // Rebuilt from the managers' side alone, while teamManager came from the teams' side. Teams that
  // no manager names keep team::none.
  std::vector<std::uint16_t> ledBy(options.teams, team::none);
  int emptyManagerFirstNames = 0;
  for (std::uint32_t m = 0; m < options.managers; ++m) {
    const ManagerIndexRecord r = readManagerIndexRecord(files.managerIndexPath, m);
    // A leading space in the index name marks an empty first name, as the space between the two
    // parts then comes first.
    emptyManagerFirstNames += r.name.front() == ' ';
    const auto nation = readField(managers, r.recordPosition, manager::nationality);
    ASSERT_LT(nation, options.teams);
    EXPECT_NE(teamIndex[static_cast<std::size_t>(nation)].nationFlag, 0);
    const auto club = readField(managers, r.recordPosition, manager::club);
    const auto national = readField(managers, r.recordPosition, manager::nationalTeam);
    if (club != team::none) {
      ASSERT_LT(club, options.teams);
      EXPECT_EQ(teamIndex[static_cast<std::size_t>(club)].nationFlag, 0);
      EXPECT_EQ(teamManager[static_cast<std::size_t>(club)], m);
      ledBy[static_cast<std::size_t>(club)] = static_cast<std::uint16_t>(m);
    }
    if (national != team::none) {
      ASSERT_LT(national, options.teams);
      EXPECT_NE(club, national);
      EXPECT_NE(teamIndex[static_cast<std::size_t>(national)].nationFlag, 0);
      EXPECT_EQ(teamManager[static_cast<std::size_t>(national)], m);
      ledBy[static_cast<std::size_t>(national)] = static_cast<std::uint16_t>(m);
    }
    expectInEditorRanges(managers, r.recordPosition, manager::fields, editor_ranges::manager, m);
  }
  // Closes the reverse direction, which the checks in the loop cannot see. If team 7 stored
  // manager 12 but no manager named team 7, ledBy[7] would still be team::none and differ from 12.
  EXPECT_EQ(ledBy, teamManager) << "a team's manager leads it, and no one else does";
  EXPECT_GT(emptyManagerFirstNames, 0);
  EXPECT_GT(std::count(teamManager.begin(), teamManager.end(), team::none), 0);

  // The general data file: the date in bytes 3..5.
  ByteFile general(files.generalDataPath, ByteFile::Mode::Read);
  EXPECT_EQ(general.size(), 64u);
  EXPECT_EQ(readField(general, 0, general::day), sample::sampleDay);
  EXPECT_EQ(readField(general, 0, general::month), sample::sampleMonth);
  EXPECT_EQ(readField(general, 0, general::year), sample::sampleYear);
}

// Every value goes from file to editor values and straight back, so a field that is decoded and
// encoded differently, or clamped on the way, shows up as a changed byte.
TEST_P(SampleSavegame, LoadingAndSavingEveryRecordInTheEditorsChangesNoByte) {
  const Release release = GetParam();
  test::TempDir dir;
  SampleOptions options;
  options.release = release;
  options.players = 800;
  options.teams = 600;
  options.managers = 300;
  sample::writeSampleSavegame(dir.path().string(), options);
  const SavegameFiles files = savegameFiles(dir.path().string(), 1);
  NoProgress none;
  buildPlayerIndex(files.playerDataPath, files.playerIndexPath, none);
  buildManagerIndex(files.managerDataPath, files.managerIndexPath, release, none);
  buildTeamIndex(files.teamDataPath, files.teamIndexPath, release, none);
  // The copies are taken after the indexes are built and before the first save, and are compared
  // only after all three loops, so a save that touched another kind's data file would show too.
  const test::Bytes playersBefore = test::readFile(files.playerDataPath);
  const test::Bytes teamsBefore = test::readFile(files.teamDataPath);
  const test::Bytes managersBefore = test::readFile(files.managerDataPath);

  for (std::uint32_t p = 0; p < options.players; ++p) {
    const std::uint32_t at = readPlayerIndexRecord(files.playerIndexPath, p).recordPosition;
    const PlayerEditValues values = loadPlayer(files.playerDataPath, files.teamIndexPath, at);
    ASSERT_TRUE(values[player::nationality].has_value());
    savePlayer(files.playerDataPath, at, values);
  }
  for (std::uint32_t k = 0; k < options.teams; ++k) {
    const std::uint32_t at = readTeamIndexRecord(files.teamIndexPath, k).recordPosition;
    saveTeam(files.teamDataPath, at, release, loadTeam(files.teamDataPath, at, release));
  }
  const ManagerFiles managerFiles{files.managerDataPath, files.managerIndexPath, files.teamDataPath,
                                  files.teamIndexPath, release};
  std::vector<std::string> said;
  const MessageSink say = [&](const std::string& text) { said.push_back(text); };
  for (std::uint16_t m = 0; m < options.managers; ++m) {
    const ManagerEditValues shown = loadManager(managerFiles, m);
    // Describes a choice nobody changed: the first and second pair are equal. Stored team 12 gives
    // {12, 12, 12, 12}; the stored value 0xFFFF, no team, gives position -1 and keeps 0xFFFF as
    // the team. The optional must hold a value, as it is dereferenced unchecked.
    const auto unchanged = [](std::optional<std::int64_t> stored) {
      const auto team = static_cast<std::uint16_t>(*stored);
      const int position = team == 0xFFFF ? -1 : team;
      return TeamChoice{position, team, position, team};
    };
    ManagerEdits edits;
    edits.values = shown;
    edits.club = unchanged(shown[manager::club]);
    edits.nationalTeam = unchanged(shown[manager::nationalTeam]);
    ASSERT_TRUE(saveManager(managerFiles, m, m, edits, say));
  }

  EXPECT_SAME_BYTES(playersBefore, test::readFile(files.playerDataPath));
  EXPECT_SAME_BYTES(teamsBefore, test::readFile(files.teamDataPath));
  EXPECT_SAME_BYTES(managersBefore, test::readFile(files.managerDataPath));
}

// GoogleTest needs distinct suffixes of letters, digits and underscores. Any release other than
// the first two is named "Italian" here, so a further entry in allReleases needs a branch of its
// own.
INSTANTIATE_TEST_SUITE_P(EveryRelease, SampleSavegame, testing::ValuesIn(allReleases), [](const auto& info) {
  return std::string(info.param == Release::v156 ? "v156" : info.param == Release::v200 ? "v200" : "Italian");
});

TEST(SampleSavegameNames, SomeEmptyFirstNamesAndLongNames) {
  test::TempDir dir;
  SampleOptions options;
  options.players = 2000;
  sample::writeSampleSavegame(dir.path().string(), options);
  const SavegameFiles files = savegameFiles(dir.path().string(), 1);
  ByteFile data(files.playerDataPath, ByteFile::Mode::Read);
  const std::uint16_t count = data.readU16();
  int emptyFirst = 0, longFull = 0;
  for (std::uint32_t p = 0; p < count; ++p) {
    const std::uint8_t first = data.readU8();
    // The 1 stands for the skipped byte between the length and the characters.
    data.skip(1 + first);
    const std::uint8_t second = data.readU8();
    // Passes the second name's skipped byte, its characters and the fixed block in one step,
    // landing on the next record's first length byte.
    data.skip(1 + second + player::blockLength);
    emptyFirst += first == 0;
    // The full name is both parts with one space between. Lengths 12 and 18 give 31 and count; 12
    // and 17 give 30 and do not. The bytes are promoted to int, so the sum cannot wrap.
    longFull += first + 1 + second > 30;
  }
  EXPECT_GT(emptyFirst, 0);
  EXPECT_GT(longFull, 0);
}

TEST(SampleSavegameOptions, SameSeedSameBytesOtherSeedOtherBytes) {
  test::TempDir a, b, c;
  SampleOptions options;
  options.players = 500;
  options.release = Release::Italian;
  sample::writeSampleSavegame(a.path().string(), options);
  sample::writeSampleSavegame(b.path().string(), options);
  options.seed = 2;
  sample::writeSampleSavegame(c.path().string(), options);
  // Each of the four files has to depend on the seed, including the small general data file.
  for (const char* name : {"pldata1.svg", "tmdata1.svg", "mgdata1.svg", "gndata1.svg"}) {
    EXPECT_SAME_BYTES(test::readFile(a.path() / name), test::readFile(b.path() / name)) << name;
    EXPECT_NE(test::readFile(a.path() / name), test::readFile(c.path() / name)) << name;
  }
}

/// FNV-1a, 64 bits: a fingerprint of a file's bytes.
std::uint64_t fingerprint(const test::Bytes& bytes) {
  // Starts from the standard offset basis, which is also the result for an empty file. XOR comes
  // before the multiplication, and the product wraps modulo 2^64 by the rules of unsigned
  // arithmetic; changing either constant or the order would invalidate all the stored
  // fingerprints.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001b3ull;
  return hash;
}

// The benchmarks, the screenshots and the tests that compare outputs across
// versions all rest on the sample's bytes: a change of how it writes its
// fields must not move one.
TEST(SampleSavegameOptions, TheBytesOfASmallSampleStayAsTheyWere) {
  struct Case {
    Release release;
    const char* file;
    std::uint64_t fingerprint;
  };
  // The player file has the same fingerprint in all three releases, so its bytes must not come to
  // depend on the release. The other three files differ from release to release.
  const Case cases[] = {
      {Release::v156, "pldata1.svg", 0xb6b0a6673f89e1ca},    {Release::v156, "tmdata1.svg", 0xec293cb1e677a6c7},
      {Release::v156, "mgdata1.svg", 0x90370a68d14a0b78},    {Release::v156, "gndata1.svg", 0xbca33de2bc507431},
      {Release::v200, "pldata1.svg", 0xb6b0a6673f89e1ca},    {Release::v200, "tmdata1.svg", 0x05df85eac4e059d9},
      {Release::v200, "mgdata1.svg", 0xc48cbe3675469258},    {Release::v200, "gndata1.svg", 0xe73718610d20477f},
      {Release::Italian, "pldata1.svg", 0xb6b0a6673f89e1ca}, {Release::Italian, "tmdata1.svg", 0x173bc6f416a873e0},
      {Release::Italian, "mgdata1.svg", 0x20c5950ea04f8f6a}, {Release::Italian, "gndata1.svg", 0x231c9f0afb97cd6d},
  };
  for (const Release release : allReleases) {
    test::TempDir dir;
    SampleOptions options;
    options.release = release;
    // The fingerprints belong to exactly these counts and this seed. Options not set here keep
    // their defaults, so a changed default that reaches the bytes fails this test as well.
    options.players = 300;
    options.teams = 40;
    options.managers = 30;
    options.seed = 5;
    sample::writeSampleSavegame(dir.path().string(), options);
    for (const Case& c : cases) {
      if (c.release != release) continue;
      EXPECT_EQ(fingerprint(test::readFile(dir.path() / c.file)), c.fingerprint)
          << releaseText(release) << " " << c.file;
    }
  }
}

TEST(SampleSavegameOptions, RefusesCountsTheFilesCannotHold) {
  test::TempDir dir;
  // Starts from fresh default options on each call, so the single change made by the argument is
  // what causes the exception.
  const auto refused = [&](auto change) {
    SampleOptions options;
    change(options);
    EXPECT_THROW(sample::writeSampleSavegame(dir.path().string(), options), std::invalid_argument);
  };
  // One more than a 16-bit record count can express, the largest being 65535.
  refused([](SampleOptions& o) { o.players = 65536; });
  refused([](SampleOptions& o) { o.teams = 1; });
  refused([](SampleOptions& o) { o.slot = 10; });
  SampleOptions empty;
  // Zero records of every kind are accepted, although a single team is refused above. The player
  // file then consists of its two-byte count alone.
  empty.players = empty.teams = empty.managers = 0;
  sample::writeSampleSavegame(dir.path().string(), empty);
  EXPECT_SAME_BYTES(test::readFile(dir.path() / "pldata1.svg"), (test::Bytes{0, 0}));
}

}  // namespace
}  // namespace fb
