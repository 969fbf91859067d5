#pragma once
/// @file
/// Run-time I/O error codes and their messages, in one table.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace fb::rt {

/// The run time's I/O error codes that have a message of their own.
namespace io_code {
inline constexpr int fileNotFound = 2;
inline constexpr int invalidFilename = 3;
inline constexpr int tooManyOpenFiles = 4;
inline constexpr int accessDenied = 5;
inline constexpr int invalidDrive = 15;
inline constexpr int readBeyondEnd = 100;
inline constexpr int diskFull = 101;
inline constexpr int invalidNumericInput = 106;
}  // namespace io_code

/// The message the error box shows for a run-time I/O error code:
/// "File not found", …, or "I/O error %d" for a code without a text.
std::string ioMessage(int code);

/// Maps an errno value of a failed file operation to the run-time code.
int ioCodeFromErrno(int errnoValue);

/// A failed file operation. what() is the run-time message the user sees;
/// path() and offset() tell where it happened, for tests and diagnostics.
class IoError : public std::runtime_error {
public:
  IoError(int code, std::string path, std::uint64_t offset = 0);

  int code() const noexcept { return code_; }
  const std::string& path() const noexcept { return path_; }
  std::uint64_t offset() const noexcept { return offset_; }

private:
  int code_;
  std::string path_;
  std::uint64_t offset_;
};

}  // namespace fb::rt
