// The release check's walk of the team file builds the team index that an
// open then writes: the same bytes and progress as the open's own walk, the
// same releases as before, and a fresh walk whenever the file changed since
// the check. And the write journal's compact entries: adjacent writes, the
// same bytes written twice and a truncation, all put back.
#include "runtime/ByteFile.h"
#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"
#include "savegame/IndexFiles.h"
#include "savegame/OpenSavegame.h"
#include "savegame/ReleaseDetect.h"
#include "savegame/WriteSession.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace fb {
namespace {

using test::Bytes;

constexpr Release allReleases[] = {Release::v156, Release::v200, Release::Italian};

class CountingProgress final : public Progress {
public:
  void advance() override { ++steps; }
  int steps = 0;
};

SavegameFiles writeSample(const test::TempDir& dir, Release release, std::uint32_t teams = 300) {
  sample::SampleOptions options;
  options.release = release;
  options.players = 40;
  options.teams = teams;
  options.managers = 250;
  sample::writeSampleSavegame(dir.path().string(), options);
  return savegameFiles(dir.path().string(), 1);
}

/// The index bytes and progress steps of the team index build from @p checked.
std::pair<Bytes, int> builtTeamIndex(const SavegameFiles& files, Release release, const CheckedTeamIndex* checked) {
  CountingProgress progress;
  buildTeamIndex(files.teamDataPath, files.teamIndexPath, release, progress, checked);
  return {test::readFile(files.teamIndexPath), progress.steps};
}

TEST(ReleaseCheck, TheCheckedTeamIndexIsWhatTheWalkWritesAndOnlyTheFittingReleaseHasOne) {
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    test::TempDir dir;
    const SavegameFiles files = writeSample(dir, release);
    const ReleaseCheck check = checkReleases(files.teamDataPath, files.managerDataPath);
    EXPECT_EQ(check.releases, fittingReleases(files.teamDataPath, files.managerDataPath));
    ASSERT_EQ(check.releases, std::vector<Release>{release});
    for (const Release other : allReleases)
      EXPECT_EQ(check.teamIndexOf(other) != nullptr, other == release) << releaseText(other);

    const auto walked = builtTeamIndex(files, release, nullptr);
    EXPECT_EQ(walked.first.size(), 300u * teamIndexRecordSize);
    EXPECT_EQ(builtTeamIndex(files, release, check.teamIndexOf(release)), walked);
  }
}

TEST(ReleaseCheck, ATeamFileChangedSinceTheCheckIsWalkedAgain) {
  test::TempDir dir;
  const SavegameFiles files = writeSample(dir, Release::v200);
  const ReleaseCheck check = checkReleases(files.teamDataPath, files.managerDataPath);
  ASSERT_NE(check.teamIndexOf(Release::v200), nullptr);

  const CheckedTeamIndex& checked = *check.teamIndexOf(Release::v200);

  // The first team's name gets one letter more, so every record after it
  // moves; the file keeps its length (the last block loses a byte the walk
  // does not read), only its time of change tells.
  Bytes teams = test::readFile(files.teamDataPath);
  ASSERT_GT(teams[2], 0);
  teams[2] = static_cast<std::uint8_t>(teams[2] + 1);
  teams.insert(teams.begin() + 4, 'X');
  teams.pop_back();
  test::writeFile(files.teamDataPath, teams);
  std::filesystem::last_write_time(files.teamDataPath, checked.fileChanged + std::chrono::seconds(1));
  const auto fresh = builtTeamIndex(files, Release::v200, nullptr);
  EXPECT_NE(fresh.first, Bytes(checked.bytes().begin(), checked.bytes().end()));
  EXPECT_EQ(builtTeamIndex(files, Release::v200, &checked), fresh);

  // A longer file, its time of change set back to the check's: the length tells.
  teams.push_back(0);
  test::writeFile(files.teamDataPath, teams);
  std::filesystem::last_write_time(files.teamDataPath, checked.fileChanged);
  EXPECT_EQ(builtTeamIndex(files, Release::v200, &checked), fresh);
}

TEST(ReleaseCheck, AnIndexCheckedForAnotherReleaseIsNotUsed) {
  test::TempDir dir;
  const SavegameFiles files = writeSample(dir, Release::v200);
  ReleaseCheck check = checkReleases(files.teamDataPath, files.managerDataPath);
  ASSERT_EQ(check.teamIndexes.size(), 1u);
  CheckedTeamIndex claimed = std::move(check.teamIndexes.front());
  claimed.release = Release::v156;
  std::fill_n(claimed.records.get(), claimed.bytes().size(), 0xEE);
  const auto walked = builtTeamIndex(files, Release::v200, nullptr);
  EXPECT_EQ(builtTeamIndex(files, Release::v200, &claimed), walked);
}

TEST(ReleaseCheck, AnOpenWithTheCheckedIndexWritesTheSameThreeIndexFiles) {
  test::TempDir dir;
  const SavegameFiles files = writeSample(dir, Release::Italian);
  NoProgress none;
  const auto progressOf = [&](IndexKind) -> Progress& { return none; };
  buildSavegameIndexes(files, Release::Italian, progressOf);
  const Bytes players = test::readFile(files.playerIndexPath);
  const Bytes managers = test::readFile(files.managerIndexPath);
  const Bytes teams = test::readFile(files.teamIndexPath);
  const ReleaseCheck check = checkReleases(files.teamDataPath, files.managerDataPath);
  buildSavegameIndexes(files, Release::Italian, progressOf, check.teamIndexOf(Release::Italian));
  EXPECT_EQ(test::readFile(files.playerIndexPath), players);
  EXPECT_EQ(test::readFile(files.managerIndexPath), managers);
  EXPECT_EQ(test::readFile(files.teamIndexPath), teams);
}

// ---------------------------------------------------------------------------
// The write journal

TEST(WriteJournal, AdjacentWritesRewritesAndATruncationAreAllPutBack) {
  test::TempDir dir;
  const SavegameFiles files = writeSample(dir, Release::v200);
  const Bytes before = test::readFile(files.teamDataPath);
  const auto writes = [&](bool batched) {
    rt::ByteFile file(files.teamDataPath,
                      batched ? rt::ByteFile::Mode::ReadWriteBatched : rt::ByteFile::Mode::ReadWrite);
    file.allowGrowth();
    for (const std::uint64_t at : {100, 101, 102, 101, 100, 99, 5000, 5001, 103}) {
      file.seek(at);
      file.writeU8(static_cast<std::uint8_t>(at));
    }
    // Just past the read-ahead window, then beyond the end, then cut.
    file.seek(0);
    file.readU8();
    file.seek(rt::ByteFile::readAheadLength + 10);
    file.writeU16(0xABCD);
    file.seek(before.size() - 3);
    file.write(std::vector<std::uint8_t>(10, 0x55));
    file.truncate(before.size() / 2);
    file.seek(before.size() / 2 - 1);
    file.writeU8(1);
    file.close();
    throw std::runtime_error("stop");
  };
  for (const bool batched : {false, true}) {
    SCOPED_TRACE(batched ? "batched" : "written through");
    EXPECT_THROW(runWrite(
                     files, {files.teamDataPath}, [&] { writes(batched); }, Writes::ScratchCopy),
                 std::runtime_error);
    EXPECT_EQ(test::differingOffsets(test::readFile(files.teamDataPath), before), std::vector<std::size_t>{});
    EXPECT_EQ(std::filesystem::file_size(files.teamDataPath), before.size());
  }
}

TEST(ByteFile, ABatchedWriteJustPastTheWindowLandsAndIsReadBack) {
  test::TempDir dir;
  const SavegameFiles files = writeSample(dir, Release::v200);
  Bytes expected = test::readFile(files.teamDataPath);
  ASSERT_GT(expected.size(), 2 * rt::ByteFile::readAheadLength);
  const std::uint64_t at = rt::ByteFile::readAheadLength + 100;
  {
    rt::ByteFile file(files.teamDataPath, rt::ByteFile::Mode::ReadWriteBatched);
    file.seek(at - 200);
    file.readU8();  // the window ends before @p at
    file.seek(at);
    file.writeU8(0x7E);
    file.seek(at);
    EXPECT_EQ(file.readU8(), 0x7E);
    file.seek(at - 201);
    file.writeU8(0x11);  // back into the bytes before: still lands
    file.close();
  }
  expected[at] = 0x7E;
  expected[at - 201] = 0x11;
  EXPECT_EQ(test::differingOffsets(test::readFile(files.teamDataPath), expected), std::vector<std::size_t>{});
}

}  // namespace
}  // namespace fb
