// ByteFile's read-ahead: reads from anywhere, across refills, and at the end.

#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <optional>

namespace fb {
namespace {

using rt::ByteFile;
using test::Bytes;

constexpr std::uint64_t window = ByteFile::readAheadLength;

Bytes patternBytes(std::size_t n) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + i / 251) & 0xFF);
  return bytes;
}

TEST(ByteFileReadAhead, ReadsAcrossRefillsFromUnalignedPositionsMatchTheFile) {
  test::TempDir dir;
  const Bytes content = patternBytes(3 * window + 7'000);
  test::writeFile(dir.file("f"), content);
  ByteFile file(dir.file("f"), ByteFile::Mode::Read);
  // Positions just before, on and after the 4 KiB and window boundaries, read
  // in pieces that cross them; then single bytes from far apart.
  for (const std::uint64_t at : {std::uint64_t{0}, std::uint64_t{4095}, window - 1, window, window + 4'465,
                                 2 * window - 1, 3 * window + 6'000}) {
    file.seek(at);
    Bytes piece(std::min<std::uint64_t>(999, content.size() - at));
    file.read(piece);
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), content.begin() + static_cast<std::ptrdiff_t>(at))) << at;
    EXPECT_EQ(file.position(), at + piece.size());
  }
  for (const std::uint64_t at : {2 * window + 18'051, std::uint64_t{3}, 3 * window + 6'999, window + 1}) {
    file.seek(at);
    EXPECT_EQ(file.readU8(), content[at]) << at;
  }
}

TEST(ByteFileReadAhead, ReadsAtAndPastTheEndFailAfterWhatWasThere) {
  test::TempDir dir;
  const Bytes content = patternBytes(5000);
  test::writeFile(dir.file("f"), content);
  ByteFile file(dir.file("f"), ByteFile::Mode::Read);
  file.seek(4999);
  EXPECT_EQ(file.readU8(), content[4999]);
  EXPECT_THROW(file.readU8(), rt::IoError);
  file.seek(6000);  // past the end, in the same page as bytes that exist
  std::uint8_t byte = 0;
  EXPECT_EQ(file.readSome({&byte, 1}), 0u);
  try {
    file.readU16();
    FAIL();
  } catch (const rt::IoError& e) {
    EXPECT_EQ(e.code(), 100);
  }
  file.seek(4998);
  Bytes three(3);
  EXPECT_THROW(file.read(three), rt::IoError);
  EXPECT_EQ(file.position(), 5000u) << "left at the end of what was there";
}

/// view() must behave as read() does, only without the copy: the same bytes,
/// the same position after, and at the end the same error and position.
TEST(ByteFileReadAhead, ViewGivesWhatReadGives) {
  test::TempDir dir;
  const std::uint64_t end = 2 * window + 8'928;
  const Bytes content = patternBytes(end);
  test::writeFile(dir.file("f"), content);
  ByteFile viewed(dir.file("f"), ByteFile::Mode::Read);
  ByteFile read(dir.file("f"), ByteFile::Mode::Read);
  struct Case {
    std::uint64_t at;
    std::size_t n;
  };
  const Case cases[] = {{0, 0},        {0, 255},       {window - 136, 255}, {window - 6, 10}, {2 * window - 2, 4096},
                        {4'000, 4096}, {end - 10, 10}, {end - 5, 10},       {end, 1},         {end + 10'000, 1}};
  for (const auto& c : cases) {
    viewed.seek(c.at);
    read.seek(c.at);
    Bytes expected(c.n);
    std::optional<int> readError, viewError;
    std::uint64_t readErrorAt = 0, viewErrorAt = 0;
    try {
      read.read(expected);
    } catch (const rt::IoError& e) {
      readError = e.code();
      readErrorAt = e.offset();
    }
    try {
      const auto bytes = viewed.view(c.n);
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin(), expected.end())) << c.at;
    } catch (const rt::IoError& e) {
      viewError = e.code();
      viewErrorAt = e.offset();
    }
    EXPECT_EQ(viewError, readError) << c.at;
    EXPECT_EQ(viewErrorAt, readErrorAt) << c.at;
    EXPECT_EQ(viewed.position(), read.position()) << c.at;
  }
}

/// A refill that goes on past the window keeps the window's last bytes: they
/// must be the bytes written into them, held or written through, and the
/// bytes read after them must follow on without a gap, however the stream
/// was last moved.
TEST(ByteFileReadAhead, ReadingOnPastTheWindowSeesWhatWasWrittenBeforeIt) {
  for (const auto mode : {ByteFile::Mode::ReadWrite, ByteFile::Mode::ReadWriteBatched}) {
    SCOPED_TRACE(mode == ByteFile::Mode::ReadWrite ? "write-through" : "batched");
    test::TempDir dir;
    const std::uint64_t length = 3 * window + 3'000;
    Bytes expected = patternBytes(length);
    test::writeFile(dir.file("f"), expected);
    ByteFile file(dir.file("f"), mode);
    Bytes seen;
    const auto readOn = [&](std::size_t n) {
      Bytes piece(n);
      file.read(piece);
      seen.insert(seen.end(), piece.begin(), piece.end());
    };
    const auto writeAt = [&](std::uint64_t at, std::uint8_t value) {
      const std::uint64_t back = file.position();
      file.seek(at);
      file.writeU8(value);
      expected[at] = value;
      file.seek(back);
    };
    const std::uint64_t nearEnd = window - 536;
    readOn(nearEnd);                   // the first window, to near its end
    writeAt(window - 436, 0xA1);       // in the window's last page, kept by the refill
    writeAt(window - 1, 0xA2);         // its last byte
    writeAt(10, 0xA3);                 // far behind: the stream moves back
    readOn(1'000);                     // on across the window's edge
    writeAt(2 * window + 500, 0xA4);   // past the second window, not yet read
    readOn(length - nearEnd - 1'000);  // to the end
    const auto from = static_cast<std::ptrdiff_t>(nearEnd);
    EXPECT_SAME_BYTES(Bytes(expected.begin() + from, expected.end()), Bytes(seen.begin() + from, seen.end()));
    file.close();
    EXPECT_SAME_BYTES(test::readFile(dir.file("f")), expected);
  }
}

}  // namespace
}  // namespace fb
