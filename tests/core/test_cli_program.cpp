// fieldbook-cli started as a program, as a shell or a script starts it: names
// beyond ASCII in its arguments and in its paths, and output that reaches a
// file byte for byte, on every system it is built for.

#include "cli/Cli.h"
#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"
#include "support/ByteBuilder.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
  ASSERT_EQ(slot.run({"add-player", "Jo\xC3\xA3o", "Gon\xC3\xA7" "alves"}), 0) << slot.err;
  EXPECT_EQ(slot.out, "40\n");
  const Bytes players = test::readFile(fsPath(savegameFiles(slot.directory(), 3).playerDataPath));
  const Bytes name{'J', 'o', 0xE3, 'o', ' ', 'G', 'o', 'n', 0xE7, 'a', 'l', 'v', 'e', 's'};
  EXPECT_NE(std::search(players.begin(), players.end(), name.begin(), name.begin() + 4), players.end());
  EXPECT_NE(std::search(players.begin(), players.end(), name.begin() + 5, name.end()), players.end());

  ASSERT_EQ(slot.run({"open"}), 0) << slot.err;
  ASSERT_EQ(slot.run({"list", "players"}), 0) << slot.err;
  EXPECT_NE(slot.out.find("40\tJO\xC3\xA3O GON\xC3\xA7" "ALVES\n"), std::string::npos) << slot.out;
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

}  // namespace
}  // namespace fb
