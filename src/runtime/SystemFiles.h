#pragma once
/// @file
/// The operating system's files, locks and paths, behind one set of calls:
/// the open file under a ByteFile and a slot lock (NativeFile), durable writes
/// (sync of a file and of a folder), a file made anew that is never a symbolic
/// link, a look at a file without opening it, a folder's full path, and
/// whether a process still runs. One header; SystemFiles_posix.cpp and
/// SystemFiles_windows.cpp hold the two systems' code.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace fb::rt {

/// A file open at the system's level: a descriptor on POSIX systems, a
/// handle on Windows; closed by the destructor. Reads and writes name their
/// offset and go straight to the system, with no buffer of their own and no
/// file position to keep. A call that fails says so by its result and leaves
/// the reason in errno (a Windows error as the C run time translates it), for
/// the caller to put in its IoError.
class NativeFile {
public:
  enum class Open {
    Read,       ///< an existing file, for reading
    ReadWrite,  ///< an existing file, for reading and writing
    Create,     ///< a file made, or emptied when there, for reading and writing
    /// A file made anew, for reading and writing: fails with EEXIST when
    /// anything is there, a symbolic link included, which is never followed.
    CreateNew,
    /// An existing file, for reading and for its lock (tryLock): on Windows
    /// it does not keep another program from renaming or deleting the file.
    Lock,
  };

  NativeFile() noexcept = default;
  /// Opens @p path; an object that is not open (errno set) when it cannot.
  /// Opening a FIFO does not wait for a writer, and a terminal never becomes
  /// the process's own.
  NativeFile(const std::string& path, Open how) noexcept;
  ~NativeFile();
  NativeFile(NativeFile&& other) noexcept;
  NativeFile& operator=(NativeFile&& other) noexcept;
  NativeFile(const NativeFile&) = delete;
  NativeFile& operator=(const NativeFile&) = delete;

  bool isOpen() const noexcept { return handle_ != -1; }
  /// Whether the open file is a regular file on a disk: not a folder, FIFO,
  /// socket or device (on Windows "NUL", "CON", "COM1" open a device in any
  /// folder, whatever the file system says of the name).
  bool isRegular() const noexcept;
  /// The length of the open file (not of whatever its path names now); -1
  /// when it cannot be told.
  std::int64_t size() const noexcept;
  /// Reads from @p at until @p out is full or the file ends; how many bytes
  /// were read (fewer at the end, 0 from there on), or -1.
  std::int64_t readAt(std::uint64_t at, std::span<std::uint8_t> out) noexcept;
  /// Writes all of @p bytes at @p at; how many reached the file. Fewer means
  /// the write failed (errno 0 when the system wrote nothing and said nothing).
  std::size_t writeAt(std::uint64_t at, std::span<const std::uint8_t> bytes) noexcept;
  /// Cuts or extends the file to @p length bytes (new bytes are zero); false
  /// when it cannot.
  bool resize(std::uint64_t length) noexcept;

  enum class LockTry {
    Taken,        ///< this file holds the lock now
    Busy,         ///< another holder has it
    Unsupported,  ///< the file system has no locks (a network share without them)
    Failed,       ///< errno says why
  };
  /// One try, without waiting, for the exclusive advisory lock of the file
  /// (on Windows a lock of one byte far past any end, which keeps no reader
  /// or writer out). Closing the file gives it up.
  LockTry tryLock() noexcept;
  /// Gives the lock up while the file stays open.
  void unlock() noexcept;

  /// Closes the file; false when the system reports a failure (the file is
  /// closed all the same).
  bool close() noexcept;

private:
  /// The descriptor, or the HANDLE's value; -1 (INVALID_HANDLE_VALUE on
  /// Windows) when not open.
  std::intptr_t handle_ = -1;
};

/// The existing folder @p path as the system resolves it, ending in the
/// separator. On POSIX systems its real path, symbolic links followed. On
/// Windows its full path as written (links not followed, the letter case
/// kept): "." and ".." taken out, "/" written "\", a UNC share's as
/// \\server\share\…, and the long forms \\?\C:\… and \\?\UNC\server\share\…
/// written in the short ones.
/// Throws IoError: "File not found" for nothing there, "Invalid filename" for
/// a file that is not a folder.
std::string canonicalFolder(const std::string& path);

/// @p canonical as paths are compared on this system: folded to lower case
/// (A-Z) where the file system ignores case (Windows, macOS).
std::string pathKey(std::string canonical);

/// Puts @p temporary in @p path's place, replacing the file there, as one
/// step for any reader. Not a crash point (renameFile is the history's).
/// Throws IoError.
void replaceWith(const std::string& temporary, const std::string& path);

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
