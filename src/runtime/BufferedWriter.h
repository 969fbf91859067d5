#pragma once
/// @file
/// A new file written front to back through a fixed buffer.
///
/// For files the program writes in one go (the name indexes, the sample
/// savegame), where a system call per record would dominate. Nothing else has
/// the file open while it is written, so holding bytes back is safe; memory
/// stays at the buffer's size whatever the length of the file.

#include "runtime/ByteFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fb::rt {

class BufferedWriter {
public:
  static constexpr std::size_t defaultCapacity = 64 * 1024;

  /// Creates @p path anew (an existing file is emptied). Throws IoError.
  explicit BufferedWriter(std::string path, std::size_t capacity = defaultCapacity);

  /// Adds @p bytes at the end. A piece that fits the buffer is never split
  /// over two writes, so a failure leaves whole pieces in the file. Throws IoError.
  void append(std::span<const std::uint8_t> bytes);

  /// Writes what is buffered. Throws IoError.
  void flush();

  /// Flushes and closes, reporting a failure. Throws IoError.
  void close();

private:
  ByteFile file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t capacity_;
};

}  // namespace fb::rt
