/*
 * Turns failed file operations into exceptions whose text comes from one compile-time table. A
 * system failure enters through fromErrno, which maps errno to a run-time code and hands that to
 * the constructor, where the same table supplies the message. An errno without a row still keeps
 * its number, in the code and in the message.
 */
#include "runtime/IoError.h"

#include <array>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

namespace fb::rt {

namespace {

#ifdef EDQUOT
constexpr int quotaExceeded = EDQUOT;
#else
constexpr int quotaExceeded = 0;  // no such errno here; 0 never fails a call
#endif

/// One run-time code: its message and the errno values that become it
/// (0 fills the unused places; no failed call sets errno to 0).
struct CodeRow {
  int code;
  std::string_view text;
  std::array<int, 4> errnos;
};

// Searched from the top, so an errno entered in two rows would take the first row's code.
constexpr CodeRow codeRows[] = {
    {io_code::fileNotFound, "File not found", {ENOENT}},
    {io_code::invalidFilename, "Invalid filename", {ENOTDIR, ENAMETOOLONG}},
    {io_code::tooManyOpenFiles, "Too many open files", {EMFILE, ENFILE}},
    {io_code::accessDenied, "File access denied", {EACCES, EPERM, EROFS, EISDIR}},
    {io_code::invalidDrive, "Invalid drive", {}},
    {io_code::readBeyondEnd, "Read beyond end of file", {}},
    {io_code::diskFull, "Disk full", {ENOSPC, quotaExceeded}},
    {io_code::fileNotOpen, "I/O error 103", {}},
    {io_code::invalidNumericInput, "Invalid numeric input", {}},
    {io_code::seekBeforeStart, "I/O error 131", {}},
};

constexpr bool codesBelowSystemBase() {
  for (const auto& row : codeRows) {
    // The base itself is refused too, because errno 0 maps to exactly 1000.
    if (row.code <= 0 || row.code >= io_code::systemErrorBase) return false;
  }
  return true;
}
static_assert(codesBelowSystemBase(), "a mapped errno must never look like a code of the table");

}  // namespace

std::string ioMessage(int code) {
  for (const auto& row : codeRows) {
    if (row.code == code) return std::string(row.text);
  }
  return "I/O error " + std::to_string(code);
}

int ioCodeFromErrno(int errnoValue) {
  // Zero must skip the search: it would match the filler in the first row, {ENOENT, 0, 0, 0}, and
  // come back as 2, "File not found".
  if (errnoValue != 0) {
    for (const auto& row : codeRows) {
      for (const int value : row.errnos) {
        if (value == errnoValue) return row.code;
      }
    }
  }
  return io_code::systemErrorBase + errnoValue;
}

IoError::IoError(int code, std::string path, std::uint64_t offset)
    : std::runtime_error(ioMessage(code)), code_(code), path_(std::move(path)), offset_(offset) {}

IoError IoError::fromErrno(int errnoValue, std::string path, std::uint64_t offset) {
  IoError error(ioCodeFromErrno(errnoValue), std::move(path), offset);
  // Errno 0 reports no system failure, so the text stays empty.
  if (errnoValue != 0) error.systemText_ = std::generic_category().message(errnoValue);
  return error;
}

}  // namespace fb::rt
