#include "runtime/BufferedWriter.h"

#include <filesystem>
#include <utility>

namespace fb::rt {

namespace {

ByteFile openForRewrite(std::string path) {
  const std::string existing = matchFileNameCase(path);
  std::error_code ec;
  const bool exists = std::filesystem::exists(std::filesystem::path(std::u8string(existing.begin(), existing.end())), ec);
  return ByteFile(std::move(path), exists ? ByteFile::Mode::ReadWrite : ByteFile::Mode::Create);
}

}  // namespace

BufferedWriter::BufferedWriter(std::string path, std::size_t capacity)
    : file_(openForRewrite(std::move(path))), capacity_(capacity) {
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

void BufferedWriter::finish() {
  flush();
  if (file_.size() != file_.position()) file_.truncate(file_.position());
}

void BufferedWriter::close() {
  finish();
  file_.close();
}

}  // namespace fb::rt
