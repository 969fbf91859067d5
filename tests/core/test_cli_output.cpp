// Every printing command checks its output at the end: with stdout on a full
// disk (/dev/full) it exits 1 with "write error", never 0.

#include "cli/Cli.h"
#include "cli/OutputCheck.h"
#include "sample/SampleSavegame.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <streambuf>

#ifdef __linux__
#include <sys/wait.h>
#endif

namespace fb {
namespace {

/// An output whose writes all fail, as a full disk's.
class FullDisk final : public std::streambuf {
protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CliOutput, AFailedOutputIsAWriteErrorWithStatus1) {
  FullDisk disk;
  std::ostream out(&disk);
  std::ostringstream err;
  EXPECT_EQ(cli::runCli({"--help"}, out, err), 1);
  EXPECT_NE(err.str().find("fieldbook-cli: write error"), std::string::npos) << err.str();

  std::ostringstream fine, quiet;
  EXPECT_EQ(cli::runCli({"--help"}, fine, quiet), 0);
  EXPECT_EQ(quiet.str(), "");
}

TEST(CliOutput, AFailedOutputKeepsAnErrorStatus) {
  FullDisk disk;
  std::ostream out(&disk);
  out << "x";
  std::ostringstream err;
  EXPECT_EQ(cli::checkOutput(out, err, 2), 2);
  EXPECT_NE(err.str().find("write error"), std::string::npos);
}

#ifdef __linux__
TEST(CliOutput, EveryPrintingCommandFailsOnAFullDisk) {
  test::TempDir dir;
  sample::SampleOptions options;
  options.slot = 3;
  options.players = 2000;  // more output than any buffer holds
  options.teams = 600;
  options.managers = 600;
  sample::writeSampleSavegame(dir.path().string(), options);
  const std::string errFile = dir.file("stderr.txt");
  const auto run = [&](const std::string& args, const std::string& to) {
    // Commands about the program itself take no savegame.
    const bool ofTheProgram =
        args.rfind("--version", 0) == 0 || args.rfind("help", 0) == 0 || args.rfind("fields", 0) == 0;
    const std::string slot = ofTheProgram ? "" : "'" + dir.path().string() + "' 3 ";
    const std::string command = std::string(FIELDBOOK_CLI_EXE) + " " + slot + args + " >" + to + " 2>'" + errFile + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(run("open", "/dev/null"), 0);
  const char* commands[] = {"list players",
                            "list teams",
                            "show player 0",
                            "show team 1",
                            "export players",
                            "export players --csv",
                            "export managers --csv",
                            "--help",
                            "--version",
                            "help show",
                            "fields player",
                            "add-player Ann Newcomer"};
  for (const char* command : commands) {
    EXPECT_EQ(run(command, "/dev/full"), 1) << command;
    const auto message = test::readFile(errFile);
    EXPECT_NE(std::string(message.begin(), message.end()).find("write error"), std::string::npos) << command;
    // The same command with an output that takes it succeeds (add-player
    // last: after it the index files are one record short until "open").
    if (std::string(command).rfind("add-player", 0) != 0) {
      EXPECT_EQ(run(command, "/dev/null"), 0) << command;
    }
  }
}
#else
TEST(CliOutput, EveryPrintingCommandFailsOnAFullDisk) {
  GTEST_SKIP() << "needs /dev/full, a device that always reports a full disk, which only Linux has";
}
#endif

}  // namespace
}  // namespace fb
