// The settings file cm2.ini through the core's two keys: files with Windows
// line ends (CRLF), as the game's own system writes them, files with "\n"
// ends, a file that cannot be written or is marked read-only, the
// VirtualStore copy Windows keeps for the game, and the file's encoding.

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
       [](const std::string& f) { return writeSettingsVersion(f, "Italian").ok(); },
       "[UBRA]\r\nPath=C:\\CM2\r\nVersion=Italian\r\n"},
      {"CRLF, key added before the next section", "[UBRA]\r\nPath=C:\\CM2\r\n\r\n[Other]\r\nk=v\r\n",
       [](const std::string& f) { return writeSettingsVersion(f, "v2.00").ok(); },
       "[UBRA]\r\nPath=C:\\CM2\r\nVersion=v2.00\r\n\r\n[Other]\r\nk=v\r\n"},
      {"CRLF, section added after a last line without its end", "[Other]\r\nk=v",
       [](const std::string& f) { return writeSettingsPath(f, "D:\\Games\\CM2").ok(); },
       "[Other]\r\nk=v\r\n[UBRA]\r\nPath=D:\\Games\\CM2\r\n"},
      {"\\n ends stay \\n ends", "[UBRA]\nPath=/games/cm2\n",
       [](const std::string& f) { return writeSettingsVersion(f, "v1.56").ok(); },
       "[UBRA]\nPath=/games/cm2\nVersion=v1.56\n"},
      {"a new file ends its lines as the system does", "",
       [](const std::string& f) { return writeSettingsVersion(f, "v2.00").ok(); },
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
  EXPECT_FALSE(writeSettingsPath(path, "C:\\CM2").ok());
  EXPECT_FALSE(writeSettingsVersion(path, "v2.00").ok());
  EXPECT_EQ(readText(dir.file("windows")), "not a directory");
  EXPECT_EQ(unableToWriteMessage(path), "Unable to write to " + path);
}

/// A file marked read-only for the time of a test (the read-only attribute on
/// Windows, no owner write bit elsewhere), writable again at its end so that
/// its folder can be removed.
class MarkedReadOnly {
public:
  explicit MarkedReadOnly(std::string path) : path_(std::move(path)) {
    std::filesystem::permissions(path_,
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  }
  ~MarkedReadOnly() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
  }

private:
  std::string path_;
};

TEST(SettingsFile, AFileMarkedReadOnlyIsNeverReplaced) {
  TempDir dir;
  const std::string path = dir.file("cm2.ini");
  const std::string before = "[UBRA]\r\nPath=C:\\CM2\r\nVersion=v1.56\r\n";
  writeText(path, before);
  const MarkedReadOnly mark(path);
  // Renaming a new file over it would succeed and keep the mark: the write
  // must be refused before that.
  const SettingsWrite written = writeSettingsVersion(path, "Italian");
  EXPECT_EQ(written.status, SettingsWriteStatus::UnableToWrite);
  EXPECT_EQ(written.file, path);
  EXPECT_EQ(settingsWriteMessage(written, "Italian"), "Unable to write to " + path);
  EXPECT_EQ(readText(path), before);
  // A VirtualStore place changes nothing: the mark is the user's.
  const SettingsFiles withStore(path, dir.file("VirtualStore/Windows/cm2.ini"));
  EXPECT_EQ(writeSettingsPath(withStore, "D:\\CM2").status, SettingsWriteStatus::UnableToWrite);
  EXPECT_FALSE(std::filesystem::exists(withStore.virtualStore));
}

TEST(SettingsFile, TheVirtualStoreCopyIsTheFileTheGameAndWeRead) {
  const std::string windowsFile = "[Game]\r\nSound=1\r\n[UBRA]\r\nPath=C:\\CM2\r\nVersion=v1.56\r\n";
  const std::string storeFile = "[Game]\r\nSound=0\r\n[UBRA]\r\nPath=D:\\CM2\r\nVersion=Italian\r\n";
  const struct {
    const char* what;
    bool windowsFileThere, storeCopyThere;
    const char* readPath;
    std::string windowsAfter, storeAfter;  // after Version=v2.00; "-": no such file
  } rows[] = {
      {"no copy: the Windows file is read and written", true, false, "C:\\CM2",
       "[Game]\r\nSound=1\r\n[UBRA]\r\nPath=C:\\CM2\r\nVersion=v2.00\r\n", "-"},
      {"a copy: it is read and written, the Windows file stays", true, true, "D:\\CM2", windowsFile,
       "[Game]\r\nSound=0\r\n[UBRA]\r\nPath=D:\\CM2\r\nVersion=v2.00\r\n"},
      {"only a copy", false, true, "D:\\CM2", "-", "[Game]\r\nSound=0\r\n[UBRA]\r\nPath=D:\\CM2\r\nVersion=v2.00\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "Windows");
    std::filesystem::create_directories(dir.path() / "VirtualStore" / "Windows");
    const SettingsFiles files(dir.file("Windows/cm2.ini"), dir.file("VirtualStore/Windows/cm2.ini"));
    if (row.windowsFileThere) writeText(files.file, windowsFile);
    if (row.storeCopyThere) writeText(files.virtualStore, storeFile);
    EXPECT_EQ(readSavegameSettings(files).path, row.readPath);
    const SettingsWrite written = writeSettingsVersion(files, "v2.00");
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.file, row.storeCopyThere ? files.virtualStore : files.file);
    const auto textOrDash = [](const std::string& path) {
      return std::filesystem::exists(path) ? readText(path) : std::string("-");
    };
    EXPECT_EQ(textOrDash(files.file), row.windowsAfter);
    EXPECT_EQ(textOrDash(files.virtualStore), row.storeAfter);
  }
}

TEST(SettingsFile, AWindowsFolderWeCannotWriteSendsTheWriteToANewVirtualStoreCopy) {
  TempDir dir;
  const std::string windowsDir = dir.file("Windows");
  std::filesystem::create_directories(windowsDir);
  const SettingsFiles files(dir.file("Windows/cm2.ini"), dir.file("VirtualStore/Windows/cm2.ini"));
  // Other sections, odd spacing and a last line without its end: the copy
  // must be the file byte for byte but for the one key.
  const std::string before = "[Game]\r\n  Sound = 1 \r\n[UBRA]\r\nPath=C:\\CM2\r\nVersion=v1.56";
  writeText(files.file, before);
  std::filesystem::permissions(windowsDir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool folderWritable = std::ofstream(dir.file("Windows/probe")).good();
  if (folderWritable) {
    std::filesystem::permissions(windowsDir, std::filesystem::perms::owner_all);
    GTEST_SKIP() << "a folder without write permission takes new files here (root; Windows, where a "
                    "folder's read-only mark does not stop them)";
  }
  const SettingsWrite written = writeSettingsVersion(files, "Italian");
  std::filesystem::permissions(windowsDir, std::filesystem::perms::owner_all);
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written.file, files.virtualStore);
  EXPECT_EQ(readText(files.file), before);
  EXPECT_EQ(readText(files.virtualStore), "[Game]\r\n  Sound = 1 \r\n[UBRA]\r\nPath=C:\\CM2\r\nVersion=Italian");
  EXPECT_EQ(readSavegameSettings(files).version, "Italian");
}

TEST(SettingsFile, NoWindowsFolderAtAllGivesAVirtualStoreCopyOfOurKeyAlone) {
  TempDir dir;
  const SettingsFiles files(dir.file("no-such-folder/cm2.ini"), dir.file("VirtualStore/Windows/cm2.ini"));
  const SettingsWrite written = writeSettingsPath(files, "C:\\CM2\\Saves");
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written.file, files.virtualStore);
  EXPECT_EQ(readSavegameSettings(files).path, "C:\\CM2\\Saves");
  EXPECT_FALSE(std::filesystem::exists(files.file));
}

TEST(SettingsFile, ValuesAreStoredInTheEncodingTheGameReads) {
  // On Windows the system's ANSI code page (1252 in the test prefix), as the
  // profile functions of the game use it; elsewhere UTF-8, the file being ours.
  TempDir dir;
  const std::string path = dir.file("cm2.ini");
  const std::string saeson = "C:\\Spiele\\CM2 S\xc3\xa6son 96";  // "Sæson" in UTF-8
#ifdef _WIN32
  const std::string stored = "C:\\Spiele\\CM2 S\xe6son 96";
#else
  const std::string stored = saeson;
#endif
  ASSERT_TRUE(writeSettingsPath(path, saeson).ok());
  EXPECT_EQ(readText(path), "[UBRA]" + std::string(systemLineEnd) + "Path=" + stored + systemLineEnd);
  EXPECT_EQ(readSavegameSettings(path).path, saeson);

  // What the game wrote is read back as the same folder.
  writeText(path, "[UBRA]\r\nPath=" + stored + "\r\n");
  EXPECT_EQ(readSavegameSettings(path).path, saeson);
}

#ifdef _WIN32
TEST(SettingsFile, AFolderTheCodePageCannotHoldIsRefusedWithWhy) {
  TempDir dir;
  const std::string path = dir.file("cm2.ini");
  const std::string before = "[UBRA]\r\nPath=C:\\CM2\r\n";
  writeText(path, before);
  const std::string cyrillic = "C:\\\xd0\x98\xd0\xb3\xd1\x80\xd1\x8b";  // "C:\Игры"
  const SettingsWrite written = writeSettingsPath(path, cyrillic);
  EXPECT_EQ(written.status, SettingsWriteStatus::NotInCodePage);
  EXPECT_EQ(readText(path), before);
  const std::string message = settingsWriteMessage(written, cyrillic);
  EXPECT_NE(message.find(cyrillic), std::string::npos) << message;
  EXPECT_NE(message.find("code page 1252"), std::string::npos) << message;
}
#endif

}  // namespace
}  // namespace fb
