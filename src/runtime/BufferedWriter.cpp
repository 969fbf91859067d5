/*
 * Gathers appended pieces in one buffer and writes it out when the next piece does not fit,
 * keeping the file in append order. Destruction writes nothing out, so the owner must end with
 * finish() or close().
 */
#include "runtime/BufferedWriter.h"

#include "runtime/Utf8Path.h"

#include <filesystem>
#include <new>
#include <utility>

namespace fb::rt {

namespace {

ByteFile openForRewrite(std::string path) {
  const std::string existing = matchFileNameCase(path);
  std::error_code ec;
  const bool exists = std::filesystem::exists(toFsPath(existing), ec);
  ByteFile file(std::move(path), exists ? ByteFile::Mode::ReadWrite : ByteFile::Mode::Create);
  file.allowGrowth();  // written anew, so longer than before as it may be
  return file;
}

}  // namespace

constexpr std::align_val_t pageAlignment{4096};

BufferedWriter::BufferedWriter(std::string path, std::size_t capacity)
    : file_(openForRewrite(std::move(path))),
      capacity_(capacity),
      buffer_(static_cast<std::uint8_t*>(::operator new[](capacity, pageAlignment))) {}

void BufferedWriter::AlignedDelete::operator()(std::uint8_t* bytes) const noexcept {
  ::operator delete[](bytes, pageAlignment);
}

void BufferedWriter::appendAfterFlush(std::span<const std::uint8_t> bytes) {
  flush();
  if (bytes.size() > capacity_) {
    file_.write(bytes);
    return;
  }
  // The buffer is empty now, so this fits and cannot come back here: with 65000 of 65536 bytes
  // used, a piece of 1000 flushes the 65000 and then lands at offset 0.
  append(bytes);
}

void BufferedWriter::flush() {
  if (used_ == 0) return;
  file_.write({buffer_.get(), used_});
  // Reset only after the write returns, so a throw leaves the bytes counted as waiting.
  used_ = 0;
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
