#pragma once
/// @file
/// What the history of a slot needs of the operating system beyond a byte
/// file: durable writes (sync of a file and of a folder), a file made anew that
/// is never a symbolic link, a look at a file without opening it, and whether
/// a process still runs. One header; SystemFilesPosix.cpp and
/// SystemFilesWindows.cpp hold the two systems' code.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace fb::rt {

/// What a look at a file tells without reading it. Two equal stamps of one
/// path mean the file was not written in between (the change time cannot be
/// set by a program; where the system has none, the write time stands in).
struct FileStamp {
  bool exists = false;
  bool regular = false;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  ///< nanoseconds of the last write
  std::int64_t changed = 0;   ///< nanoseconds of the last change of contents or attributes
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

/// The stamp of @p path (links followed); exists is false when there is
/// nothing there. Throws IoError for any other failure.
FileStamp fileStamp(const std::string& path);

/// Device and inode (volume and file index on Windows) of an existing file
/// or folder, links followed; nothing when it cannot be looked at.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
std::optional<FileIdentity> fileIdentity(const std::string& path);

/// Makes the bytes of @p path durable (fsync). Throws IoError.
void syncFile(const std::string& path);
/// Makes the names in folder @p path durable (fsync of the folder; nothing to
/// do on Windows, whose renames are durable with the file). Throws IoError.
void syncDirectory(const std::string& path);

/// Renames @p from to @p to, replacing a file there. Throws IoError.
void renameFile(const std::string& from, const std::string& to);

int currentProcessId();
/// Whether process @p pid is running (a process of another user counts).
bool processRunning(int pid);

/// A file made anew for appending, never through a symbolic link and never
/// over an existing file; closed by the destructor.
class AppendFile {
public:
  /// Throws IoError (the file exists, the folder is missing, …).
  explicit AppendFile(std::string path);
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  const std::string& path() const noexcept { return path_; }
  /// Appends @p bytes; they reach the system before the call returns. Throws IoError.
  void append(std::span<const std::uint8_t> bytes);
  /// Makes what was appended durable. Throws IoError.
  void sync();
  /// Closes the file, reporting a failure. Throws IoError.
  void close();

private:
  std::string path_;
  std::intptr_t handle_ = -1;
};

/// Test seam for crash tests: when the environment variable
/// FIELDBOOK_TEST_CRASH_AT is N > 0, the process stops dead (as a kill would
/// stop it, no clean-up) at the N-th durable step: a write or truncation of a
/// game file, an append, sync or rename of the history. Off otherwise.
void crashPoint();
/// Ends the process at once with status 137, as a kill would (no clean-up).
[[noreturn]] void stopDead();

}  // namespace fb::rt
