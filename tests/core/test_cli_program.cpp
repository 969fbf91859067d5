// fieldbook-cli started as a program, as a shell or a script starts it: names
// beyond ASCII in its arguments and in its paths (the slot's, an import
// file's, a copy's for diff, the scratch copy's), and output that reaches a
// file byte for byte, on every system it is built for.

#include "cli/Cli.h"
#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"
#include "support/ByteBuilder.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fb {
namespace {

using test::Bytes;

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

/// A UTF-8 path as the file system's path type (std::string means the ANSI
/// code page to it on Windows).
std::filesystem::path fsPath(const std::string& utf8) { return std::u8string(utf8.begin(), utf8.end()); }

/// A sample slot 3 in a directory whose name is not ASCII.
class ProgramSlot {
public:
  ProgramSlot() {
    const std::u8string where = (dir_.path() / u8"Temporada Pe\u00F1arol \u00E9t\u00E9").u8string();
    directory_.assign(where.begin(), where.end());
    std::filesystem::create_directories(fsPath(directory_));
    sample::SampleOptions options;
    options.slot = 3;
    options.players = 40;
    options.teams = 600;  // Player add writes team numbers up to 568
    options.managers = 600;
    sample::writeSampleSavegame(directory(), options);
  }

  const std::string& directory() const { return directory_; }

  /// Runs the program on the slot; its output and messages land in out/err.
  int run(std::vector<std::string> args) {
    args.insert(args.begin(), {directory(), "3"});
    const int status = test::runProgram(FIELDBOOK_CLI_EXE, args, dir_.file("out.txt"), dir_.file("err.txt"));
    out = text(test::readFile(dir_.file("out.txt")));
    err = text(test::readFile(dir_.file("err.txt")));
    return status;
  }

  /// The same command run inside this process: what the program must print.
  std::string runHere(std::vector<std::string> args) const {
    args.insert(args.begin(), {directory(), "3"});
    std::ostringstream printed, messages;
    EXPECT_EQ(cli::runCli(args, printed, messages), 0) << messages.str();
    return printed.str();
  }

  std::string out;
  std::string err;

private:
  test::TempDir dir_;
  std::string directory_;  ///< UTF-8
};

TEST(CliProgram, ArgumentsBeyondAsciiReachTheGameFileAsWindows1252) {
  ProgramSlot slot;
  ASSERT_EQ(slot.run({"open"}), 0) << slot.err;
  // João Gonçalves: on Windows the program must take these from the UTF-16
  // command line; the ANSI one would hand it other bytes or none.
  ASSERT_EQ(slot.run({"add-player", "Jo\xC3\xA3o",
                      "Gon\xC3\xA7"
                      "alves"}),
            0)
      << slot.err;
  EXPECT_EQ(slot.out, "40\n");
  const Bytes players = test::readFile(fsPath(savegameFiles(slot.directory(), 3).playerDataPath));
  const Bytes name{'J', 'o', 0xE3, 'o', ' ', 'G', 'o', 'n', 0xE7, 'a', 'l', 'v', 'e', 's'};
  EXPECT_NE(std::search(players.begin(), players.end(), name.begin(), name.begin() + 4), players.end());
  EXPECT_NE(std::search(players.begin(), players.end(), name.begin() + 5, name.end()), players.end());

  ASSERT_EQ(slot.run({"open"}), 0) << slot.err;
  ASSERT_EQ(slot.run({"list", "players"}), 0) << slot.err;
  EXPECT_NE(slot.out.find("40\tJO\xC3\xA3O GON\xC3\xA7"
                          "ALVES\n"),
            std::string::npos)
      << slot.out;
}

TEST(CliProgram, OutputReachesAFileByteForByteAsTheCommandPrintsIt) {
  ProgramSlot slot;
  ASSERT_EQ(slot.run({"open"}), 0) << slot.err;
  const std::vector<std::vector<std::string>> commands{
      {"export", "teams"}, {"export", "managers", "--csv"}, {"show", "player", "7"}};
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    ASSERT_EQ(slot.run(command), 0) << slot.err;
    EXPECT_TRUE(slot.err.empty()) << "no progress bar when stderr is a file: " << slot.err;
    EXPECT_EQ(slot.out, slot.runHere(command));
  }
}

TEST(CliProgram, ImportAndDiffFindTheirFilesBesideASlotBeyondAscii) {
  ProgramSlot slot;
  ASSERT_EQ(slot.run({"open"}), 0) << slot.err;
  const std::string copy = slot.directory() + " c\xC3\xB3pia";
  std::filesystem::copy(fsPath(slot.directory()), fsPath(copy));
  // The export with the first club of a manager taken away: a link move, which
  // the import tries on a scratch copy of the slot before it writes the slot.
  ASSERT_EQ(slot.run({"export", "managers"}), 0) << slot.err;
  std::string edited, changedManager;
  std::istringstream lines(slot.out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t club = line.find("\"club\":");
    if (changedManager.empty() && club != std::string::npos && line[club + 7] != 'n') {
      const std::size_t end = line.find_first_of(",}", club);
      line.replace(club + 7, end - club - 7, "null");
      const std::size_t number = line.find("\"number\":") + 9;
      changedManager = line.substr(number, line.find(',', number) - number);
    }
    edited += line + '\n';
  }
  ASSERT_FALSE(changedManager.empty()) << "a manager with a club";
  const std::string importFile = slot.directory() + "/managers \xC3\xB1.jsonl";
  std::ofstream(fsPath(importFile), std::ios::binary) << edited;

  ASSERT_EQ(slot.run({"import", "managers", importFile, "--dry-run"}), 0) << slot.err;
  EXPECT_NE(slot.out.find("manager " + changedManager + " club: "), std::string::npos) << slot.out;
  ASSERT_EQ(slot.run({"import", "managers", importFile}), 0) << slot.err;
  ASSERT_EQ(slot.run({"diff", "--from", copy}), 0) << slot.err;
  EXPECT_NE(slot.out.find("manager " + changedManager + " club: "), std::string::npos) << slot.out;
}

}  // namespace
}  // namespace fb
