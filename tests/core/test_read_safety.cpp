// Reads trust no index a write would not trust: `show` and `export` over an
// index that no longer describes the data file (built for another slot, torn
// between two slots, or older than the game's last save) refuse with exit 1
// and say so, instead of printing another record's bytes as this one's. And
// the index files are replaced whole: a reader, or an open of another slot at
// the same moment, never meets a mix of two builds.

#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "sample/SampleSavegame.h"
#include "savegame/IndexFiles.h"
#include "savegame/PlayerLayout.h"
#include "savegame/Progress.h"
#include "support/ByteBuilder.h"
#include "support/CliSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fb {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

/// Writes sample slot @p slot (another seed than slot 3's) beside @p s's
/// files and builds its index files, as an `open` of that slot does.
void openOtherSlot(const test::Slot& s, int slot) {
  sample::SampleOptions options;
  options.release = s.release();
  options.slot = slot;
  options.seed = 7;
  options.players = 150;
  options.teams = 600;
  options.managers = 600;
  sample::writeSampleSavegame(s.dir().path().string(), options);
  std::ostringstream out, err;
  ASSERT_EQ(cli::runCli({s.dir().path().string(), std::to_string(slot), "open"}, out, err), 0) << err.str();
}

/// The first name of player @p k three letters longer: the count stays, every
/// later record moves three bytes on, as after the game saved a longer name.
void lengthenPlayerName(const test::Slot& s, std::uint32_t k) {
  const std::size_t start =
      k == 0 ? 2 : readPlayerIndexRecord(s.files.playerIndexPath, k - 1).recordPosition + player::blockLength;
  Bytes players = test::readFile(s.files.playerDataPath);
  const std::uint8_t length = players[start];
  players[start] = static_cast<std::uint8_t>(length + 3);
  players.insert(players.begin() + static_cast<std::ptrdiff_t>(start + 2 + length), {'x', 'y', 'z'});
  test::writeFile(s.files.playerDataPath, players);
}

/// @p index's records from @p from on replaced by those of @p other: the
/// mix two opens at once left in one file.
void tear(const std::string& index, const Bytes& other, std::size_t recordSize, std::size_t from) {
  Bytes bytes = test::readFile(index);
  std::copy(other.begin() + static_cast<std::ptrdiff_t>(from * recordSize), other.end(),
            bytes.begin() + static_cast<std::ptrdiff_t>(from * recordSize));
  test::writeFile(index, bytes);
}

struct StaleIndex {
  const char* name;
  std::function<void(const test::Slot&)> prepare;
  bool playersOnly;  ///< only the player index is wrong
};

const StaleIndex staleIndexes[] = {
    {"the index files of another slot with the same counts", [](const test::Slot& s) { openOtherSlot(s, 4); }, false},
    {"index files torn between two slots from record 75 on",
     [](const test::Slot& s) {
       const auto ours = s.snapshot();
       openOtherSlot(s, 4);
       const auto theirs = s.snapshot();
       for (const auto& [name, size] : {std::pair{std::string("pldata.idx"), playerIndexRecordSize},
                                        std::pair{std::string("tmdata.idx"), teamIndexRecordSize},
                                        std::pair{std::string("mgdata.idx"), managerIndexRecordSize}}) {
         test::writeFile(s.dir().file(name), ours.at(name));
         tear(s.dir().file(name), theirs.at(name), size, 75);
       }
     },
     false},
    {"the game saved player 20 with a longer name since the open",
     [](const test::Slot& s) { lengthenPlayerName(s, 20); }, true},
};

TEST(ReadSafety, ShowAndExportRefuseARecordTheIndexNoLongerNames) {
  const std::string message = "The savegame has changed since it was opened; open it again.";
  // Records past 75, past player 20.
  const std::vector<std::string> reads[] = {
      {"show", "player", "100"}, {"show", "team", "100"},      {"show", "manager", "100"},
      {"export", "players"},     {"export", "teams", "--csv"}, {"export", "managers"},
  };
  for (const StaleIndex& stale : staleIndexes) {
    for (const auto& args : reads) {
      if (stale.playersOnly && args[1].rfind("player", 0) != 0) continue;
      SCOPED_TRACE(std::string(stale.name) + ": " + args[0] + " " + args[1]);
      test::Slot slot;
      const test::Result good = slot.run(args);
      ASSERT_EQ(good.status, 0) << good.err;
      stale.prepare(slot);
      const auto before = slot.snapshot();
      const test::Result result = slot.run(args);
      EXPECT_EQ(result.status, 1) << result.out.substr(0, 300);
      EXPECT_EQ(result.err, "fieldbook-cli: " + message + "\n");
      // What was printed before the refusal is true: records the index still named rightly.
      EXPECT_EQ(good.out.compare(0, result.out.size(), result.out), 0) << result.out.substr(0, 300);
      if (args[0] == "show") {
        EXPECT_EQ(result.out, "");
      }
      EXPECT_EQ(slot.changes(before), (std::map<std::string, std::set<std::size_t>>{}));
    }
  }
}

// ---------------------------------------------------------------------------
// Index files replaced whole

/// A player data file of @p players sample players in a directory of its own.
struct PlayerData {
  explicit PlayerData(std::uint32_t players, std::uint32_t seed = 1) {
    sample::SampleOptions options;
    options.slot = 1;
    options.seed = seed;
    options.players = players;
    options.teams = 600;
    options.managers = 10;
    sample::writeSampleSavegame(dir.path().string(), options);
  }
  std::string data() const { return dir.file("pldata1.svg"); }
  std::string index() const { return dir.file("pldata.idx"); }
  void build() const {
    NoProgress none;
    buildPlayerIndex(data(), index(), none);
  }
  /// The names in the directory, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir.path())) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  /// Where a build writes the index before it renames it into place.
  std::string temporaryIndex() const { return dir.file(".pldata.idx." + std::to_string(test::processId()) + ".tmp"); }
  test::TempDir dir;
};

TEST(IndexReplacement, AReaderHoldingTheOldIndexKeepsReadingTheOldBytes) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows refuses to replace a file another handle holds open: the build fails, the old index stays";
#endif
  PlayerData slot(3000);
  slot.build();
  const Bytes old = test::readFile(slot.index());
  const auto namesBefore = slot.names();
  rt::ByteFile reader(slot.index(), rt::ByteFile::Mode::Read);
  // Another slot's players built into the same index while the reader holds it.
  test::writeFile(slot.data(), test::readFile(PlayerData(2000, 9).data()));
  slot.build();
  Bytes held(old.size());
  reader.read(held);
  reader.close();
  EXPECT_TRUE(held == old) << "the held file changed under its reader";
  const Bytes now = test::readFile(slot.index());
  EXPECT_EQ(now.size(), 2000 * playerIndexRecordSize);
  EXPECT_EQ(slot.names(), namesBefore) << "no temporary file is left";
}

// Opening a slot again whose names have not moved rewrites no index file.
TEST(IndexReplacement, AnIndexThatHoldsTheNewRecordsAlreadyIsLeftAsItIs) {
#ifdef _WIN32
  GTEST_SKIP() << "the write time is no sign here: under Wine it moves when the build opens the index to check "
                  "that it can be written";
#endif
  PlayerData slot(500);
  slot.build();
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  fs::last_write_time(slot.index(), longAgo);
  slot.build();
  EXPECT_EQ(fs::last_write_time(slot.index()), longAgo);
  EXPECT_EQ(test::readFile(slot.index()).size(), 500 * playerIndexRecordSize);
}

TEST(IndexReplacement, AFailedBuildLeavesTheOldIndexWholeAndNoTemporaryFile) {
  // The second write-type call fails: the temporary file is made, the write
  // of the new index into it fails, as on a disk that fills up then.
  PlayerData slot(4000);
  slot.build();
  const Bytes old = test::readFile(slot.index());
  test::writeFile(slot.data(), test::readFile(PlayerData(4000, 9).data()));
  rt::fault_injection::failNthWrite(2);
  try {
    slot.build();
    ADD_FAILURE() << "the build went through";
  } catch (const rt::IoError& error) {
    EXPECT_EQ(error.code(), rt::io_code::diskFull);
  }
  rt::fault_injection::failNthWrite(0);
  EXPECT_TRUE(test::readFile(slot.index()) == old) << "the old index was written into";
  EXPECT_FALSE(fs::exists(slot.temporaryIndex()));
}

#ifndef _WIN32  // symbolic links need no privilege here
TEST(IndexReplacement, NoSymbolicLinkIsFollowedForTheFilesABuildMakes) {
  struct Planted {
    const char* name;
    std::function<std::string(const PlayerData&)> linkPath;
  };
  const Planted planted[] = {
      {"a link at the temporary file's name", [](const PlayerData& s) { return s.temporaryIndex(); }},
      {"the index file a link", [](const PlayerData& s) { return s.index(); }},
  };
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.name);
    PlayerData slot(200);
    test::TempDir elsewhere;
    const std::string target = elsewhere.file("precious");
    const Bytes precious{'k', 'e', 'e', 'p'};
    test::writeFile(target, precious);
    fs::create_symlink(target, p.linkPath(slot));
    slot.build();
    EXPECT_TRUE(test::readFile(target) == precious) << "written through the link";
    EXPECT_FALSE(fs::is_symlink(slot.index()));
    EXPECT_EQ(test::readFile(slot.index()).size(), 200 * playerIndexRecordSize);
    EXPECT_FALSE(fs::exists(fs::symlink_status(slot.temporaryIndex())));
  }
}
#endif

}  // namespace
}  // namespace fb
