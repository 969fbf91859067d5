#include "runtime/ReplacingWriter.h"

#include "runtime/IoError.h"
#include "runtime/Utf8Path.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fb::rt {

namespace {

long processId() {
#ifdef _WIN32
  return static_cast<long>(_getpid());
#else
  return static_cast<long>(::getpid());
#endif
}

/// Opens the file at @p path for writing and closes it again when it is
/// there: a file that could not be rewritten in place is not replaced either.
void requireWritable(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(toFsPath(path), ec);
  // A symbolic link is replaced, never written through.
  if (ec || !std::filesystem::exists(status) || std::filesystem::is_symlink(status)) return;
  ByteFile probe(path, ByteFile::Mode::ReadWrite);
  probe.close();
}

/// Makes the temporary file; one left behind by an earlier process with
/// this process's id (it has ended: the id is ours now) is removed first.
ByteFile createTemporary(const std::string& temporary) {
  try {
    return ByteFile(temporary, ByteFile::Mode::CreateNew);
  } catch (const IoError& error) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(toFsPath(temporary), ec))) throw;
    std::filesystem::remove(toFsPath(temporary), ec);
    return ByteFile(temporary, ByteFile::Mode::CreateNew);
  }
}

}  // namespace

std::string ReplacingWriter::temporaryPath(const std::string& path) {
  const std::filesystem::path fsPath = toFsPath(path);
  const std::string name = "." + fromFsPath(fsPath.filename()) + "." + std::to_string(processId()) + ".tmp";
  return fromFsPath(fsPath.parent_path() / toFsPath(name));
}

// An index found in another letter case is the one replaced.
ReplacingWriter::ReplacingWriter(std::string path)
    : path_(matchFileNameCase(path)), temporary_(temporaryPath(path_)) {
  requireWritable(path_);
  writer_.emplace(createTemporary(temporary_));
}

ReplacingWriter::~ReplacingWriter() {
  if (committed_) return;
  writer_.reset();  // closes the temporary file, whatever it holds
  std::error_code ec;
  std::filesystem::remove(toFsPath(temporary_), ec);
}

void ReplacingWriter::commit() {
  writer_->close();
#ifdef __linux__
  // Exchanged rather than renamed over: on a rename over a file, ext4 writes
  // the new file out at once (auto_da_alloc), which doubled the time of an
  // index build. The exchange leaves the old file at the temporary name.
  if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), RENAME_EXCHANGE) == 0) {
    committed_ = true;
    ::unlink(temporary_.c_str());
    return;
  }
  // No file to exchange with, or a file system that cannot: a plain rename.
#endif
  std::error_code ec;
  std::filesystem::rename(toFsPath(temporary_), toFsPath(path_), ec);
  if (ec) throw IoError::fromErrno(ec.value(), path_);
  committed_ = true;
}

}  // namespace fb::rt
