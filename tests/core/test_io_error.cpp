// The run-time code table: every errno with its code, and errno values
// outside the table kept apart from the table's codes (the texts of the codes
// are checked in test_runtime.cpp).

#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "support/ByteBuilder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <system_error>

namespace fb {
namespace {

using rt::IoError;

TEST(IoCodeTable, EveryMappedErrnoHasItsCode) {
  const std::pair<int, int> cases[] = {
      {ENOENT, 2},   {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4}, {ENFILE, 4},
      {EACCES, 5},   {EPERM, 5},   {EROFS, 5},        {EISDIR, 5}, {ENOSPC, 101},
#ifdef EDQUOT
      {EDQUOT, 101},
#endif
  };
  for (const auto& [errnoValue, code] : cases) EXPECT_EQ(rt::ioCodeFromErrno(errnoValue), code) << errnoValue;
}

TEST(IoCodeTable, AnErrnoOutsideTheTableCannotPassForOneOfItsCodes) {
  // EIO is 5 on Linux, the number of "File access denied".
  EXPECT_EQ(rt::ioCodeFromErrno(EIO), rt::io_code::systemErrorBase + EIO);
  EXPECT_EQ(rt::ioMessage(rt::ioCodeFromErrno(EIO)), "I/O error " + std::to_string(1000 + EIO));

  const std::set<int> mapped{
      ENOENT, ENOTDIR, ENAMETOOLONG, EMFILE, ENFILE, EACCES, EPERM, EROFS, EISDIR, ENOSPC,
#ifdef EDQUOT
      EDQUOT,
#endif
  };
  const std::set<int> tableCodes{2, 3, 4, 5, 15, 100, 101, 103, 106, 131};
  for (int errnoValue = 1; errnoValue < 256; ++errnoValue) {
    if (mapped.count(errnoValue)) continue;
    const int code = rt::ioCodeFromErrno(errnoValue);
    EXPECT_EQ(tableCodes.count(code), 0u) << errnoValue;
    EXPECT_EQ(rt::ioMessage(code), "I/O error " + std::to_string(code)) << errnoValue;
  }
}

TEST(IoError, FromErrnoCarriesTheSystemsOwnText) {
  const IoError error = IoError::fromErrno(EIO, "/games/cm2/pldata1.svg", 40);
  EXPECT_STREQ(error.what(), ("I/O error " + std::to_string(1000 + EIO)).c_str());
  EXPECT_EQ(error.code(), 1000 + EIO);
  EXPECT_EQ(error.path(), "/games/cm2/pldata1.svg");
  EXPECT_EQ(error.offset(), 40u);
  EXPECT_EQ(error.systemText(), std::generic_category().message(EIO));
  EXPECT_FALSE(error.systemText().empty());

  // An error of the run time's own (no system call failed) has no system text.
  EXPECT_EQ(IoError(rt::io_code::readBeyondEnd, "x").systemText(), "");
}

TEST(IoError, AFailedOpenSaysWhichFileAndWhatTheSystemSaid) {
  test::TempDir dir;
  const std::string missing = dir.file("pldata1.svg");
  try {
    rt::ByteFile file(missing, rt::ByteFile::Mode::Read);
    FAIL() << "opened a missing file";
  } catch (const IoError& error) {
    EXPECT_STREQ(error.what(), "File not found");
    EXPECT_EQ(error.path(), missing);
    EXPECT_EQ(error.systemText(), std::generic_category().message(ENOENT));
  }
}

}  // namespace
}  // namespace fb
