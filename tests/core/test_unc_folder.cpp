// A savegame in a folder of a network share, named by its UNC path
// (\\server\share\CM2): the slot is known by one key however the path is
// written, and opens, changes, locks and undoes as a slot on a drive does.
// Windows only; under Wine the share is one Wine serves from its prefix
// (support/UncShare.h).
#include "cli/Cli.h"
#include "runtime/IoError.h"
#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"
#include "savegame/SlotIdentity.h"
#include "savegame/SlotLock.h"
#include "savegame/WriteRefused.h"
#include "savegame/WriteSession.h"
#include "support/ByteBuilder.h"
#include "support/UncShare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>

namespace fb {
namespace {

namespace fs = std::filesystem;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return text;
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
  return text;
}

std::string slashes(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome cli(const std::string& directory, std::vector<std::string> args) {
  args.insert(args.begin(), {directory, "3", "--release", "v2.00"});
  std::ostringstream out, err;
  const int status = cli::runCli(args, out, err);
  return {status, out.str(), err.str()};
}

void writeSample(const fs::path& folder) {
  sample::SampleOptions options;
  options.slot = 3;
  options.players = 150;
  fs::create_directories(folder);
  sample::writeSampleSavegame(folder.string(), options);
}

#define REQUIRE_SHARE(share) \
  if ((share).root().empty()) GTEST_SKIP() << (share).whyNot()

TEST(UncFolder, EverySpellingOfAFolderOnAShareIsOneSlot) {
  const test::UncShare share;
  REQUIRE_SHARE(share);
  fs::create_directories(share.local() / "CM2" / "sub");
  const std::string root = share.root();        // \\server\share
  const std::string server = root.substr(2);    // server\share
  const std::string folder = root + "\\CM2\\";  // what each spelling resolves to
  struct Row {
    std::string spelling;
    std::string directory;
  };
  const Row rows[] = {
      {root + "\\CM2", folder},
      {root + "\\CM2\\", folder},
      {slashes(root) + "/CM2/", folder},
      {root + "\\CM2\\sub\\..", folder},
      {root + "\\CM2\\.\\sub\\..\\", folder},
      // The long form of a UNC path names the same folder.
      {"\\\\?\\UNC\\" + server + "\\CM2", folder},
      {"\\\\?\\unc\\" + server + "\\CM2\\", folder},
      // Servers, shares and folders are found whatever their case: the key folds it.
      {upper(root) + "\\cm2", upper(root) + "\\cm2\\"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.spelling);
    const SlotIdentity id = identifySlot(row.spelling, 3);
    EXPECT_EQ(id.directory, row.directory);
    EXPECT_EQ(id.key, lower(folder) + "|3");
    EXPECT_EQ(id.storeName(), identifySlot(folder, 3).storeName());
  }
  // The share is the root of its paths: ".." stops there.
  for (const std::string& spelling : {root, root + "\\", root + "\\CM2\\..\\..", "\\\\?\\UNC\\" + server}) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(identifySlot(spelling, 3).directory, root + "\\");
  }
}

TEST(UncFolder, NothingOrAFileThereIsRefusedAsOnADrive) {
  const test::UncShare share;
  REQUIRE_SHARE(share);
  test::writeFile(share.local() / "notes.txt", {1, 2, 3});
  struct Row {
    std::string spelling;
    int code;
  };
  const Row rows[] = {
      {share.root() + "\\missing", rt::io_code::fileNotFound},
      {share.root() + "\\missing\\CM2\\", rt::io_code::fileNotFound},
      {share.root() + "\\notes.txt", rt::io_code::invalidFilename},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.spelling);
    try {
      identifySlot(row.spelling, 3);
      ADD_FAILURE() << "identified";
    } catch (const rt::IoError& error) {
      EXPECT_EQ(error.code(), row.code) << error.what();
    }
  }
}

TEST(UncFolder, ASlotOnAShareOpensChangesAndUndoesAsTheSameSlotOnADrive) {
  const test::UncShare share;
  REQUIRE_SHARE(share);
  const test::TempDir drive;
  writeSample(share.local() / "CM2");
  writeSample(drive.path() / "CM2");
  const auto original = test::directoryFiles(drive.path() / "CM2");
  const std::string unc = share.root() + "\\CM2\\";
  const std::string local = (drive.path() / "CM2").string();

  // Open writes the index files (each through a temporary file renamed into
  // place); set takes the slot's lock, keeps its history and writes the player.
  for (const std::vector<std::string>& command : {std::vector<std::string>{"open"}, {"set", "player", "0", "caps=3"}}) {
    SCOPED_TRACE(command.front());
    const Outcome onShare = cli(unc, command);
    ASSERT_EQ(onShare.status, 0) << onShare.err;
    const Outcome onDrive = cli(local, command);
    ASSERT_EQ(onDrive.status, 0) << onDrive.err;
    EXPECT_EQ(onShare.out, onDrive.out);
    const auto shareFiles = test::directoryFiles(share.local() / "CM2");
    const auto driveFiles = test::directoryFiles(drive.path() / "CM2");
    ASSERT_EQ(shareFiles.size(), driveFiles.size());
    for (const auto& [name, bytes] : driveFiles) EXPECT_SAME_BYTES(shareFiles.at(name), bytes) << name;
  }
  EXPECT_NE(test::directoryFiles(share.local() / "CM2").at("pldata3.svg"), original.at("pldata3.svg"));

  // The history is the slot's, under the share's key, whatever the spelling.
  const History history = slotHistory(savegameFiles("\\\\?\\UNC\\" + share.root().substr(2) + "\\cm2", 3));
  EXPECT_EQ(history.slot().key, lower(unc) + "|3");
  ASSERT_EQ(history.entries().size(), 1u);
  const Outcome listed = cli(slashes(unc), {"history"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("player 0 caps"), std::string::npos) << listed.out;

  const Outcome undone = cli(unc, {"undo"});
  ASSERT_EQ(undone.status, 0) << undone.err;
  EXPECT_SAME_BYTES(test::directoryFiles(share.local() / "CM2").at("pldata3.svg"), original.at("pldata3.svg"));
}

TEST(UncFolder, TheLockOfASlotOnAShareKeepsOutAWriterOfItsLocalPathToo) {
  const test::UncShare share;
  REQUIRE_SHARE(share);
  writeSample(share.local() / "CM2");
  const SavegameFiles files = savegameFiles(share.root() + "\\CM2", 3);
  const SlotLock held(files.playerDataPath, 3, std::chrono::milliseconds(0));
  for (const std::string& path : {files.playerDataPath, (share.local() / "CM2" / "pldata3.svg").string()}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(SlotLock(path, 3, std::chrono::milliseconds(0)), WriteRefused);
  }
}

}  // namespace
}  // namespace fb
