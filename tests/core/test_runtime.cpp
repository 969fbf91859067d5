/*
 * Pins down the runtime layer under the savegame code: file access with its error codes, text
 * conversion, the settings file, the content hash and the private runtime folder. Files are made
 * in temporary directories and usually read back by a separate helper, so a check sees what is on
 * disk and not what a handle still holds. ByteFile is tried in two write modes: ReadWrite passes
 * each write on at once, ReadWriteBatched may hold it until the read-ahead window moves, the file
 * is closed or the object is destroyed. Injected write faults and environment variables outlive a
 * single call, so the tests that set them also put them back.
 */
#include "runtime/ByteFile.h"
#include "runtime/ContentHash.h"
#include "runtime/Cp1252.h"
#include "runtime/IoError.h"
#include "runtime/Os.h"
#include "runtime/ProfileFile.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fb {
namespace {

using rt::ByteFile;
using rt::IoError;
using test::Bytes;
using test::TempDir;

TEST(IoMessage, KnownCodesHaveTheirTextOthersTheNumber) {
  // The last two rows and the 32 and 103 before them have no text of their own and must show the
  // bare number, even where a neighbouring code such as 101 has one.
  const std::pair<int, const char*> cases[] = {
      {2, "File not found"},     {3, "Invalid filename"},        {4, "Too many open files"},
      {5, "File access denied"}, {15, "Invalid drive"},          {100, "Read beyond end of file"},
      {101, "Disk full"},        {106, "Invalid numeric input"}, {32, "I/O error 32"},
      {103, "I/O error 103"},    {131, "I/O error 131"},         {1005, "I/O error 1005"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(rt::ioMessage(code), text) << code;
}

TEST(ByteFile, MissingFileIsFileNotFound) {
  TempDir dir;
  try {
    ByteFile file(dir.file("nothing.svg"), ByteFile::Mode::Read);
    // Reached only if the constructor did not throw; FAIL then ends the test at once.
    FAIL();
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), 2);
    EXPECT_STREQ(e.what(), "File not found");
  }
}

TEST(ByteFile, ReadPastEndIsReadBeyondEndOfFile) {
  TempDir dir;
  test::writeFile(dir.file("a.svg"), {1, 2, 3});
  ByteFile file(dir.file("a.svg"), ByteFile::Mode::Read);
  // The low byte comes first, so 1, 2 reads as 0x0201. One byte is left, and the next two-byte
  // read has to fail instead of returning half a value.
  EXPECT_EQ(file.readU16(), 0x0201);
  try {
    file.readU16();
    FAIL();
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), 100);
  }
}

TEST(ByteFile, WritesReachTheFileBeforeTheNextStepAndTheLaterWriteWins) {
  TempDir dir;
  test::writeFile(dir.file("t.svg"), Bytes(8, 0));
  ByteFile first(dir.file("t.svg"), ByteFile::Mode::ReadWrite);
  ByteFile second(dir.file("t.svg"), ByteFile::Mode::ReadWrite);
  // The first handle puts 34 12 at offsets 2 and 3, then the second puts 99 over the 12. Both are
  // still open when the file is read, so neither write may wait for a close.
  first.seek(2);
  first.writeU16(0x1234);
  second.seek(3);
  second.writeU8(0x99);
  EXPECT_SAME_BYTES(test::readFile(dir.file("t.svg")), (Bytes{0, 0, 0x34, 0x99, 0, 0, 0, 0}));
}

TEST(ByteFile, ReadAfterWriteSeesTheNewBytes) {
  TempDir dir;
  test::writeFile(dir.file("t.svg"), {1, 2, 3, 4});
  ByteFile file(dir.file("t.svg"), ByteFile::Mode::ReadWrite);
  EXPECT_EQ(file.readU8(), 1);  // fills the read-ahead
  file.seek(1);
  file.writeU8(9);
  file.seek(0);
  // The bytes are now 1, 9, 3, 4, low byte first. A read-ahead buffer left as it was before the
  // write would give 0x04030201.
  EXPECT_EQ(file.readU32(), 0x04030901u);
}

TEST(ByteFile, FindsAGameFileWhateverTheCaseOfItsName) {
  TempDir dir;
  test::writeFile(dir.file("PLDATA1.SVG"), {7});
  ByteFile file(dir.file("pldata1.svg"), ByteFile::Mode::Read);
  EXPECT_EQ(file.readU8(), 7);
}

TEST(ByteFile, InjectedWriteFaultIsDiskFull) {
  TempDir dir;
  test::writeFile(dir.file("t.svg"), {0, 0});
  ByteFile file(dir.file("t.svg"), ByteFile::Mode::ReadWrite);
  // The count starts here: the first write goes through and the second throws, which is why the
  // file ends as 1, 0.
  rt::fault_injection::failNthWrite(2);
  file.writeU8(1);
  EXPECT_THROW(file.writeU8(2), IoError);
  // The fault setting names no file, so one left behind could strike a write in a later test.
  rt::fault_injection::clear();
  EXPECT_SAME_BYTES(test::readFile(dir.file("t.svg")), (Bytes{1, 0}));
}

TEST(ByteFile, BatchedWritesReachTheFileWhenTheWindowMovesOnAndAtClose) {
  // 200 KiB: more than one read-ahead window.
  constexpr std::size_t length = 200 * 1024;
  TempDir dir;
  test::writeFile(dir.file("t.svg"), Bytes(length, 0));
  Bytes expected(length, 0);
  {
    ByteFile file(dir.file("t.svg"), ByteFile::Mode::ReadWriteBatched);
    // Offsets 0, 1000 and so on up to 204000. Reading before writing puts the offset inside the
    // window, which is what lets the write be held.
    for (std::size_t at = 0; at < length; at += 1000) {
      file.seek(at);
      if (file.readU8() == 0) {
        // The read moved the position on by one; without this seek the byte would land at at + 1.
        file.seek(at);
        file.writeU8(static_cast<std::uint8_t>(1 + at % 200));
        expected[at] = static_cast<std::uint8_t>(1 + at % 200);
      }
    }
    // The loop ended at 204000, so this goes far back to a byte written early on, which must read
    // as 1 wherever it is by now.
    file.seek(5000);
    EXPECT_EQ(file.readU8(), expected[5000]) << "a held write is read back";
    file.seek(length);  // outside the window: goes through at once, after what is held
    // The next write lands one past the last byte and makes the file 204801 bytes long, so growth
    // is allowed first.
    file.allowGrowth();
    file.writeU8(0xEE);
    expected.push_back(0xEE);
    file.seek(length - 1000);
    file.writeU8(0x77);  // held again
    expected[length - 1000] = 0x77;
    file.close();
  }
  EXPECT_SAME_BYTES(test::readFile(dir.file("t.svg")), expected);
}

TEST(ByteFile, BatchedWritesAreWrittenWhenTheFileIsDroppedAfterAnError) {
  TempDir dir;
  test::writeFile(dir.file("t.svg"), {0, 0, 0, 0});
  {
    // There is no close() in this block: the held 5 can reach the file only when the object is
    // destroyed at the end of the scope.
    ByteFile file(dir.file("t.svg"), ByteFile::Mode::ReadWriteBatched);
    file.readU8();
    file.seek(1);
    file.writeU8(5);
    // Offset 4 is the end of a four-byte file, so the read throws while the write at offset 1 is
    // still held.
    file.seek(4);
    EXPECT_THROW(file.readU8(), IoError);  // the walk fails here
  }
  EXPECT_SAME_BYTES(test::readFile(dir.file("t.svg")), (Bytes{0, 5, 0, 0}));
}

TEST(ByteFile, FailingBatchedWriteIsReportedByClose) {
  TempDir dir;
  test::writeFile(dir.file("t.svg"), {0, 0});
  ByteFile file(dir.file("t.svg"), ByteFile::Mode::ReadWriteBatched);
  file.readU8();
  file.seek(0);
  file.writeU8(1);
  // Set after writeU8, so the first write it can hit is the one close() makes for the held byte.
  // The file staying 0, 0 shows that nothing went out earlier.
  rt::fault_injection::failNthWrite(1);
  EXPECT_THROW(file.close(), IoError);
  rt::fault_injection::clear();
  EXPECT_SAME_BYTES(test::readFile(dir.file("t.svg")), (Bytes{0, 0}));
}

TEST(Cp1252, DecodesAccentedLettersAndRoundTripsEveryByte) {
  EXPECT_EQ(rt::decodeCp1252("M\xFCller \x80"), "Müller €");
  std::string all;
  // Zero is left out. The range takes in 0x81, 0x8D, 0x8F, 0x90 and 0x9D, to which Windows-1252
  // gives no character, and they must survive the round trip as well.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(rt::encodeCp1252(rt::decodeCp1252(all)), all);
}

TEST(Cp1252, RefusesCharactersWithoutAByte) {
  EXPECT_FALSE(rt::encodeCp1252("Łukasz").has_value());
  EXPECT_FALSE(rt::encodeCp1252("\xFF").has_value());  // not UTF-8
  // Š alone could be encoded, as the next check shows; one character without a byte refuses the
  // whole string, with no substitute put in.
  EXPECT_EQ(rt::encodeCp1252("Šarić"), std::nullopt);  // ć has no byte
  // The literal is in two parts because a hex escape takes in all hex digits that follow, and the
  // a of "aro" is one.
  EXPECT_EQ(rt::encodeCp1252("Šaro"), std::string("\x8A"
                                                  "aro"));
}

TEST(Cp1252, SixteenBytesUpperCasedAtOnceAsOneByOne) {
  // Every byte value in every lane, beside neighbours that change case and
  // neighbours at the edges of a..z, so no lane's result leaks into the next.
  for (const std::uint8_t neighbour : {0x00, 0x60, 0x61, 0x7A, 0x7B, 0x80, 0xE1, 0xFF}) {
    // Among the neighbours, 0x60 and 0x7B lie just outside a..z, and 0xE1 is the letter a with the
    // top bit set, which a comparison that drops that bit would take for a letter.
    for (int value = 0; value < 256; ++value) {
      for (int lane = 0; lane < 16; ++lane) {
        std::array<std::uint8_t, 16> bytes{}, expected{}, upper{};
        for (int i = 0; i < 16; ++i) {
          bytes[i] = static_cast<std::uint8_t>(i == lane ? value : neighbour);
          // The one-byte function is the reference, so this test asks for agreement between the
          // two and not for a fixed table.
          expected[i] = static_cast<std::uint8_t>(rt::upperAscii(static_cast<char>(bytes[i])));
        }
        rt::upperAscii16(upper.data(), bytes.data());
        ASSERT_EQ(upper, expected) << value << " in lane " << lane << " beside " << int(neighbour);
      }
    }
  }
}

TEST(ProfileFile, WriteChangesOneLineAndKeepsEveryOtherByte) {
  TempDir dir;
  const std::string path = dir.file("cm2.ini");
  // The text holds several traps: a Path in another section, the section name in lower case,
  // blanks around the equals sign, and a last line without a line end. Only the one Path line may
  // change, and it is written back without the blanks.
  const std::string before =
      "; other program\r\n[Other]\r\nPath=x\r\n\r\n[ubra]\r\nVersion=v1.56\r\nPath = C:\\CM2\r\n[Last]\r\nk=v";
  { std::ofstream(path, std::ios::binary) << before; }
  ASSERT_TRUE(rt::writeProfileString(path, "UBRA", "Path", "/home/me/cm2"));
  const auto after = test::readFile(path);
  EXPECT_EQ(
      std::string(after.begin(), after.end()),
      "; other program\r\n[Other]\r\nPath=x\r\n\r\n[ubra]\r\nVersion=v1.56\r\nPath=/home/me/cm2\r\n[Last]\r\nk=v");
  EXPECT_EQ(rt::readProfileString(path, "UBRA", "Version"), "v1.56");
  EXPECT_EQ(rt::readProfileString(path, "Other", "Path"), "x");
}

TEST(ProfileFile, CreatesFileSectionAndKey) {
  TempDir dir;
  const std::string path = dir.file("cm2.ini");
  EXPECT_EQ(rt::readProfileString(path, "UBRA", "Path"), std::nullopt);
  // This call has to make the file, the section and the key; the next one finds the section and
  // adds its key below the first. A new file has no line ends to follow, so it gets those of the
  // platform.
  ASSERT_TRUE(rt::writeProfileString(path, "UBRA", "Path", "/a"));
  ASSERT_TRUE(rt::writeProfileString(path, "UBRA", "Version", "Italian"));
  const auto bytes = test::readFile(path);
#ifdef _WIN32
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[UBRA]\r\nPath=/a\r\nVersion=Italian\r\n");
#else
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[UBRA]\nPath=/a\nVersion=Italian\n");
#endif
}

TEST(ProfileFile, AValueCannotAddLines) {
  TempDir dir;
  const std::string path = dir.file("cm2.ini");
  ASSERT_TRUE(rt::writeProfileString(path, "UBRA", "Path", "/a"));
  // Written as it stands, this value would add a section and a key of its own. The call returns
  // false and the earlier value stays.
  EXPECT_FALSE(rt::writeProfileString(path, "UBRA", "Path", "/a\n[Evil]\nk=v"));
  EXPECT_EQ(rt::readProfileString(path, "UBRA", "Path"), "/a");
  EXPECT_EQ(rt::readProfileString(path, "Evil", "k"), std::nullopt);
}

}  // namespace
}  // namespace fb

namespace fb {
namespace {

// A snapshot's hash is taken over pieces of whatever length a read gives:
// the value must not depend on where the pieces were cut, and a changed,
// cut or lengthened copy must not hash alike.
TEST(ContentHash, IsTheSameHoweverTheBytesAreCutAndTellsChangedBytesApart) {
  std::vector<std::uint8_t> bytes(1000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
  const auto hashOf = [](std::span<const std::uint8_t> data, std::size_t piece) {
    rt::ContentHash hash;
    // The last piece is whatever remains: with pieces of 999 bytes, the second holds a single
    // byte.
    for (std::size_t at = 0; at < data.size(); at += piece)
      hash.add(data.subspan(at, std::min(piece, data.size() - at)));
    return hash.value();
  };
  const std::uint64_t whole = hashOf(bytes, bytes.size());
  for (const std::size_t piece : {1u, 3u, 8u, 31u, 32u, 33u, 100u, 999u})
    EXPECT_EQ(hashOf(bytes, piece), whole) << piece;
  std::vector<std::uint8_t> changed = bytes;
  // One flipped bit in the middle of the data, far from both ends.
  changed[517] ^= 1;
  EXPECT_NE(hashOf(changed, 64), whole);
  EXPECT_NE(hashOf(std::span(bytes).first(999), 64), whole);
  std::vector<std::uint8_t> longer = bytes;
  // The added byte is zero, so a hash that filled up its last block with zeros and left the length
  // out could miss it.
  longer.push_back(0);
  EXPECT_NE(hashOf(longer, 64), whole);
}

#ifndef _WIN32
// XDG_RUNTIME_DIR missing: a folder of this user's own, closed to others,
// and never one that someone else put in its place.
TEST(RuntimeDirectory, AMissingOneBecomesAPrivateFolderOfOurOwn) {
  test::TempDir temp;
  // Copied into strings because setenv may make the pointers from getenv invalid. Empty stands for
  // a variable that was not set, and the end of the test unsets it again.
  const std::string savedTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  const std::string savedRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
  // Moves the fallback folder into this test's own directory, so the user's real one is not
  // touched.
  setenv("TMPDIR", temp.path().c_str(), 1);
  const std::filesystem::path expected = temp.path() / ("fieldbook-runtime-" + std::to_string(getuid()));
  struct Row {
    const char* what;
    std::function<void()> prepare;
    bool taken;
  };
  const Row rows[] = {
      {"made anew", [] {}, true},
      {"there already, ours and closed",
       [&] {
         std::filesystem::create_directory(expected);
         // The mode given at creation is cut down by the process's umask, so it is set explicitly
         // afterwards.
         chmod(expected.c_str(), 0700);
       },
       true},
      {"open to others",
       [&] {
         std::filesystem::create_directory(expected);
         chmod(expected.c_str(), 0755);
       },
       false},
      {"a link to another folder",
       [&] {
         std::filesystem::create_directory(temp.path() / "elsewhere");
         // The target is ours and closed, and would pass if it stood at the expected path itself;
         // being reached through a link is the only ground for refusal.
         chmod((temp.path() / "elsewhere").c_str(), 0700);
         std::filesystem::create_directory_symlink(temp.path() / "elsewhere", expected);
       },
       false},
      {"a file", [&] { test::writeFile(expected.string(), {1}); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // remove_all deletes a link and not what it points to, so the folder behind it needs the
    // second call. Each row then starts from an empty place.
    std::filesystem::remove_all(expected);
    std::filesystem::remove_all(temp.path() / "elsewhere");
    row.prepare();
    // An accepted row leaves the variable set, and a set variable makes the next call do nothing.
    unsetenv("XDG_RUNTIME_DIR");
    const auto set = rt::os::ensureRuntimeDirectory();
    const char* now = std::getenv("XDG_RUNTIME_DIR");
    if (row.taken) {
      ASSERT_TRUE(set.has_value());
      EXPECT_EQ(*set, expected.string());
      EXPECT_EQ(now ? std::string(now) : std::string(), expected.string());
      struct stat status {};
      // lstat describes the entry itself, where stat would follow a link and report its target.
      ASSERT_EQ(lstat(expected.c_str(), &status), 0);
      EXPECT_TRUE(S_ISDIR(status.st_mode));
      EXPECT_EQ(status.st_mode & 0777, 0700u);
      EXPECT_EQ(status.st_uid, getuid());
    } else {
      EXPECT_FALSE(set.has_value());
      EXPECT_EQ(now, nullptr);
    }
  }
  // One that is set is left as it is.
  setenv("XDG_RUNTIME_DIR", "/run/user/elsewhere", 1);
  // An empty result therefore has two meanings, refused or nothing to do; the variable tells them
  // apart, unset after a refusal and unchanged here.
  EXPECT_FALSE(rt::os::ensureRuntimeDirectory().has_value());
  EXPECT_STREQ(std::getenv("XDG_RUNTIME_DIR"), "/run/user/elsewhere");

  if (savedTmp.empty()) unsetenv("TMPDIR");
  else setenv("TMPDIR", savedTmp.c_str(), 1);
  if (savedRuntime.empty()) unsetenv("XDG_RUNTIME_DIR");
  else setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
}
#endif

}  // namespace
}  // namespace fb
