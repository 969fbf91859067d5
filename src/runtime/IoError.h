#pragma once
/// @file
/// Run-time I/O error codes, their messages and the errno values they stand
/// for, in one table (IoError.cpp).

#include <cstdint>
#include <stdexcept>
#include <string>

namespace fb::rt {

/// The run time's I/O error codes the program uses.
namespace io_code {
inline constexpr int fileNotFound = 2;
inline constexpr int invalidFilename = 3;
inline constexpr int tooManyOpenFiles = 4;
inline constexpr int accessDenied = 5;
inline constexpr int invalidDrive = 15;
inline constexpr int readBeyondEnd = 100;
inline constexpr int diskFull = 101;
inline constexpr int fileNotOpen = 103;
inline constexpr int invalidNumericInput = 106;
/// A seek to a position before the start of the file.
inline constexpr int seekBeforeStart = 131;

/// An errno value that no code of the table stands for becomes
/// systemErrorBase + errno ("I/O error 1005" for EIO). The table's codes all
/// lie below it, so such a code can never be read as one of them.
inline constexpr int systemErrorBase = 1000;
}  // namespace io_code

/// The message the error box shows for a run-time I/O error code:
/// "File not found", …, or "I/O error %d" for a code without a text.
std::string ioMessage(int code);

/// Maps an errno value of a failed file operation to the run-time code:
/// the table's code for it, else io_code::systemErrorBase + errnoValue.
int ioCodeFromErrno(int errnoValue);

/// A failed file operation. what() is the run-time message the user sees;
/// path() and offset() tell where it happened, systemText() is the
/// operating system's own words for a failure it reported (empty otherwise).
class IoError : public std::runtime_error {
public:
  IoError(int code, std::string path, std::uint64_t offset = 0);

  /// The error of a system call that failed with @p errnoValue.
  static IoError fromErrno(int errnoValue, std::string path, std::uint64_t offset = 0);

  int code() const noexcept { return code_; }
  const std::string& path() const noexcept { return path_; }
  std::uint64_t offset() const noexcept { return offset_; }
  const std::string& systemText() const noexcept { return systemText_; }

private:
  int code_;
  std::string path_;
  std::uint64_t offset_;
  std::string systemText_;
};

}  // namespace fb::rt
