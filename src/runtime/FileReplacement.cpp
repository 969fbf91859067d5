#include "runtime/FileReplacement.h"

#include "runtime/IoError.h"
#include "runtime/SystemFiles.h"
#include "runtime/Utf8Path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fb::rt {

namespace {

/// The pieces old bytes are read in.
constexpr std::size_t pieceLength = 64 * 1024;

/// The regular file at @p path, open for reading, when there is one that
/// may be written (a file that could not be rewritten in place is not
/// replaced either); nothing for no file or a symbolic link. Throws IoError.
std::optional<ByteFile> writableOldFile(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(toFsPath(path), ec);
  if (ec || !std::filesystem::exists(status) || std::filesystem::is_symlink(status)) return std::nullopt;
  ByteFile probe(path, ByteFile::Mode::ReadWrite);
  probe.close();
  try {
    return ByteFile(path, ByteFile::Mode::Read);
  } catch (const IoError&) {
    return std::nullopt;  // written anew, whatever it holds
  }
}

/// Makes the temporary file; one left behind by an earlier process with
/// this process's id (it has ended: the id is ours now) is removed first.
ByteFile createTemporary(const std::string& temporary) {
  try {
    return ByteFile(temporary, ByteFile::Mode::CreateNew);
  } catch (const IoError&) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(toFsPath(temporary), ec))) throw;
    std::filesystem::remove(toFsPath(temporary), ec);
    return ByteFile(temporary, ByteFile::Mode::CreateNew);
  }
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path)
    : path_(matchFileNameCase(path)), temporaryPath_(temporaryPath(path_)), old_(writableOldFile(path_)) {}

FileReplacement::~FileReplacement() {
  if (committed_ || !temporary_) return;
  temporary_.reset();  // closed, whatever it holds
  std::error_code ec;
  std::filesystem::remove(toFsPath(temporaryPath_), ec);
}

bool FileReplacement::oldFileGoesOnWith(std::span<const std::uint8_t> bytes) {
  if (!old_ || old_->size() < matched_ + bytes.size()) return false;
  for (std::size_t at = 0; at < bytes.size(); at += pieceLength) {
    const std::size_t n = std::min(pieceLength, bytes.size() - at);
    piece_.resize(n);
    old_->seek(matched_ + at);
    old_->read(piece_);
    if (!std::equal(piece_.begin(), piece_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at))) return false;
  }
  return true;
}

void FileReplacement::startTemporary() {
  temporary_.emplace(createTemporary(temporaryPath_));
  // The old file's bytes so far are the new file's too.
  for (std::uint64_t at = 0; at < matched_; at += pieceLength) {
    piece_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(pieceLength, matched_ - at)));
    old_->seek(at);
    old_->read(piece_);
    temporary_->write(piece_);
  }
  old_.reset();  // closed before the rename: Windows replaces no open file
}

void FileReplacement::append(std::span<const std::uint8_t> bytes) {
  if (!temporary_) {
    if (oldFileGoesOnWith(bytes)) {
      matched_ += bytes.size();
      return;
    }
    startTemporary();
  }
  temporary_->write(bytes);
}

void FileReplacement::commit() {
  if (!temporary_ && old_ && old_->size() == matched_) {
    old_->close();  // it holds the new bytes already
    committed_ = true;
    return;
  }
  if (!temporary_) startTemporary();
  temporary_->close();
  replaceWith(temporaryPath_, path_);
  committed_ = true;
}

std::string FileReplacement::temporaryPath(const std::string& path) {
  const std::filesystem::path fsPath = toFsPath(path);
  const std::string name = "." + fromFsPath(fsPath.filename()) + "." + std::to_string(currentProcessId()) + ".tmp";
  return fromFsPath(fsPath.parent_path() / toFsPath(name));
}

}  // namespace fb::rt
