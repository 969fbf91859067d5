#pragma once
// A sample slot for fieldbook-cli tests: a directory of its own, `open` run,
// commands run in-process, and the whole directory compared before and after.

#include "cli/Cli.h"
#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"
#include "editors/ManagerLinks.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fb::test {

struct Result {
  int status;
  std::string out;
  std::string err;
};

struct ErrorRow {
  std::vector<std::string> args;
  int status;
  std::string message;
};

/// The raw text of each value of a one-line JSON object as show prints it.
inline std::map<std::string, std::string> jsonFields(const std::string& line) {
  std::map<std::string, std::string> fields;
  std::size_t i = line.find('{') + 1;
  while (i < line.size() && line[i] != '}') {
    const std::size_t keyEnd = line.find('"', i + 1);
    const std::string key = line.substr(i + 1, keyEnd - i - 1);
    std::size_t j = keyEnd + 2;  // past '":'
    const std::size_t start = j;
    if (line[j] == '"') {
      for (++j; line[j] != '"'; ++j) {
        if (line[j] == '\\') ++j;
      }
      ++j;
    } else if (line[j] == '[') {
      j = line.find(']', j) + 1;
    } else {
      j = line.find_first_of(",}", j);
    }
    fields[key] = line.substr(start, j - start);
    i = line[j] == ',' ? j + 1 : j;
  }
  return fields;
}

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

/// A sample slot in a directory of its own, with `open` already run.
class Slot {
public:
  explicit Slot(Release release = Release::v200, std::uint32_t players = 150) : release_(release) {
    sample::SampleOptions options;
    options.release = release;
    options.slot = 3;
    options.players = players;
    options.teams = 600;
    options.managers = 600;
    sample::writeSampleSavegame(dir_.path().string(), options);
    files = savegameFiles(dir_.path().string(), 3);
    const Result opened = run({"open"});
    EXPECT_EQ(opened.status, 0) << opened.err;
  }

  Result run(std::vector<std::string> args, bool terminal = false) const {
    args.insert(args.begin(), {dir_.path().string(), "3", "--release", std::string(releaseText(release_))});
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::runCli(args, out, err, cli::Environment{terminal});
    return {status, out.str(), err.str()};
  }

  std::map<std::string, std::string> show(const std::string& kind, std::uint32_t n) const {
    const Result shown = run({"show", kind, std::to_string(n)});
    EXPECT_EQ(shown.status, 0) << shown.err;
    return jsonFields(shown.out);
  }

  /// Every file of the directory by name.
  std::map<std::string, Bytes> snapshot() const { return directoryFiles(dir_.path()); }

  /// Offsets that changed since @p before, per file name (files that did not change are left out).
  std::map<std::string, std::set<std::size_t>> changes(const std::map<std::string, Bytes>& before) const {
    std::map<std::string, std::set<std::size_t>> out;
    const auto now = snapshot();
    for (const auto& [name, bytes] : now) {
      const auto it = before.find(name);
      const auto diff = test::differingOffsets(it == before.end() ? Bytes{} : it->second, bytes);
      if (!diff.empty()) out[name] = std::set<std::size_t>(diff.begin(), diff.end());
    }
    for (const auto& [name, bytes] : before) {
      if (!now.count(name)) out[name] = {0};
    }
    return out;
  }

  std::string name(const std::string& path) const { return std::filesystem::path(path).filename().string(); }
  const test::TempDir& dir() const { return dir_; }
  Release release() const { return release_; }
  ManagerFiles managerFiles() const {
    return {files.managerDataPath, files.managerIndexPath, files.teamDataPath, files.teamIndexPath, release_};
  }

  SavegameFiles files;

private:
  test::TempDir dir_;
  Release release_;
};

}  // namespace fb::test
