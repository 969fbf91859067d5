#include "runtime/IoError.h"

#include <cerrno>
#include <utility>

namespace fb::rt {

namespace {

struct CodeText {
  int code;
  const char* text;
};

constexpr CodeText kMessages[] = {
    {io_code::fileNotFound, "File not found"},
    {io_code::invalidFilename, "Invalid filename"},
    {io_code::tooManyOpenFiles, "Too many open files"},
    {io_code::accessDenied, "File access denied"},
    {io_code::invalidDrive, "Invalid drive"},
    {io_code::readBeyondEnd, "Read beyond end of file"},
    {io_code::diskFull, "Disk full"},
    {io_code::invalidNumericInput, "Invalid numeric input"},
};

}  // namespace

std::string ioMessage(int code) {
  for (const auto& entry : kMessages) {
    if (entry.code == code) return entry.text;
  }
  return "I/O error " + std::to_string(code);
}

int ioCodeFromErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT: return io_code::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return io_code::invalidFilename;
    case EMFILE:
    case ENFILE: return io_code::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return io_code::accessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return io_code::diskFull;
    default: return errnoValue;
  }
}

IoError::IoError(int code, std::string path, std::uint64_t offset)
    : std::runtime_error(ioMessage(code)), code_(code), path_(std::move(path)), offset_(offset) {}

}  // namespace fb::rt
