#pragma once
/// @file
/// A file rewritten front to back through a fixed buffer.
///
/// For files the program writes in one go (the name indexes, the sample
/// savegame), where a system call per record would dominate. Nothing else has
/// the file open while it is written, so holding bytes back is safe; memory
/// stays at the buffer's size whatever the length of the file.
///
/// An existing file is overwritten in place and cut to what was written when
/// the writer finishes, instead of being emptied first: emptying a file whose
/// pages are still being written back makes the file system wait for them,
/// which cost more than the whole index build. After finish() the file holds
/// exactly the bytes appended, as if it had been created anew.

#include "runtime/ByteFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fb::rt {

class BufferedWriter {
public:
  static constexpr std::size_t defaultCapacity = 64 * 1024;

  /// Opens @p path for writing, creating it when it is missing. Fails like
  /// opening for writing: a read-only file or a directory gives
  /// "File access denied". Throws IoError.
  explicit BufferedWriter(std::string path, std::size_t capacity = defaultCapacity);

  /// Adds @p bytes at the end. A piece that fits the buffer is never split
  /// over two writes, so a failure leaves whole pieces in the file. Throws IoError.
  void append(std::span<const std::uint8_t> bytes) {
    // Inline, as the index builders append one small record at a time.
    if (bytes.size() > capacity_ - used_) {
      appendAfterFlush(bytes);
      return;
    }
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }

  /// Room for a piece of @p n bytes (at most the capacity) at the end of the
  /// buffer, zeroed, for building the piece where it will be written from; it
  /// joins the file's bytes only with commit(n), so a piece whose building
  /// fails is never written. Throws IoError (writing out the buffer for room).
  std::span<std::uint8_t> prepare(std::size_t n) { return prepare(n, n); }
  /// As prepare(n), zeroing only the first @p zeroed bytes: room for a
  /// builder that may write past the piece it will commit.
  std::span<std::uint8_t> prepare(std::size_t n, std::size_t zeroed) {
    if (n > capacity_ - used_) flush();
    std::uint8_t* piece = buffer_.get() + used_;
    std::memset(piece, 0, zeroed);
    return {piece, n};
  }
  /// Takes the @p n bytes prepare(n) handed out into what is appended.
  void commit(std::size_t n) { used_ += n; }

  /// Writes what is buffered and cuts the file after it, so the file holds
  /// exactly what was appended so far. Throws IoError.
  void finish();

  /// finish(), then closes, reporting a failure. Throws IoError.
  void close();

private:
  void appendAfterFlush(std::span<const std::uint8_t> bytes);
  void flush();

  struct AlignedDelete {
    void operator()(std::uint8_t* bytes) const noexcept;
  };

  ByteFile file_;
  /// Allocated once at full capacity, page-aligned and not zeroed (the
  /// system copies out of a page-aligned buffer faster); used_ bytes of it
  /// are waiting.
  std::size_t capacity_;
  std::unique_ptr<std::uint8_t[], AlignedDelete> buffer_;
  std::size_t used_ = 0;
};

}  // namespace fb::rt
