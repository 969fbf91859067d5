// The write path every writing operation shares: what it refuses (stale or
// foreign indexes, a release the files contradict, writes past the end, files
// that are no regular files, a busy slot, a backup that cannot be made) with
// every file of the slot compared byte for byte; what it puts back when a
// write fails part-way; two processes writing one slot; backups and restore.
#include "cli/Cli.h"
#include "editors/ManagerEdit.h"
#include "editors/ManagerLinks.h"
#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "sample/SampleSavegame.h"
#include "savegame/History.h"
#include "savegame/FileSet.h"
#include "savegame/IndexFiles.h"
#include "savegame/PlayerLayout.h"
#include "savegame/ManagerLayout.h"
#include "savegame/RecordField.h"
#include "savegame/RecordWalk.h"
#include "savegame/ReleaseDetect.h"
#include "savegame/SlotLock.h"
#include "savegame/TeamFile.h"
#include "savegame/TeamLayout.h"
#include "savegame/WriteSession.h"
#include "support/ByteBuilder.h"
#include "savegame/Progress.h"
#include "savegame/RecordCheck.h"
#include "utilities/FixCapsBug.h"
#include "utilities/PlayerAdd.h"
#include "utilities/PlayerSwap.h"
#include "utilities/StadiumFiller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fb {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

constexpr Release allReleases[] = {Release::v156, Release::v200, Release::Italian};

struct Result {
  int status;
  std::string out;
  std::string err;
};

/// Sample slots in one directory of their own; slot 3 opened unless told not.
class Savegame {
public:
  /// @p players: 150 fill less than one read-ahead window, 2,000 several.
  explicit Savegame(Release release = Release::v200, bool open = true, std::uint32_t players = 150)
      : release_(release), players_(players) {
    addSlot(3, 1);
    files = savegameFiles(dir_.path().string(), 3);
    if (open) {
      const Result opened = run({"open"});
      EXPECT_EQ(opened.status, 0) << opened.err;
    }
  }

  /// Writes another sample slot into the same directory.
  void addSlot(int slot, std::uint32_t seed) const {
    sample::SampleOptions options;
    options.release = release_;
    options.slot = slot;
    options.seed = seed;
    options.players = players_;
    options.teams = 600;
    options.managers = 600;
    sample::writeSampleSavegame(dir_.path().string(), options);
  }

  /// fieldbook-cli DIR 3 ARGS…, without --release unless ARGS give one.
  Result run(std::vector<std::string> args, int slot = 3) const {
    args.insert(args.begin(), {dir_.path().string(), std::to_string(slot)});
    std::ostringstream out, err;
    const int status = cli::runCli(args, out, err);
    return {status, out.str(), err.str()};
  }

  /// Every regular file of the directory by name (a FIFO is not read).
  std::map<std::string, Bytes> snapshot() const { return test::directoryFiles(dir_.path()); }

  Bytes read(const std::string& path) const { return test::readFile(path); }
  void write(const std::string& path, const Bytes& bytes) const { test::writeFile(path, bytes); }
  const test::TempDir& dir() const { return dir_; }
  ManagerFiles managerFiles() const {
    return {files.managerDataPath, files.managerIndexPath, files.teamDataPath, files.teamIndexPath, release_};
  }

  SavegameFiles files;

private:
  test::TempDir dir_;
  Release release_;
  std::uint32_t players_;
};

/// The names of the files whose bytes differ between two snapshots.
std::vector<std::string> changedFiles(const std::map<std::string, Bytes>& before,
                                      const std::map<std::string, Bytes>& after) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : after) {
    const auto it = before.find(name);
    if (it == before.end() ? !bytes.empty() : it->second != bytes) out.push_back(name);
  }
  for (const auto& [name, bytes] : before) {
    if (!after.count(name)) out.push_back(name);
  }
  return out;
}

/// The first name part of player @p k lengthened by three letters: the file
/// keeps its record count, every later record moves three bytes on.
Bytes withLongerPlayerName(const Bytes& players, const std::string& indexPath, std::uint32_t k) {
  const std::size_t start = k == 0 ? 2 : readPlayerIndexRecord(indexPath, k - 1).recordPosition + player::blockLength;
  Bytes out = players;
  const std::uint8_t length = out[start];
  out[start] = static_cast<std::uint8_t>(length + 3);
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(start + 2 + length), {'x', 'y', 'z'});
  return out;
}

/// The player file cut five bytes into the last player's fixed block.
void cutLastPlayer(Savegame& s) {
  Bytes players = s.read(s.files.playerDataPath);
  players.resize(readPlayerIndexRecord(s.files.playerIndexPath, 149).recordPosition + 5);
  s.write(s.files.playerDataPath, players);
}

/// The team file cut 30 bytes after the last team's record position.
void cutLastTeam(Savegame& s) {
  Bytes teams = s.read(s.files.teamDataPath);
  teams.resize(readTeamIndexRecord(s.files.teamIndexPath, 599).recordPosition + 30);
  s.write(s.files.teamDataPath, teams);
}

// ---------------------------------------------------------------------------
// The damaging cases: refused, nothing changed anywhere in the slot

struct RefusedCase {
  const char* name;
  std::function<void(Savegame&)> prepare;
  std::vector<std::string> args;
  int status;
  std::string message;
};

TEST(WriteSafety, DamagingWritesAreRefusedAndLeaveEveryFileOfTheSlotAsItWas) {
  const std::string changed = "The savegame has changed since it was opened";
  const RefusedCase cases[] = {
      {"player file rewritten by the game, one name three letters longer",
       [](Savegame& s) {
         s.write(s.files.playerDataPath,
                 withLongerPlayerName(s.read(s.files.playerDataPath), s.files.playerIndexPath, 20));
       },
       {"set", "player", "20", "caps=9"},
       1,
       changed},
      {"a later player of that rewritten file",
       [](Savegame& s) {
         s.write(s.files.playerDataPath,
                 withLongerPlayerName(s.read(s.files.playerDataPath), s.files.playerIndexPath, 20));
       },
       {"set", "player", "40", "caps=9"},
       1,
       changed},
      {"the index files of another slot with the same counts",
       [](Savegame& s) {
         s.addSlot(4, 7);
         ASSERT_EQ(s.run({"open"}, 4).status, 0);
       },
       {"set", "team", "3", "popularity=5"},
       1,
       changed},
      {"one damaged position in pldata.idx",
       [](Savegame& s) {
         Bytes index = s.read(s.files.playerIndexPath);
         for (int i = 0; i < 4; ++i) index[5 * playerIndexRecordSize + 33 + i] = 0xF0;
         s.write(s.files.playerIndexPath, index);
       },
       {"set", "player", "5", "caps=9"},
       1,
       changed},
      {"add-player whose template the index no longer finds",
       [](Savegame& s) {
         s.write(s.files.playerDataPath,
                 withLongerPlayerName(s.read(s.files.playerDataPath), s.files.playerIndexPath, 0));
       },
       {"add-player", "New", "Player"},
       1,
       changed},
      {"swap through a stale team index",
       [](Savegame& s) {
         s.addSlot(4, 7);
         ASSERT_EQ(s.run({"open"}, 4).status, 0);
       },
       {"swap", "3", "0", "5", "0"},
       1,
       changed},
      {"a --release the files contradict",
       [](Savegame&) {},
       {"--release", "Italian", "set", "team", "3", "popularity=5"},
       2,
       "does not fit these files"},
      {"player file cut in its last record",
       cutLastPlayer,
       {"set", "player", "149", "caps=9"},
       1,
       "Read beyond end of file"},
      {"team file cut in its last record: set",
       cutLastTeam,
       {"--release", "v2.00", "set", "team", "599", "supporters=9"},
       1,
       "Read beyond end of file"},
      {"team file cut in its last record: StadiumFiller",
       cutLastTeam,
       {"--release", "v2.00", "fill-stadiums"},
       1,
       "Read beyond end of file"},
      {"player file cut in its last record: Fix caps bug", cutLastPlayer, {"fix-caps"}, 1, "Read beyond end of file"},
#ifndef _WIN32  // Windows has no FIFO in the file system
      {"a FIFO in place of the team file",
       [](Savegame& s) {
         fs::remove(s.files.teamDataPath);
         ASSERT_EQ(::mkfifo(s.files.teamDataPath.c_str(), 0600), 0);
       },
       {"--release", "v2.00", "set", "team", "3", "popularity=5"},
       1,
       "File access denied"},
#endif
      {"a directory in place of the player file",
       [](Savegame& s) {
         fs::remove(s.files.playerDataPath);
         fs::create_directory(s.files.playerDataPath);
       },
       {"set", "player", "3", "caps=9"},
       1,
       "File access denied"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Savegame savegame;
    c.prepare(savegame);
    const auto before = savegame.snapshot();
    const Result result = savegame.run(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(changedFiles(before, savegame.snapshot()), std::vector<std::string>{});
  }
}

TEST(WriteSafety, WithoutReleaseTheCliWorksWithTheReleaseTheFilesFit) {
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    Savegame savegame(release);
    EXPECT_EQ(detectRelease(savegame.files.teamDataPath, savegame.files.managerDataPath), release);
    std::uint16_t m = 0;
    while (loadManager(savegame.managerFiles(), m)[manager::club] == team::none) ++m;
    const auto club = static_cast<std::uint16_t>(*loadManager(savegame.managerFiles(), m)[manager::club]);
    const std::uint32_t teamPosition = getTfpos(savegame.files.teamIndexPath, club);
    const std::uint32_t managerPosition = getMfpos(savegame.files.managerIndexPath, m);
    const Bytes teams = savegame.read(savegame.files.teamDataPath);
    const Bytes managers = savegame.read(savegame.files.managerDataPath);

    const Result result = savegame.run({"set", "manager", std::to_string(m), "club=null"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Both sides of the link, at this release's offsets, and nothing else.
    Bytes expectedTeams = teams;
    putField(std::span(expectedTeams).subspan(teamPosition), team::managerField(release), team::none);
    Bytes expectedManagers = managers;
    putField(std::span(expectedManagers).subspan(managerPosition), manager::club, team::none);
    EXPECT_EQ(test::differingOffsets(savegame.read(savegame.files.teamDataPath), expectedTeams),
              std::vector<std::size_t>{});
    EXPECT_EQ(test::differingOffsets(savegame.read(savegame.files.managerDataPath), expectedManagers),
              std::vector<std::size_t>{});
  }
}

TEST(WriteSafety, TheCliAsksForTheReleaseOnlyWhenTheFilesCannotTell) {
  Savegame savegame(Release::v200, false);
  // A manager file one byte longer fits no release.
  Bytes managers = savegame.read(savegame.files.managerDataPath);
  managers.push_back(0);
  savegame.write(savegame.files.managerDataPath, managers);
  const Result asked = savegame.run({"open"});
  EXPECT_EQ(asked.status, 2);
  EXPECT_NE(asked.err.find("give --release"), std::string::npos) << asked.err;
  EXPECT_FALSE(fs::exists(savegame.files.playerIndexPath));
  EXPECT_EQ(savegame.run({"--release", "v2.00", "open"}).status, 0);
  // Players do not depend on the release.
  EXPECT_EQ(savegame.run({"show", "player", "1"}).status, 0);
}

TEST(WriteSafety, AFailedOpenEmptiesEveryIndexFileItDidNotFinish) {
  Savegame savegame;  // slot 3 opened: all three index files complete
  savegame.addSlot(4, 7);
  const SavegameFiles slot4 = savegameFiles(savegame.dir().path().string(), 4);
  Bytes managers = savegame.read(slot4.managerDataPath);
  // The last record loses its block and the end of its second name part, so
  // the manager walk fails there.
  managers.resize(managers.size() - 39 - 3);
  savegame.write(slot4.managerDataPath, managers);

  const Result failed = savegame.run({"--release", "v2.00", "open"}, 4);
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("Read beyond end of file"), std::string::npos) << failed.err;
  EXPECT_EQ(fs::file_size(slot4.playerIndexPath), 150u * playerIndexRecordSize) << "built before the failure";
  EXPECT_EQ(fs::file_size(slot4.managerIndexPath), 0u) << "the one that failed";
  EXPECT_EQ(fs::file_size(slot4.teamIndexPath), 0u) << "slot 3's, not reached";
  // Nothing works through them until an open succeeds.
  EXPECT_EQ(savegame.run({"set", "team", "3", "popularity=5"}).status, 2);
}

// ---------------------------------------------------------------------------
// The byte file refuses what would hurt

TEST(WriteSafety, AWritePastTheEndFailsBeforeAByteIsWritten) {
  test::TempDir dir;
  test::writeFile(dir.file("f.svg"), {1, 2, 3, 4});
  for (const auto mode : {rt::ByteFile::Mode::ReadWrite, rt::ByteFile::Mode::ReadWriteBatched}) {
    rt::ByteFile file(dir.file("f.svg"), mode);
    file.seek(3);
    try {
      file.writeU16(0xAAAA);  // its second byte would lie past the end
      ADD_FAILURE() << "no error";
    } catch (const rt::IoError& error) {
      EXPECT_EQ(error.code(), rt::io_code::readBeyondEnd);
    }
    file.seek(2);
    file.writeU16(0x0909);  // inside: fine
    file.close();
    test::writeFile(dir.file("f.svg"), {1, 2, 3, 4});
  }
  EXPECT_EQ(test::readFile(dir.file("f.svg")), (Bytes{1, 2, 3, 4}));
}

TEST(WriteSafety, OnlyRegularFilesAreOpenedAndAFifoDoesNotBlock) {
#ifdef _WIN32
  const char* nullDevice = "NUL";  // Windows has no FIFO in the file system
#else
  const char* nullDevice = "/dev/null";
  test::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("pldata1.svg").c_str(), 0600), 0);
  for (const auto mode : {rt::ByteFile::Mode::Read, rt::ByteFile::Mode::ReadWrite, rt::ByteFile::Mode::Create}) {
    try {
      rt::ByteFile file(dir.file("pldata1.svg"), mode);
      ADD_FAILURE() << "opened";
    } catch (const rt::IoError& error) {
      EXPECT_EQ(error.code(), rt::io_code::accessDenied);
      EXPECT_STREQ(error.what(), "File access denied");
    }
  }
#endif
  try {
    rt::ByteFile device(nullDevice, rt::ByteFile::Mode::Read);
    ADD_FAILURE() << "opened";
  } catch (const rt::IoError& error) {
    EXPECT_STREQ(error.what(), "File access denied");
  }
}

// ---------------------------------------------------------------------------
// All or nothing: the n-th write fails, n = 1, 2, …

/// Runs @p operation under runWrite with its n-th write failing, for every n
/// until one runs through; after each failure every file is as before.
/// Returns the snapshot after the run that went through.
std::map<std::string, Bytes> failEveryWriteInTurn(const Savegame& savegame, const std::vector<std::string>& written,
                                                  const std::function<void()>& operation) {
  const auto before = savegame.snapshot();
  for (int n = 1;; ++n) {
    if (n > 200) {
      ADD_FAILURE() << "never ran through";
      return {};
    }
    rt::fault_injection::failNthWrite(n);
    bool threw = false;
    try {
      runWrite(savegame.files, written, operation);
    } catch (const rt::IoError& error) {
      threw = true;
      EXPECT_EQ(error.code(), rt::io_code::diskFull);
    }
    const bool fired = rt::fault_injection::writesSeen() >= n;
    rt::fault_injection::clear();
    if (!fired) {
      EXPECT_FALSE(threw);
      EXPECT_GT(n, 1) << "the operation wrote nothing";
      return savegame.snapshot();
    }
    EXPECT_TRUE(threw) << "write " << n;
    EXPECT_EQ(changedFiles(before, savegame.snapshot()), std::vector<std::string>{}) << "write " << n;
  }
}

TEST(WriteSafety, SwapFailingAtAnyWritePutsBackTheWritesBeforeIt) {
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    Savegame savegame(release);
    const PlayerSwapFiles files{savegame.files.teamIndexPath, savegame.files.teamDataPath,
                                savegame.files.playerIndexPath, savegame.files.playerDataPath};
    const auto squad = [&](std::uint16_t t) {
      return readSquad(files.teamDataPath, getTfpos(files.teamIndexPath, t), release);
    };
    std::uint16_t a = 1;
    while (squad(a).size() < 2) ++a;
    std::uint16_t b = static_cast<std::uint16_t>(a + 1);
    while (squad(b).empty()) ++b;
    const auto squadA = squad(a);
    const auto squadB = squad(b);
    failEveryWriteInTurn(savegame, {files.teamDataPath, files.playerDataPath}, [&] {
      swapPlayers(files, release, {a, 1}, {b, 0});
    });
    EXPECT_EQ(squad(a)[1], squadB[0]);
    EXPECT_EQ(squad(b)[0], squadA[1]);
  }
}

TEST(WriteSafety, LinkMovesFailingAtAnyWritePutBackTheWritesBeforeThem) {
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    Savegame savegame(release);
    const ManagerFiles files = savegame.managerFiles();
    // Manager m takes the club of manager q: writes both managers and two teams.
    std::vector<std::uint16_t> withClub;
    for (std::uint16_t k = 0; k < 600 && withClub.size() < 2; ++k) {
      if (loadManager(files, k)[manager::club] != team::none) withClub.push_back(k);
    }
    ASSERT_EQ(withClub.size(), 2u);
    const std::uint16_t m = withClub[0];
    const std::uint16_t q = withClub[1];
    const auto oldClub = static_cast<std::uint16_t>(*loadManager(files, m)[manager::club]);
    const auto newClub = static_cast<std::uint16_t>(*loadManager(files, q)[manager::club]);
    const MessageSink silent = [](const std::string&) {};
    failEveryWriteInTurn(savegame, {files.managerDataPath, files.teamDataPath},
                         [&] { linkTeam(files, m, TeamLink::Club, newClub, oldClub, silent); });
    EXPECT_EQ(loadManager(files, m)[manager::club], newClub);
    EXPECT_EQ(loadManager(files, q)[manager::club], team::none);

    // And the editor's whole Save, unlinking the club again.
    ManagerEdits edits;
    edits.club = {-1, team::none, static_cast<int>(newClub), newClub};
    edits.nationalTeam = {0, 0, 0, 0};
    edits.values[manager::yearsAsManager] = 7;
    edits.values[manager::reputation] = 9;
    failEveryWriteInTurn(savegame, {files.managerDataPath, files.teamDataPath},
                         [&] { saveManager(files, m, m, edits, silent); });
    EXPECT_EQ(loadManager(files, m)[manager::club], team::none);
  }
}

TEST(WriteSafety, AnImportFailingAtAnyWritePutsBackTheRowsBeforeIt) {
  Savegame savegame;
  const Result exported = savegame.run({"export", "players"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  // Two rows with new caps, far apart in the file.
  std::istringstream in(exported.out);
  std::string rows;
  int n = 0;
  for (std::string line; std::getline(in, line); ++n) {
    if (n != 3 && n != 120) continue;
    const std::size_t at = line.find("\"caps\":") + 7;
    line.replace(at, line.find(',', at) - at, "201");
    rows += line + "\n";
  }
  test::TempDir elsewhere;
  test::writeFile(elsewhere.file("players.jsonl"), Bytes(rows.begin(), rows.end()));
  const auto before = savegame.snapshot();
  for (int fail = 1;; ++fail) {
    ASSERT_LT(fail, 100);
    rt::fault_injection::failNthWrite(fail);
    const Result result = savegame.run({"import", "players", elsewhere.file("players.jsonl")});
    const bool fired = rt::fault_injection::writesSeen() >= fail;
    rt::fault_injection::clear();
    if (!fired) {
      EXPECT_EQ(result.status, 0) << result.err;
      break;
    }
    EXPECT_EQ(result.status, 1) << "write " << fail;
    EXPECT_EQ(changedFiles(before, savegame.snapshot()), std::vector<std::string>{}) << "write " << fail;
  }
  EXPECT_EQ(changedFiles(before, savegame.snapshot()), std::vector<std::string>{"pldata3.svg"});
}

// The repairs hold their writes in the read-ahead and hand each window to the
// system as they go: a window that fails to go out leaves every window before
// it to be put back.
TEST(WriteSafety, RepairsFailingAtAnyWindowPutBackTheWindowsBefore) {
  Savegame savegame(Release::v200, true, 2000);
  const SavegameFiles& files = savegame.files;
  ASSERT_GT(savegame.read(files.playerDataPath).size(), 4 * rt::ByteFile::readAheadLength);
  ASSERT_GT(savegame.read(files.teamDataPath).size(), 4 * rt::ByteFile::readAheadLength);
  NoProgress none;
  const auto before = savegame.snapshot();
  const auto repaired =
      failEveryWriteInTurn(savegame, {files.playerDataPath}, [&] { fixCapsBug(files.playerDataPath, none); });
  EXPECT_EQ(changedFiles(before, repaired), std::vector<std::string>{"pldata3.svg"});
  const auto filled = failEveryWriteInTurn(savegame, {files.teamDataPath},
                                           [&] { fillStadiums(files.teamDataPath, Release::v200, none); });
  EXPECT_EQ(changedFiles(repaired, filled), std::vector<std::string>{"tmdata3.svg"});
}

// A byte written twice, first held alone and then inside a longer write, is
// put back to what it held before the first.
TEST(WriteSafety, HeldWritesArePutBackInTheOrderTheyWereMade) {
  Savegame savegame;
  const std::string path = savegame.files.playerDataPath;
  const Bytes before = savegame.read(path);
  EXPECT_THROW(runWrite(savegame.files, {path},
                        [&] {
                          rt::ByteFile file(path, rt::ByteFile::Mode::ReadWriteBatched);
                          file.readU8();  // the read-ahead now holds the bytes written below
                          file.seek(100);
                          file.writeU8(0xAA);
                          file.seek(99);
                          const Bytes three{1, 2, 3};
                          file.write(three);
                          file.seek(100);
                          file.writeU8(0xBB);
                          throw std::runtime_error("given up");  // the handle goes out as it unwinds
                        }),
               std::runtime_error);
  EXPECT_SAME_BYTES(savegame.read(path), before);
}

TEST(WriteSafety, AWriteThatCannotBePutBackSaysSoAndNamesTheJournal) {
  Savegame savegame;
  const std::string path = savegame.files.playerDataPath;
  try {
    runWrite(savegame.files, {path}, [&] {
      rt::ByteFile file(path, rt::ByteFile::Mode::ReadWrite);
      file.seek(2);
      file.writeU8(0x55);
      file.close();
      // The file goes away under the operation, which then fails.
      fs::rename(path, path + ".away");
      fs::create_directory(path);
      throw rt::IoError(rt::io_code::diskFull, path);
    });
    ADD_FAILURE() << "no error";
  } catch (const WriteIncomplete& incomplete) {
    const std::string text = incomplete.what();
    EXPECT_EQ(text.rfind("Disk full. The bytes written before could not be put back", 0), 0u) << text;
    EXPECT_NE(text.find("the next run of the program puts them back"), std::string::npos) << text;
  }
  // Once the file is back, the next run puts the old byte back and says so.
  fs::remove(path);
  fs::rename(path + ".away", path);
  const Result next = savegame.run({"show", "player", "0"});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_NE(next.err.find("An earlier change to savegame 3 was interrupted; it was undone."), std::string::npos)
      << next.err;
}

TEST(WriteSafety, AFileThatCannotBeWrittenFailsBeforeTheFirstWrite) {
  Savegame savegame;
  const auto before = savegame.snapshot();
  // The team file is a directory now: the manager file must stay untouched.
  const std::string teamFile = savegame.files.teamDataPath;
  const ManagerFiles files = savegame.managerFiles();
  fs::rename(teamFile, teamFile + ".away");
  fs::create_directory(teamFile);
  bool wrote = false;
  try {
    runWrite(savegame.files, {files.managerDataPath, files.teamDataPath}, [&] { wrote = true; });
    ADD_FAILURE() << "ran";
  } catch (const rt::IoError& error) {
    EXPECT_STREQ(error.what(), "File access denied");
  }
  EXPECT_FALSE(wrote);
  fs::remove(teamFile);
  fs::rename(teamFile + ".away", teamFile);
  EXPECT_EQ(changedFiles(before, savegame.snapshot()), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// One writer per slot

TEST(WriteSafety, ASecondWriterWaitsAMomentThenFailsWithAClearMessage) {
  Savegame savegame;
  const auto before = savegame.snapshot();
  const auto wait = writeSettings().lockWait;
  writeSettings().lockWait = std::chrono::milliseconds(100);
  Result result;
  {
    const SlotLock held(savegame.files.playerDataPath, 3, std::chrono::milliseconds(0));
    result = savegame.run({"set", "player", "3", "caps=9"});
  }
  writeSettings().lockWait = wait;
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Another program is changing savegame 3"), std::string::npos) << result.err;
  EXPECT_EQ(changedFiles(before, savegame.snapshot()), std::vector<std::string>{});
  // Another slot of the directory is not held.
  savegame.addSlot(4, 7);
  ASSERT_EQ(savegame.run({"open"}, 4).status, 0);
  const SlotLock held(savegame.files.playerDataPath, 3, std::chrono::milliseconds(0));
  EXPECT_EQ(savegame.run({"set", "player", "3", "caps=9"}, 4).status, 0);
}

namespace {
/// Counts what a writer tells while it waits; gives up after @p giveUpAfter tries.
struct CountingWait final : LockWait {
  explicit CountingWait(int giveUpAfter) : giveUpAfter(giveUpAfter) {}
  bool keepWaiting(int slot) override {
    slots.push_back(slot);
    return static_cast<int>(slots.size()) < giveUpAfter;
  }
  void waitEnded() override { ++ended; }
  int giveUpAfter;
  std::vector<int> slots;
  int ended = 0;
};
}  // namespace

TEST(WriteSafety, AWaitForABusySlotIsToldAndCanBeGivenUp) {
  fb::test::TempDir dir;
  // The lock is taken on the slot's player data file.
  const std::string playerData = dir.file("pldata2.svg");
  test::writeFile(playerData, Bytes{0, 0});
  {
    // A free slot: nobody is told anything.
    CountingWait waiting(100);
    const SlotLock lock(playerData, 2, std::chrono::milliseconds(5000), &waiting);
    EXPECT_TRUE(waiting.slots.empty());
    EXPECT_EQ(waiting.ended, 0);
  }
  const SlotLock held(playerData, 2, std::chrono::milliseconds(0));
  // Given up on the third try, long before the wait of a minute is over.
  CountingWait waiting(3);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(SlotLock(playerData, 2, std::chrono::minutes(1), &waiting), WriteRefused);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(waiting.slots, (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(waiting.ended, 1);
  // A wait that runs out is told it ended too.
  CountingWait patient(1000000);
  EXPECT_THROW(SlotLock(playerData, 2, std::chrono::milliseconds(60), &patient), WriteRefused);
  EXPECT_FALSE(patient.slots.empty());
  EXPECT_EQ(patient.ended, 1);
}

#ifdef _WIN32
TEST(WriteSafety, TwoProcessesAddingAndSettingAgainstFixCapsBugLoseNothing) {
  GTEST_SKIP() << "forks the writers, and Windows has no fork; the slot lock between two handles is tested above";
}
#else
TEST(WriteSafety, TwoProcessesAddingAndSettingAgainstFixCapsBugLoseNothing) {
  Savegame savegame;
  const SavegameFiles files = savegame.files;
  // Each child process runs its writes one after the other, each one a
  // writing operation of its own, as a script calling the tool would.
  const auto spawn = [&](const std::function<void(int)>& write) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int failures = 0;
      for (int i = 0; i < 12; ++i) {
        try {
          write(i);
        } catch (const std::exception&) {
          ++failures;
        }
      }
      ::_exit(failures);
    }
    return pid;
  };
  const pid_t children[] = {
      spawn([&](int i) {
        runWrite(files, {files.playerDataPath}, [&] {
          addPlayer({files.generalDataPath, files.playerIndexPath, files.playerDataPath}, "Racer",
                    "Number" + std::to_string(i));
        });
      }),
      spawn([&](int i) {
        // What `set player N caps=V` does.
        runWrite(files, {files.playerDataPath}, [&] {
          const std::uint32_t at = checkedPlayerPosition(files.playerIndexPath, files.playerDataPath, 10 + i);
          rt::ByteFile file(files.playerDataPath, rt::ByteFile::Mode::ReadWrite);
          writeField(file, at, player::caps, 200 + i);
          file.close();
        });
      }),
      spawn([&](int) {
        NoProgress none;
        runWrite(files, {files.playerDataPath}, [&] { fixCapsBug(files.playerDataPath, none); });
      }),
  };
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a child's write failed";
  }
  rt::ByteFile players(files.playerDataPath, rt::ByteFile::Mode::Read);
  EXPECT_EQ(readRecordCount(players), 150 + 12) << "every added player is there";
  for (int i = 0; i < 12; ++i) {
    const std::uint32_t position = readPlayerIndexRecord(files.playerIndexPath, 10 + i).recordPosition;
    EXPECT_EQ(readField(players, position, player::caps), 200 + i) << "player " << 10 + i;
  }
  players.close();
  // The added players lie end to end, each under its own name.
  const std::string rebuilt = savegame.dir().file("rebuilt.idx");
  NoProgress none;
  buildPlayerIndex(files.playerDataPath, rebuilt, none);
  std::set<std::string> names;
  readIndexEntries(rebuilt, IndexKind::Player, [&](const IndexEntry& entry) {
    if (entry.recordNumber >= 150) names.insert(entry.name);
  });
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(names.count("RACER NUMBER" + std::to_string(i))) << i;
}
#endif

// ---------------------------------------------------------------------------
// Snapshots and restore

TEST(WriteSafety, TheFirstChangeTakesASnapshotAndRestoreGivesBackTheExactBytes) {
  Savegame savegame;
  const auto original = savegame.snapshot();
  ASSERT_EQ(savegame.run({"set", "player", "3", "caps=9"}).status, 0);
  ASSERT_EQ(savegame.run({"--release", "v2.00", "fill-stadiums"}).status, 0);
  ASSERT_EQ(savegame.run({"add-player", "New", "Player"}).status, 0);

  // One snapshot, of the files as they were before the first change: the
  // later runs found the files as the history left them.
  const Result listed = savegame.run({"backups"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::string name = listed.out.substr(0, listed.out.find('\t'));
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 1) << listed.out;
  EXPECT_EQ(name.rfind("000001-", 0), 0u) << name;
  const auto snapshots = slotHistory(savegame.files).snapshots();
  ASSERT_EQ(snapshots.size(), 1u);
  std::uint64_t gameBytes = 0;
  for (const std::string& file : slotGameFileNames(3)) gameBytes += original.at(file).size();
  EXPECT_GT(snapshots[0].bytes, gameBytes);  // and its manifest

  const Result restored = savegame.run({"restore"});
  ASSERT_EQ(restored.status, 0) << restored.err;
  EXPECT_NE(restored.err.find("run 'open'"), std::string::npos);
  EXPECT_EQ(restored.out, "");
  const auto now = savegame.snapshot();
  for (const std::string& file : slotGameFileNames(3)) EXPECT_EQ(now.at(file), original.at(file)) << file;
  EXPECT_EQ(savegame.run({"restore", "no-such-backup"}).status, 1);
}

// A slot is its directory, however its path is spelt.
TEST(WriteSafety, TwoSpellingsOfOneSlotDirectoryShareOneHistory) {
  Savegame savegame;
  const std::filesystem::path dir = savegame.dir().path();
  std::vector<std::string> spellings{dir.string(), (dir / "." / "").string()};
  // And through a symbolic link, where one can be made (not under Wine).
  test::TempDir elsewhere;
  const std::filesystem::path link = elsewhere.path() / "linked";
  std::error_code linkError;
  std::filesystem::create_directory_symlink(dir, link, linkError);
  if (!linkError) spellings.push_back(link.string());
  std::uint8_t value = 7;
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    const SavegameFiles files = savegameFiles(spelling, 3);
    runWrite(files, {files.playerDataPath}, [&] {
      rt::ByteFile file(files.playerDataPath, rt::ByteFile::Mode::ReadWrite);
      file.seek(2);
      file.writeU8(value++);
      file.close();
    });
  }
  for (const std::string& spelling : spellings) {
    const History history = slotHistory(savegameFiles(spelling, 3));
    EXPECT_EQ(history.snapshots().size(), 1u) << spelling;
    EXPECT_EQ(history.entries().size(), spellings.size()) << spelling;
  }
}

TEST(WriteSafety, AFailingSnapshotBlocksTheWrite) {
  Savegame savegame;
  const auto before = savegame.snapshot();
  test::TempDir elsewhere;
  test::writeFile(elsewhere.file("a-file"), {1});
  const std::string root = writeSettings().historyRoot;
  writeSettings().historyRoot = elsewhere.file("a-file") + "/history";  // cannot be a directory
  const Result result = savegame.run({"set", "player", "3", "caps=9"});
  writeSettings().historyRoot = root;
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("No backup of savegame 3 could be made"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("Nothing was written"), std::string::npos) << result.err;
  EXPECT_EQ(changedFiles(before, savegame.snapshot()), std::vector<std::string>{});
}

}  // namespace
}  // namespace fb
