// Which folder a slot is in: one identity, one key and one history folder
// however its path is written; nothing that is not a folder is taken for one;
// the history's home where the system keeps a program's data.
#include "runtime/IoError.h"
#include "runtime/Os.h"
#include "savegame/SlotIdentity.h"
#include "savegame/WriteSession.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fb {
namespace {

namespace fs = std::filesystem;

const char sep = directorySeparator();

/// The process's environment variable @p name set to @p value (unset for
/// nothing) until the end of the scope.
class EnvironmentScope {
public:
  EnvironmentScope(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~EnvironmentScope() { set(old_); }
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
  void set(const std::optional<std::string>& value) {
#ifdef _WIN32
    // The wide environment, which the program reads, with UTF-8 values.
    const std::wstring name(name_.begin(), name_.end());
    const std::wstring wide = value ? fs::path(std::u8string(value->begin(), value->end())).wstring() : L"";
    SetEnvironmentVariableW(name.c_str(), value ? wide.c_str() : nullptr);
    _wputenv_s(name.c_str(), wide.c_str());
#else
    if (value) setenv(name_.c_str(), value->c_str(), 1);
    else unsetenv(name_.c_str());
#endif
  }

  std::string name_;
  std::optional<std::string> old_;
};

TEST(SlotFolder, EverySpellingOfAFolderIsOneSlotWithOneHistoryFolder) {
  const test::TempDir scratch;
  fs::create_directories(scratch.path() / "CM2" / "sub");
  const std::string base = scratch.path().string();
  const std::string folder = base + sep + "CM2" + sep;
  std::vector<std::string> spellings = {
      base + sep + "CM2", folder, folder + sep, folder + "." + sep, folder + "sub" + sep + "..",
  };
#ifdef _WIN32
  std::string forward = folder;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  spellings.push_back(forward);
  spellings.push_back("\\\\?\\" + folder);  // the long form of a drive's path
#else
  fs::create_directory_symlink(scratch.path() / "CM2", scratch.path() / "link");
  spellings.push_back(scratch.file("link"));
#endif
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    const SlotIdentity id = identifySlot(spelling, 4);
    EXPECT_EQ(id.directory, folder);
    EXPECT_EQ(id.key, rt::pathKey(folder) + "|4");
    EXPECT_EQ(id.storeName(), identifySlot(folder, 4).storeName());
  }
  EXPECT_NE(identifySlot(folder, 4).key, identifySlot(folder, 5).key);
}

#ifdef _WIN32
TEST(SlotFolder, OnWindowsSpellingsThatDifferInCaseShareTheKeyAndTheHistoryFolder) {
  const test::TempDir scratch;
  fs::create_directories(scratch.path() / "CM2");
  const std::string folder = scratch.path().string() + "\\CM2\\";
  std::string lower = folder;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  const SlotIdentity asWritten = identifySlot(folder, 1);
  const SlotIdentity folded = identifySlot(lower, 1);
  EXPECT_EQ(folded.directory, lower);  // as written: the system's own case is not looked up
  EXPECT_EQ(asWritten.key, lower + "|1");
  EXPECT_EQ(folded.key, asWritten.key);
  EXPECT_EQ(folded.storeName(), asWritten.storeName());
  EXPECT_EQ(asWritten.storeName().substr(0, 10), "cm2-slot1-");
}
#endif

TEST(SlotFolder, NothingThereIsFileNotFoundAndAFileIsInvalidFilename) {
  const test::TempDir scratch;
  test::writeFile(scratch.path() / "pldata1.svg", {1, 2, 3});
  struct Row {
    std::string path;
    int code;
  };
  const Row rows[] = {
      {scratch.file("missing"), rt::io_code::fileNotFound},
      {scratch.file("missing") + sep + "CM2", rt::io_code::fileNotFound},
      {scratch.file("pldata1.svg"), rt::io_code::invalidFilename},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    try {
      identifySlot(row.path, 1);
      ADD_FAILURE() << "identified";
    } catch (const rt::IoError& error) {
      EXPECT_EQ(error.code(), row.code) << error.what();
    }
  }
}

TEST(SlotFolder, TheHistoryLivesInTheProgramsOwnDataFolderOfThisMachine) {
  // Names beyond ASCII: a user's folder is often named after the user.
  struct Row {
    const char* variable;
    std::optional<std::string> value;
    std::string root;
  };
#ifdef _WIN32
  const Row rows[] = {
      {"LOCALAPPDATA", "C:\\Users\\J\xc3\xb6rg\\AppData\\Local",
       "C:\\Users\\J\xc3\xb6rg\\AppData\\Local\\Fieldbook\\history"},
      {"LOCALAPPDATA", "D:\\Data", "D:\\Data\\Fieldbook\\history"},
      {"LOCALAPPDATA", std::nullopt, ".\\Fieldbook\\history"},
  };
#else
  const std::string home = "/home/j\xc3\xb6rg";
  const EnvironmentScope homeScope("HOME", home);
  const Row rows[] = {
      {"XDG_DATA_HOME", "/data/j\xc3\xb6rg", "/data/j\xc3\xb6rg/fieldbook/history"},
      // Relative values are ignored, as the base directory rules say.
      {"XDG_DATA_HOME", "data", home + "/.local/share/fieldbook/history"},
      {"XDG_DATA_HOME", std::nullopt, home + "/.local/share/fieldbook/history"},
  };
#endif
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value.value_or("(not set)"));
    const EnvironmentScope scope(row.variable, row.value);
    EXPECT_EQ(defaultHistoryRoot(), row.root);
  }
}

}  // namespace
}  // namespace fb
