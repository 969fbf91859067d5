// Writing a key of a profile file: a new file renamed over the old one, with
// every other byte, the permissions, a byte-order mark and the line ends kept,
// and never a second copy of the section.

#include "runtime/ProfileFile.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifdef __linux__
#include <csignal>
#include <sys/resource.h>
#endif

namespace fb {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readText(const std::string& path) {
  const auto bytes = test::readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

struct FileCase {
  const char* name;
  std::string before;
  std::string after;  ///< after writing Path=/a, then Version=Italian: one UBRA section
};

TEST(ProfileFile, KeepsByteOrderMarkAndLineEndsAndWritesOneSection) {
  const std::string bom = "\xEF\xBB\xBF";
  const FileCase cases[] = {
      {"byte-order mark", bom + "[UBRA]\r\nPath=C:\\CM2\r\n", bom + "[UBRA]\r\nPath=/a\r\nVersion=Italian\r\n"},
      {"byte-order mark, no keys", bom + "[ubra]\n", bom + "[ubra]\nPath=/a\nVersion=Italian\n"},
      {"CR alone", "[Other]\rk=v\r[UBRA]\rVersion=v1.56\r", "[Other]\rk=v\r[UBRA]\rVersion=Italian\rPath=/a\r"},
      {"CR alone, no section", "[Other]\rk=v", "[Other]\rk=v\r[UBRA]\rPath=/a\rVersion=Italian\r"},
      {"LF", "[UBRA]\nPath=x\n\n[Next]\nPath=y\n", "[UBRA]\nPath=/a\nVersion=Italian\n\n[Next]\nPath=y\n"},
      {"blanks around the name", "[ UBRA ]\r\nPath=x\r\n", "[ UBRA ]\r\nPath=/a\r\nVersion=Italian\r\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.file("cm2.ini");
    writeText(path, c.before);
    ASSERT_TRUE(rt::writeProfileString(path, "UBRA", "Path", "/a")) << c.name;
    ASSERT_TRUE(rt::writeProfileString(path, "UBRA", "Version", "Italian")) << c.name;
    EXPECT_EQ(readText(path), c.after) << c.name;
    EXPECT_EQ(rt::readProfileString(path, "UBRA", "Path"), "/a") << c.name;
    EXPECT_EQ(rt::readProfileString(path, "UBRA", "Version"), "Italian") << c.name;
  }
}

TEST(ProfileFile, ReadsPastAByteOrderMarkAndLoneCRs) {
  TempDir dir;
  const std::string path = dir.file("cm2.ini");
  writeText(path, "\xEF\xBB\xBF[UBRA]\rPath=D:\\Games\\CM2\rVersion=v1.56");
  EXPECT_EQ(rt::readProfileString(path, "UBRA", "Path"), "D:\\Games\\CM2");
  EXPECT_EQ(rt::readProfileString(path, "UBRA", "Version"), "v1.56");
}

TEST(ProfileFile, TheNewFileIsRenamedOverTheOldOne) {
  TempDir dir;
  const std::string path = dir.file("cm2.ini");
  writeText(path, "[UBRA]\nPath=x\n");
  // A second name for the old file still shows the old bytes: nothing was
  // rewritten in place.
  const std::string oldName = dir.file("old-name.ini");
  fs::create_hard_link(path, oldName);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(rt::writeProfileString(path, "UBRA", "Path", "/a"));
  EXPECT_EQ(readText(path), "[UBRA]\nPath=/a\n");
  EXPECT_EQ(readText(oldName), "[UBRA]\nPath=x\n");
#ifndef _WIN32  // Windows keeps no permission bits, only a read-only attribute
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
  // Nothing left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 2);
}

TEST(ProfileFile, ALinkStaysALink) {
  TempDir dir;
  const std::string real = dir.file("real.ini");
  const std::string link = dir.file("cm2.ini");
  writeText(real, "[UBRA]\nPath=x\n");
  std::error_code linkError;
  fs::create_symlink("real.ini", link, linkError);
  // Windows makes symbolic links only with developer mode or administrator
  // rights, and Wine not at all.
  if (linkError) GTEST_SKIP() << "no symbolic link can be made here: " << linkError.message();
  ASSERT_TRUE(rt::writeProfileString(link, "UBRA", "Path", "/a"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readText(real), "[UBRA]\nPath=/a\n");
}

#ifdef __linux__
// A full disk, made by a file-size limit: the write of the new file fails
// (EFBIG), and the old file, other programs' lines included, is whole.
TEST(ProfileFile, AFailedWriteLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir.file("cm2.ini");
  const std::string before = "[Other]\nk=" + std::string(200, 'v') + "\n[UBRA]\nPath=x\n";
  writeText(path, before);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit oldLimit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
  rlimit small = oldLimit;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = rt::writeProfileString(path, "UBRA", "Path", "/a");
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(readText(path), before);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
}
#else
TEST(ProfileFile, AFailedWriteLeavesTheOldFileWhole) {
  GTEST_SKIP() << "needs a file-size limit (setrlimit) to stand in for a full disk";
}
#endif

}  // namespace
}  // namespace fb
