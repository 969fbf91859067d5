#include "runtime/BufferedWriter.h"

#include <utility>

namespace fb::rt {

BufferedWriter::BufferedWriter(std::string path, std::size_t capacity)
    : file_(std::move(path), ByteFile::Mode::Create), capacity_(capacity) {
  buffer_.reserve(capacity_);
}

void BufferedWriter::append(std::span<const std::uint8_t> bytes) {
  if (buffer_.size() + bytes.size() > capacity_) flush();
  if (bytes.size() > capacity_) {
    file_.write(bytes);
    return;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void BufferedWriter::flush() {
  if (buffer_.empty()) return;
  file_.write(buffer_);
  buffer_.clear();
}

void BufferedWriter::close() {
  flush();
  file_.close();
}

}  // namespace fb::rt
