// The settings file cm2.ini through the core's two keys: files with Windows
// line ends (CRLF), as the game's own system writes them, files with "\n"
// ends, and a file that cannot be written.

#include "savegame/Settings.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fb {
namespace {

using test::TempDir;

#ifdef _WIN32
constexpr const char* systemLineEnd = "\r\n";
#else
constexpr const char* systemLineEnd = "\n";
#endif

std::string readText(const std::string& path) {
  const auto bytes = test::readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

void writeText(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

TEST(SettingsFile, ValuesOfACrlfFileCarryNoCarriageReturn) {
  TempDir dir;
  const std::string path = dir.file("cm2.ini");
  writeText(path, "[Other]\r\nVersion=v1.56\r\n[UBRA]\r\nPath=C:\\CM2\\Saves\r\nVersion=Italian\r\n");
  const SavegameSettings settings = readSavegameSettings(path);
  EXPECT_EQ(settings.path, "C:\\CM2\\Saves");
  EXPECT_EQ(settings.version, "Italian");  // compared exactly: "Italian\r" would pick no release

  writeText(path, "[UBRA]\r\nVersion=v1.56");  // the last line without its end
  EXPECT_EQ(readSavegameSettings(path).version, "v1.56");
  EXPECT_EQ(readSavegameSettings(path).path, defaultSavegameDirectory);
}

TEST(SettingsFile, AWriteEndsItsLineAsTheFileEndsItsLines) {
  const struct {
    const char* what;
    std::string before;
    std::function<bool(const std::string&)> write;
    std::string after;
  } rows[] = {
      {"CRLF, key replaced", "[UBRA]\r\nPath=C:\\CM2\r\nVersion=v1.56\r\n",
       [](const std::string& f) { return writeSettingsVersion(f, "Italian"); },
       "[UBRA]\r\nPath=C:\\CM2\r\nVersion=Italian\r\n"},
      {"CRLF, key added before the next section", "[UBRA]\r\nPath=C:\\CM2\r\n\r\n[Other]\r\nk=v\r\n",
       [](const std::string& f) { return writeSettingsVersion(f, "v2.00"); },
       "[UBRA]\r\nPath=C:\\CM2\r\nVersion=v2.00\r\n\r\n[Other]\r\nk=v\r\n"},
      {"CRLF, section added after a last line without its end", "[Other]\r\nk=v",
       [](const std::string& f) { return writeSettingsPath(f, "D:\\Games\\CM2"); },
       "[Other]\r\nk=v\r\n[UBRA]\r\nPath=D:\\Games\\CM2\r\n"},
      {"\\n ends stay \\n ends", "[UBRA]\nPath=/games/cm2\n",
       [](const std::string& f) { return writeSettingsVersion(f, "v1.56"); }, "[UBRA]\nPath=/games/cm2\nVersion=v1.56\n"},
      {"a new file ends its lines as the system does", "",
       [](const std::string& f) { return writeSettingsVersion(f, "v2.00"); },
       std::string("[UBRA]") + systemLineEnd + "Version=v2.00" + systemLineEnd},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    const std::string path = dir.file("cm2.ini");
    if (!row.before.empty()) writeText(path, row.before);
    ASSERT_TRUE(row.write(path));
    EXPECT_EQ(readText(path), row.after);
  }
}

TEST(SettingsFile, AFileThatCannotBeWrittenIsReportedWithItsPath) {
  TempDir dir;
  // The directory the file should go into is a regular file: no system can
  // create the settings file there, whatever the user's rights.
  writeText(dir.file("windows"), "not a directory");
  const std::string path = (dir.path() / "windows" / "cm2.ini").string();
  EXPECT_FALSE(writeSettingsPath(path, "C:\\CM2"));
  EXPECT_FALSE(writeSettingsVersion(path, "v2.00"));
  EXPECT_EQ(readText(dir.file("windows")), "not a directory");
  EXPECT_EQ(unableToWriteMessage(path), "Unable to write to " + path);
}

}  // namespace
}  // namespace fb
