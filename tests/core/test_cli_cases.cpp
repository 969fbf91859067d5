// fieldbook-cli run as a program on the cases of tests/cli-cases: one file per
// case, one directive per line:
//
//   description TEXT      what the case shows
//   slot RELEASE PLAYERS  a sample slot 3 in $DIR, 600 teams and managers, open run
//   setup ARGS...         a command run on that slot first (DIR 3 before ARGS); must succeed
//   args ARGS...          the command line; $DIR is the slot's folder; "..." keeps spaces
//   stdin LINE            a line of standard input (the lines make a file)
//   stdout-to PATH        standard output goes to PATH (/dev/full: a full disk)
//   return N              the exit status
//   stdout LINE           the output, line by line, exactly (no stdout line: nothing)
//   stdout-has LINE       a line the output holds (then it is not compared whole)
//   stdout-match REGEX    the whole output, its last new line taken off, matches
//   stderr LINE           the messages, line by line, exactly (no stderr line: nothing)
//   stderr-match REGEX    the whole of the messages, as stdout-match
//   unchanged             every file of $DIR (bytes and modification times) and
//                         of the history folder as before the command
//   changed NAME...       exactly these files of $DIR changed
//   posix                 run on POSIX systems only (/dev/full, modes)
//
// Lines that start with # are comments.

#include "sample/SampleSavegame.h"
#include "support/ByteBuilder.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fb {
namespace {

namespace fs = std::filesystem;

struct Case {
  std::string name;
  std::string description;
  std::optional<std::pair<Release, std::uint32_t>> slot;
  std::vector<std::vector<std::string>> setup;
  std::vector<std::string> args;
  std::vector<std::string> stdinLines;
  bool hasStdin = false;
  std::string stdoutTo;
  int status = 0;
  std::vector<std::string> out;
  std::vector<std::string> outHas;
  std::optional<std::string> outMatch;
  std::vector<std::string> err;
  std::optional<std::string> errMatch;
  bool unchanged = false;
  bool posixOnly = false;
  std::optional<std::set<std::string>> changed;
};

/// The words of @p text: split at spaces, "..." keeps spaces inside.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  bool quoted = false;
  bool any = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) out.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) out.push_back(word);
  return out;
}

Case readCase(const fs::path& path) {
  Case c;
  c.name = path.stem().string();
  std::ifstream in(path);
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    const std::size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (key == "description") {
      c.description = rest;
    } else if (key == "slot") {
      const auto w = words(rest);
      const auto release = w.size() == 2 ? releaseFromText(w[0]) : std::nullopt;
      if (!release) ADD_FAILURE() << path << ":" << lineNumber << ": slot RELEASE PLAYERS";
      else c.slot = {{*release, static_cast<std::uint32_t>(std::stoul(w[1]))}};
    } else if (key == "setup") {
      c.setup.push_back(words(rest));
    } else if (key == "args") {
      c.args = words(rest);
    } else if (key == "stdin") {
      c.stdinLines.push_back(rest);
      c.hasStdin = true;
    } else if (key == "stdout-to") {
      c.stdoutTo = rest;
    } else if (key == "return") {
      c.status = std::stoi(rest);
    } else if (key == "stdout") {
      c.out.push_back(rest);
    } else if (key == "stdout-has") {
      c.outHas.push_back(rest);
    } else if (key == "stdout-match") {
      c.outMatch = rest;
    } else if (key == "stderr-match") {
      c.errMatch = rest;
    } else if (key == "stderr") {
      c.err.push_back(rest);
    } else if (key == "posix") {
      c.posixOnly = true;
    } else if (key == "unchanged") {
      c.unchanged = true;
    } else if (key == "changed") {
      const auto names = words(rest);
      c.changed = std::set<std::string>(names.begin(), names.end());
    } else {
      ADD_FAILURE() << path << ":" << lineNumber << ": unknown directive '" << key << "'";
    }
  }
  return c;
}

std::string fileText(const fs::path& path) {
  const test::Bytes bytes = test::readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string withoutLastNewLine(const std::string& text) {
  return !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
}

/// Every regular file under @p root: its bytes and its modification time.
struct TreeFile {
  test::Bytes bytes;
  fs::file_time_type time;
  bool operator==(const TreeFile&) const = default;
};
std::map<std::string, TreeFile> tree(const fs::path& root) {
  std::map<std::string, TreeFile> files;
  std::error_code error;
  if (!fs::exists(root, error)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), root).string()] = {test::readFile(entry.path()), entry.last_write_time()};
  }
  return files;
}

fs::path historyRoot() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  return dataHome ? fs::path(dataHome) / "fieldbook" : fs::path();
}

void runCase(const Case& c) {
  SCOPED_TRACE(c.name + ": " + c.description);
#ifdef _WIN32
  if (c.posixOnly) GTEST_SKIP() << "a POSIX case";
#endif
  test::TempDir dir;
  const fs::path slotDir = dir.path() / "slot";
  fs::create_directories(slotDir);
  const std::string directory = slotDir.string();
  const auto substituted = [&](std::vector<std::string> args) {
    for (std::string& arg : args) {
      for (std::size_t at; (at = arg.find("$DIR")) != std::string::npos;) arg.replace(at, 4, directory);
    }
    return args;
  };
  const std::string outFile = dir.file("out.txt");
  const std::string errFile = dir.file("err.txt");
  if (c.slot) {
    sample::SampleOptions options;
    options.release = c.slot->first;
    options.slot = 3;
    options.players = c.slot->second;
    options.teams = 600;
    options.managers = 600;
    sample::writeSampleSavegame(directory, options);
    ASSERT_EQ(test::runProgram(FIELDBOOK_CLI_EXE, {directory, "3", "open"}, outFile, errFile), 0) << fileText(errFile);
  }
  for (const auto& setup : c.setup) {
    std::vector<std::string> args = substituted(setup);
    args.insert(args.begin(), {directory, "3"});
    ASSERT_EQ(test::runProgram(FIELDBOOK_CLI_EXE, args, outFile, errFile), 0) << fileText(errFile);
  }
  std::string inFile;
  if (c.hasStdin) {
    inFile = dir.file("in.txt");
    std::ofstream in(inFile, std::ios::binary);
    for (const std::string& line : c.stdinLines) in << line << '\n';
  }
  const auto slotBefore = tree(slotDir);
  const auto historyBefore = tree(historyRoot());
  // Some ticks of the file system's clock apart, so that a rewrite of a file
  // with the same bytes still shows in its time.
  if (c.unchanged) std::this_thread::sleep_for(std::chrono::milliseconds(50));

  const int status = test::runProgram(FIELDBOOK_CLI_EXE, substituted(c.args), c.stdoutTo.empty() ? outFile : c.stdoutTo,
                                      errFile, inFile);
  const std::string out = c.stdoutTo.empty() ? fileText(outFile) : std::string();
  const std::string err = fileText(errFile);
  EXPECT_EQ(status, c.status) << err;
  if (c.outMatch) {
    EXPECT_TRUE(std::regex_match(withoutLastNewLine(out), std::regex(*c.outMatch))) << out;
  } else if (c.outHas.empty()) {
    EXPECT_EQ(textLines(out), c.out) << out;
  } else {
    const auto printed = textLines(out);
    for (const std::string& line : c.outHas)
      EXPECT_NE(std::find(printed.begin(), printed.end(), line), printed.end()) << line << " not in:\n" << out;
  }
  // A path in a message is the case's own folder: written $DIR in the case.
  std::string messages = err;
  for (std::size_t at; (at = messages.find(directory)) != std::string::npos;)
    messages.replace(at, directory.size(), "$DIR");
  if (c.errMatch) {
    EXPECT_TRUE(std::regex_match(withoutLastNewLine(messages), std::regex(*c.errMatch))) << messages;
  } else {
    EXPECT_EQ(textLines(messages), c.err) << messages;
  }
  if (c.unchanged) {
    EXPECT_TRUE(tree(slotDir) == slotBefore) << "the slot's files changed";
    EXPECT_TRUE(tree(historyRoot()) == historyBefore) << "the history changed";
  }
  if (c.changed) {
    std::set<std::string> changed;
    const auto now = tree(slotDir);
    for (const auto& [name, file] : now) {
      const auto was = slotBefore.find(name);
      if (was == slotBefore.end() || was->second.bytes != file.bytes) changed.insert(name);
    }
    EXPECT_EQ(changed, *c.changed);
  }
}

std::vector<fs::path> casePaths() {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(FIELDBOOK_CLI_CASES_DIR)) {
    if (entry.path().extension() == ".test") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

class CliCase : public testing::TestWithParam<fs::path> {};

TEST_P(CliCase, RunsAsItsFileSays) { runCase(readCase(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Files, CliCase, testing::ValuesIn(casePaths()),
                         [](const testing::TestParamInfo<fs::path>& info) {
                           std::string name = info.param.stem().string();
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace fb
