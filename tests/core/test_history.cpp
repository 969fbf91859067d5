// A slot's history as a user, a script and an unlucky machine meet it: two
// installs in folders of one name, bursts of commands, refused commands,
// damaged snapshots, symbolic links, and processes stopped dead at every
// step of a change.
#include "cli/Cli.h"
#include "runtime/ByteFile.h"
#include "savegame/History.h"
#include "savegame/Journal.h"
#include "savegame/WriteSession.h"
#include "support/ByteBuilder.h"
#include "support/CliSlot.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#endif

namespace fb {
namespace {

using test::Bytes;
using test::Result;
using test::Slot;
namespace fs = std::filesystem;

/// The slot's four game files by name.
std::map<std::string, Bytes> gameFiles(const Slot& slot) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : slotGameFileNames(3)) files[name] = test::readFile(slot.dir().path() / name);
  return files;
}

/// Empty when @p a and @p b hold the same files; else where they first differ.
std::string difference(const std::map<std::string, Bytes>& a, const std::map<std::string, Bytes>& b) {
  for (const auto& [name, bytes] : a) {
    const auto it = b.find(name);
    if (it == b.end()) return name + " missing";
    if (it->second != bytes) return name + ": " + test::firstByteDifference(bytes, it->second);
  }
  return a.size() == b.size() ? std::string() : std::string("another file");
}

/// As the game saving the slot: a byte of the general data file changes.
void gameSaves(const Slot& slot, int bit) {
  Bytes general = test::readFile(slot.files.generalDataPath);
  general.at(20) = static_cast<std::uint8_t>(general.at(20) ^ (1 << bit));
  std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a new write time on any file system clock
  test::writeFile(slot.files.generalDataPath, general);
}

std::size_t entryCount(const Slot& slot) { return slotHistory(slot.files).entries().size(); }
std::size_t snapshotCount(const Slot& slot) { return slotHistory(slot.files).snapshots().size(); }

std::string caps(const Slot& slot, int player) {
  return slot.show("player", static_cast<std::uint32_t>(player)).at("caps");
}

// ---------------------------------------------------------------------------
// Whose history

TEST(History, TwoInstallsInFoldersOfOneNameKeepTheirOwnHistories) {
  test::TempDir parent;
  // Two slots "a/CM2" and "b/CM2": the same last name, different folders.
  Slot a;
  Slot b;
  const fs::path aCm2 = parent.path() / "a" / "CM2";
  const fs::path bCm2 = parent.path() / "b" / "CM2";
  fs::create_directories(aCm2.parent_path());
  fs::create_directories(bCm2.parent_path());
  fs::copy(a.dir().path(), aCm2);
  fs::copy(b.dir().path(), bCm2);
  // b's files differ from a's in player 0's caps.
  const auto run = [](const fs::path& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {dir.string(), "3"});
    std::ostringstream out, err;
    const int status = cli::runCli(args, out, err);
    return Result{status, out.str(), err.str()};
  };
  ASSERT_EQ(run(bCm2, {"set", "player", "0", "caps=201"}).status, 0);
  const Bytes aBefore = test::readFile(aCm2 / "pldata3.svg");
  ASSERT_EQ(run(aCm2, {"set", "player", "0", "caps=7"}).status, 0);
  ASSERT_EQ(run(bCm2, {"set", "player", "1", "caps=8"}).status, 0);

  const Result restored = run(aCm2, {"restore"});
  ASSERT_EQ(restored.status, 0) << restored.err;
  EXPECT_SAME_BYTES(test::readFile(aCm2 / "pldata3.svg"), aBefore);
  const Result history = run(aCm2, {"history"});
  EXPECT_EQ(history.out.find("caps: 201"), std::string::npos) << history.out;
  EXPECT_EQ(history.out.find("player 1 caps"), std::string::npos) << history.out;

  // A snapshot of b is refused in a, even when copied there by hand.
  const History aHistory = slotHistory(savegameFiles(aCm2.string(), 3));
  const History bHistory = slotHistory(savegameFiles(bCm2.string(), 3));
  EXPECT_NE(aHistory.folder(), bHistory.folder());
  const Snapshot bSnapshot = bHistory.snapshots().front();
  fs::copy(fs::path(bSnapshot.directory).parent_path(),
           fs::path(aHistory.folder()) / "snapshots" / "000099-20300101-000000", fs::copy_options::recursive);
  const Bytes aNow = test::readFile(aCm2 / "pldata3.svg");
  const Result foreign = run(aCm2, {"restore", "99"});
  EXPECT_EQ(foreign.status, 1);
  EXPECT_NE(foreign.err.find("another savegame slot"), std::string::npos) << foreign.err;
  EXPECT_SAME_BYTES(test::readFile(aCm2 / "pldata3.svg"), aNow);
}

// ---------------------------------------------------------------------------
// Undo

TEST(History, TwentyFiveSetsInOneSecondThenUndoTwentyFiveGiveTheFirstStateBack) {
  Slot slot;
  const auto before = gameFiles(slot);
  for (int i = 0; i < 25; ++i) ASSERT_EQ(slot.run({"set", "player", "0", "caps=" + std::to_string(i)}).status, 0);
  EXPECT_EQ(entryCount(slot), 25u);
  EXPECT_EQ(snapshotCount(slot), 1u) << "the later runs found the files as the history left them";
  // Each entry is the size of its change, not of the slot.
  for (const HistoryEntry& entry : slotHistory(slot.files).entries()) EXPECT_LT(entry.bytes, 1024u);

  ASSERT_EQ(slot.run({"undo"}).status, 0);
  EXPECT_EQ(caps(slot, 0), "23");
  const Result rest = slot.run({"undo", "24"});
  ASSERT_EQ(rest.status, 0) << rest.err;
  EXPECT_EQ(difference(gameFiles(slot), before), "");

  const Result tooMany = slot.run({"undo"});
  EXPECT_EQ(tooMany.status, 1);
  EXPECT_NE(tooMany.err.find("has no change to undo"), std::string::npos) << tooMany.err;
  ASSERT_EQ(slot.run({"set", "player", "0", "caps=99"}).status, 0);
  const Result fewer = slot.run({"undo", "2"});
  EXPECT_EQ(fewer.status, 1);
  EXPECT_NE(fewer.err.find("has only 1 change to undo"), std::string::npos) << fewer.err;
  const Result listed = slot.run({"history"});
  EXPECT_NE(listed.out.find("(undone by #"), std::string::npos) << listed.out;
}

TEST(History, UndoIsRefusedWhenTheGameWroteTheFilesSinceAndNamesTheSnapshot) {
  Slot slot;
  ASSERT_EQ(slot.run({"set", "player", "0", "caps=5"}).status, 0);
  // The game saves: the files are no longer as the history left them.
  gameSaves(slot, 5);
  const auto before = gameFiles(slot);
  const Result undo = slot.run({"undo"});
  EXPECT_EQ(undo.status, 1);
  EXPECT_NE(undo.err.find("has changed since its last recorded change"), std::string::npos) << undo.err;
  EXPECT_NE(undo.err.find("'restore 000001-"), std::string::npos) << undo.err;
  EXPECT_EQ(difference(gameFiles(slot), before), "");
  // The next change snapshots the files first, so the game's save can be had back.
  ASSERT_EQ(slot.run({"set", "player", "0", "caps=6"}).status, 0);
  EXPECT_EQ(snapshotCount(slot), 2u);
  ASSERT_EQ(slot.run({"restore"}).status, 0);
  EXPECT_EQ(difference(gameFiles(slot), before), "");
}

// ---------------------------------------------------------------------------
// Runs that leave no trace

TEST(History, ARefusedOrNoChangeRunLeavesNoEntryAndNoSnapshot) {
  Slot slot;
  test::TempDir inputs;
  const std::string badRow = "{\"number\":0,\"caps\":1}\n{\"number\":1,\"noSuchField\":1}\n";
  test::writeFile(inputs.file("bad.json"), Bytes(badRow.begin(), badRow.end()));
  const std::string unchanged = inputs.file("same.json");
  {
    const Result exported = slot.run({"export", "players"});
    ASSERT_EQ(exported.status, 0);
    test::writeFile(unchanged, Bytes(exported.out.begin(), exported.out.end()));
  }
  const std::string present = caps(slot, 4);
  const struct Row {
    const char* name;
    std::vector<std::string> args;
    int status;
  } rows[] = {
      {"a bad import row", {"import", "players", inputs.file("bad.json")}, 2},
      {"a missing import file", {"import", "players", inputs.file("none.json")}, 1},
      {"a refused add-player", {"add-player", "Tab\tName", "X"}, 2},
      {"a set to the value there", {"set", "player", "4", "caps=" + present}, 0},
      {"an unchanged import", {"import", "players", unchanged}, 0},
      {"a swap of a bad place", {"swap", "0", "99", "1", "0"}, 2},
  };
  const auto before = gameFiles(slot);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Result result = slot.run(row.args);
    EXPECT_EQ(result.status, row.status) << result.err;
    EXPECT_EQ(entryCount(slot), 0u);
    EXPECT_EQ(snapshotCount(slot), 0u);
    EXPECT_EQ(difference(gameFiles(slot), before), "");
  }
  // Fix caps bug twice: the second finds nothing to fix.
  ASSERT_EQ(slot.run({"fix-caps"}).status, 0);
  ASSERT_EQ(entryCount(slot), 1u);
  ASSERT_EQ(slot.run({"fix-caps"}).status, 0);
  EXPECT_EQ(entryCount(slot), 1u);
  EXPECT_EQ(snapshotCount(slot), 1u);
}

// ---------------------------------------------------------------------------
// Restore checks what it puts back

TEST(History, ADamagedSnapshotIsRefusedWithNothingWritten) {
  const struct Row {
    const char* name;
    std::function<void(const fs::path& file)> damage;
    const char* message;
  } rows[] = {
      {"cut", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); }, "has "},
      {"missing", [](const fs::path& f) { fs::remove(f); }, "is missing"},
      {"one byte changed",
       [](const fs::path& f) {
         Bytes bytes = test::readFile(f);
         bytes[bytes.size() / 2] ^= 1;
         test::writeFile(f, bytes);
       },
       "does not hold the bytes"},
      {"a directory",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_directory(f);
       },
       "is not a regular file"},
#ifndef _WIN32
      {"a FIFO",
       [](const fs::path& f) {
         fs::remove(f);
         ::mkfifo(f.c_str(), 0600);
       },
       "is not a regular file"},
#endif
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Slot slot;
    ASSERT_EQ(slot.run({"set", "player", "0", "caps=5"}).status, 0);
    const Snapshot snapshot = slotHistory(slot.files).snapshots().front();
    row.damage(fs::path(snapshot.directory) / "pldata3.svg");
    const auto before = gameFiles(slot);
    const Result restored = slot.run({"restore"});
    EXPECT_EQ(restored.status, 1);
    EXPECT_NE(restored.err.find(row.message), std::string::npos) << restored.err;
    EXPECT_NE(restored.err.find("Nothing was restored"), std::string::npos) << restored.err;
    EXPECT_EQ(difference(gameFiles(slot), before), "");
    EXPECT_EQ(entryCount(slot), 1u);
  }
}

TEST(History, RestoringTheOldestSnapshotKeepsItAndASecondPlainRestoreChangesNothing) {
  Slot slot;
  const auto original = gameFiles(slot);
  // Three snapshots: the game "saves" between the changes.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(slot.run({"set", "player", "0", "caps=" + std::to_string(10 + i)}).status, 0);
    gameSaves(slot, i);
  }
  const std::vector<Snapshot> snapshots = slotHistory(slot.files).snapshots();
  ASSERT_EQ(snapshots.size(), 3u);
  const auto beforeRestores = gameFiles(slot);
  const Result oldest = slot.run({"restore", snapshots.front().name});
  ASSERT_EQ(oldest.status, 0) << oldest.err;
  EXPECT_EQ(difference(gameFiles(slot), original), "");
  const std::vector<Snapshot> after = slotHistory(slot.files).snapshots();
  EXPECT_EQ(after.front().name, snapshots.front().name) << "the target of the restore stays";

  // Plain restore: the newest snapshot not taken just before a restore.
  const Result plain = slot.run({"restore"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto once = gameFiles(slot);
  ASSERT_EQ(slot.run({"restore"}).status, 0);
  EXPECT_EQ(difference(gameFiles(slot), once), "") << "a second plain restore undoes nothing";
  // And undo walks a restore back.
  ASSERT_EQ(slot.run({"undo", "2"}).status, 0);
  EXPECT_EQ(difference(gameFiles(slot), beforeRestores), "");
}

#ifndef _WIN32
TEST(History, RestoreOverSymbolicLinksWritesThroughThem) {
  Slot slot;
  test::TempDir real;
  // The game files are links to files elsewhere (a common install layout).
  for (const std::string& name : slotGameFileNames(3)) {
    fs::rename(slot.dir().path() / name, real.path() / name);
    fs::create_symlink(real.path() / name, slot.dir().path() / name);
  }
  const Bytes original = test::readFile(real.path() / "pldata3.svg");
  ASSERT_EQ(slot.run({"set", "player", "0", "caps=5"}).status, 0);
  ASSERT_NE(test::readFile(real.path() / "pldata3.svg"), original);
  const Result restored = slot.run({"restore"});
  ASSERT_EQ(restored.status, 0) << restored.err;
  EXPECT_TRUE(fs::is_symlink(slot.dir().path() / "pldata3.svg"));
  EXPECT_SAME_BYTES(test::readFile(real.path() / "pldata3.svg"), original);
}
#endif

// ---------------------------------------------------------------------------
// What is kept

TEST(History, PruningKeepsTheNewestAndTheWayBackForEveryEntryKept) {
  Slot slot;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(slot.run({"set", "player", "0", "caps=" + std::to_string(i)}).status, 0);
    if (i == 1) {  // the game saves once: a second snapshot, before entry 3
      gameSaves(slot, 6);
    }
  }
  const History history = slotHistory(slot.files);
  ASSERT_EQ(history.entries().size(), 4u);
  ASSERT_EQ(history.snapshots().size(), 2u);
  // A clock gone back (now before every entry) removes nothing.
  history.prune(0, HistoryLimits{1, UINT64_MAX}, {});
  EXPECT_EQ(history.entries().size(), 4u);
  // Far in the future everything is old: the newest entry and snapshot stay.
  history.prune(INT64_MAX / 2, HistoryLimits{1, UINT64_MAX}, {});
  ASSERT_EQ(history.entries().size(), 1u);
  EXPECT_EQ(history.entries().front().sequence, 4u);
  ASSERT_EQ(history.snapshots().size(), 1u);
  EXPECT_EQ(history.snapshots().front().sequence, 3u);
  // And the new entries take numbers after the newest, never a freed one.
  EXPECT_EQ(history.nextSequence(), 5u);
}

// ---------------------------------------------------------------------------
// Errors name their cause

TEST(History, AMissingOrEmptyFolderIsNamedAsSuchAndNothingIsMadeThere) {
  test::TempDir parent;
  const std::string missing = (parent.path() / "no-such-folder").string();
  const struct Row {
    std::string dir;
    int status;
    std::string message;
  } rows[] = {
      {"", 2, "DIR is empty"},
      {missing, 1, missing + ": no such folder"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dir);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"show", "player", "0"}, std::vector<std::string>{"set", "player", "0", "caps=1"}}) {
      std::vector<std::string> args{row.dir, "3"};
      args.insert(args.end(), command.begin(), command.end());
      std::ostringstream out, err;
      EXPECT_EQ(cli::runCli(args, out, err), row.status) << err.str();
      EXPECT_NE(err.str().find(row.message), std::string::npos) << err.str();
    }
  }
  EXPECT_FALSE(fs::exists(missing));
}

#ifndef _WIN32
TEST(History, AReadOnlyGameFolderCanBeChangedAndLeavesNothingInIt) {
  Slot slot;
  const auto before = test::directoryFiles(slot.dir().path());
  fs::permissions(slot.dir().path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const Result set = slot.run({"set", "player", "0", "caps=3"});
  fs::permissions(slot.dir().path(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(set.status, 0) << set.err;
  const auto after = test::directoryFiles(slot.dir().path());
  std::vector<std::string> names;
  for (const auto& [name, bytes] : after) names.push_back(name);
  std::vector<std::string> namesBefore;
  for (const auto& [name, bytes] : before) namesBefore.push_back(name);
  EXPECT_EQ(names, namesBefore) << "no lock file or journal in the game's folder";
}
#endif

// ---------------------------------------------------------------------------
// Stopped dead at any step

#ifndef _WIN32
/// fieldbook-cli as a separate process, with @p environment added.
int runCliProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment,
                  const test::TempDir& scratch) {
  for (const auto& [key, value] : environment) ::setenv(key.c_str(), value.c_str(), 1);
  const int status = test::runProgram(FIELDBOOK_CLI_EXE, args, scratch.file("out"), scratch.file("err"));
  for (const auto& [key, value] : environment) ::unsetenv(key.c_str());
  return status;
}

struct CrashCase {
  const char* name;
  std::function<void(Slot&, const test::TempDir& inputs)> prepare;  ///< history and inputs the command needs
  std::vector<std::string> args;
};

// For N = 1, 2, …, the command stops dead at its N-th durable step (a write of
// a game file, an append, sync or rename of the history); the next command's
// recovery must leave the four game files exactly as before or as after, and
// no journal. The loop ends at the first N the command gets through.
TEST(History, ACommandStoppedDeadAtAnyStepLeavesTheSlotAsBeforeOrAsAfter) {
  const std::vector<CrashCase> cases{
      {"set", nullptr, {"set", "player", "3", "caps=9", "goals=4"}},
      {"swap", nullptr, {"swap", "0", "0", "1", "0"}},
      {"add-player", nullptr, {"add-player", "New", "Player"}},
      {"import",
       [](Slot& slot, const test::TempDir& inputs) {
         std::string rows;
         for (int i = 0; i < 40; ++i)
           rows += "{\"number\":" + std::to_string(i) + ",\"caps\":" + std::to_string(i) + "}\n";
         test::writeFile(inputs.file("rows.json"), Bytes(rows.begin(), rows.end()));
         (void)slot;
       },
       {"import", "players", "@rows.json"}},
      {"fix-caps", nullptr, {"fix-caps"}},
      {"fill-stadiums", nullptr, {"fill-stadiums"}},
      {"restore",
       [](Slot& slot, const test::TempDir&) {
         ASSERT_EQ(slot.run({"set", "player", "0", "caps=77"}).status, 0);
       },
       {"restore"}},
      {"undo",
       [](Slot& slot, const test::TempDir&) {
         ASSERT_EQ(slot.run({"set", "player", "0", "caps=77"}).status, 0);
         ASSERT_EQ(slot.run({"fix-caps"}).status, 0);
       },
       {"undo", "2"}},
  };
  for (const CrashCase& c : cases) {
    SCOPED_TRACE(c.name);
    Slot slot;
    test::TempDir inputs;
    std::vector<std::string> args{slot.dir().path().string(), "3"};
    for (const std::string& a : c.args) args.push_back(a.rfind('@', 0) == 0 ? inputs.file(a.substr(1)) : a);
    // Each try starts from the same slot and history, in the same places (a
    // history belongs to its slot's path), prepared anew: undo needs the
    // files as the history last saw them, to the change time.
    const fs::path slotDir = slot.dir().path();
    const History history = slotHistory(slot.files);
    history.prepare();
    const fs::path historyDir = fs::path(history.folder()).parent_path();
    test::TempDir saved;
    fs::copy(slotDir, saved.path() / "slot", fs::copy_options::recursive);
    fs::copy(historyDir, saved.path() / "history", fs::copy_options::recursive);
    const auto reset = [&] {
      fs::remove_all(slotDir);
      fs::remove_all(historyDir);
      fs::copy(saved.path() / "slot", slotDir, fs::copy_options::recursive);
      fs::copy(saved.path() / "history", historyDir, fs::copy_options::recursive);
      if (c.prepare) c.prepare(slot, inputs);
    };
    reset();
    const auto pristineFiles = gameFiles(slot);
    ASSERT_EQ(runCliProcess(args, {}, inputs), 0);
    const auto after = gameFiles(slot);
    ASSERT_NE(difference(after, pristineFiles), "");

    bool finished = false;
    int crashes = 0;
    for (int n = 1; n < 400 && !finished; ++n) {
      reset();
      const int status = runCliProcess(args, {{"FIELDBOOK_TEST_CRASH_AT", std::to_string(n)}}, inputs);
      finished = status == 0;
      if (!finished) {
        ASSERT_EQ(status, 137) << "step " << n << ": stopped dead, not with an error";
        ++crashes;
        // The next command, any command, puts an interrupted change back.
        ASSERT_EQ(runCliProcess({slotDir.string(), "3", "history"}, {}, inputs), 0);
      }
      const auto now = gameFiles(slot);
      EXPECT_TRUE(now == pristineFiles || now == after)
          << "step " << n << " left a state between: " << difference(now, pristineFiles);
      EXPECT_FALSE(history.hasHotJournal()) << "step " << n;
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(crashes, 3);
  }
}

/// Starts fieldbook-cli with @p args and returns its process id.
pid_t startCli(const std::vector<std::string>& args, const test::TempDir& scratch) {
  std::vector<char*> argv{const_cast<char*>(FIELDBOOK_CLI_EXE)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, scratch.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, scratch.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t child = 0;
  posix_spawnp(&child, FIELDBOOK_CLI_EXE, &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  return child;
}

// Real signals while Fix caps bug runs over a slot of many windows: SIGKILL
// leaves a journal the next run plays back; SIGINT and SIGTERM put the bytes
// back at once and end with 130 and 143.
TEST(History, KilledOrInterruptedDuringARepairTheSlotIsAsBefore) {
  for (const int signal : {SIGKILL, SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    Slot slot(Release::v200, 65535);
    const auto before = gameFiles(slot);
    const History history = slotHistory(slot.files);
    test::TempDir scratch;
    const pid_t child = startCli({slot.dir().path().string(), "3", "fix-caps"}, scratch);
    // Once the journal is there, the repair is under way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!history.hasHotJournal() && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(child, &status, WNOHANG) == child) FAIL() << "the repair ended before it could be stopped";
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;  // the signal came after the last write
    if (signal == SIGKILL) {
      EXPECT_TRUE(WIFSIGNALED(status));
      const Result next = slot.run({"list", "teams"});
      EXPECT_NE(next.err.find("An earlier change to savegame 3 was interrupted; it was undone."), std::string::npos)
          << next.err;
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
      EXPECT_FALSE(history.hasHotJournal());
    }
    EXPECT_EQ(difference(gameFiles(slot), before), "");
    EXPECT_EQ(history.entries().size(), 0u);
    EXPECT_EQ(history.snapshots().size(), 0u) << "the snapshot of a change undone is removed";
  }
}
#endif

}  // namespace
}  // namespace fb
