// Fields encoded into a record held in memory match what writeField puts in a file.

#include "runtime/ByteFile.h"
#include "savegame/RecordField.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

using test::Bytes;

TEST(RecordBytes, PutFieldWritesTheSameBytesAsWriteFieldAndGetFieldReadsThemBack) {
  struct Case {
    Encoding encoding;
    std::int64_t value;
  };
  // 300 is more than one byte can hold and 7 is neither 0 nor 1 for the flag, so the two ways of
  // writing must also agree on values outside the plain range.
  const Case cases[] = {{Encoding::U8, 300},      {Encoding::U16, 0x0102},    {Encoding::U24, 16000000},
                        {Encoding::I32, -1000},   {Encoding::Year1900, 1981}, {Encoding::Flag, 7},
                        {Encoding::ColorCode, 45}};
  for (const auto& c : cases) {
    const Field field{"f", 3, c.encoding};
    test::TempDir dir;
    // Both buffers start as the same 0xEE filler, so a byte written outside the field shows up in
    // the comparison too.
    test::writeFile(dir.file("f"), Bytes(10, 0xEE));
    {
      rt::ByteFile file(dir.file("f"), rt::ByteFile::Mode::ReadWrite);
      writeField(file, 1, field, c.value);
    }
    Bytes memory(10, 0xEE);
    // The file call takes base 1 as a number, the memory call as a subspan starting there.
    putField(std::span(memory).subspan(1), field, c.value);
    EXPECT_SAME_BYTES(memory, test::readFile(dir.file("f"))) << c.value;
    rt::ByteFile file(dir.file("f"), rt::ByteFile::Mode::Read);
    EXPECT_EQ(getField(std::span<const std::uint8_t>(memory).subspan(1), field), readField(file, 1, field));
  }
}

}  // namespace
}  // namespace fb
