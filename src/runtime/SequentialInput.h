#pragma once
/// @file
/// Bytes read once from start to end: a file of any kind (a regular file, a
/// pipe, a FIFO, /dev/stdin) or the process's standard input. For input that
/// is streamed and may be larger than memory; the game's files are ByteFiles.
/// SequentialInputPosix.cpp and SequentialInputWindows.cpp hold the two
/// systems' code.

#include <cstddef>
#include <span>
#include <string>
#include <utility>

namespace fb::rt {

class SequentialInput {
public:
  /// Opens @p path (UTF-8) for reading. A FIFO waits for its writer, as any
  /// reader of one does. Throws IoError (2 missing, 5 access denied, …).
  static SequentialInput open(const std::string& path);
  /// The standard input, in binary mode on Windows; path() is "-".
  static SequentialInput standardInput();

  ~SequentialInput();
  SequentialInput(SequentialInput&& other) noexcept;
  SequentialInput& operator=(SequentialInput&&) = delete;
  SequentialInput(const SequentialInput&) = delete;
  SequentialInput& operator=(const SequentialInput&) = delete;

  const std::string& path() const noexcept { return path_; }

  /// Reads up to out.size() bytes; returns how many, 0 at the end. A read
  /// that a signal cuts short goes on, unless a request to stop was noted
  /// during a write (rt::Interrupted). Throws IoError (5 for a directory).
  std::size_t read(std::span<char> out);

private:
  SequentialInput(int descriptor, std::string path, bool owned) noexcept
      : descriptor_(descriptor), path_(std::move(path)), owned_(owned) {}

  int descriptor_;
  std::string path_;
  bool owned_;  ///< closed by the destructor (not the standard input)
};

}  // namespace fb::rt
