#pragma once
/// @file
/// A file replaced whole: the new bytes are written beside it and renamed
/// over it, so that a reader, or a second writer at the same moment, sees the
/// whole old file or the whole new one, never a mix.
///
/// The new bytes go to ".<name>.<process id>.tmp" in the same folder, made
/// anew (ByteFile::Mode::CreateNew: nothing there is opened, a symbolic link
/// included). While the new bytes equal the old file's, nothing is written:
/// a file that ends up holding them already is left as it is. Unless
/// commit() succeeds, the temporary file is removed and the file at the final
/// name is left as it was.

#include "runtime/ByteFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fb::rt {

class FileReplacement {
public:
  /// Checks that the file at @p path (found whatever the letter case of its
  /// name), when there is one, may be written: a read-only file or a
  /// directory gives "File access denied" before anything is made. A symbolic
  /// link there is replaced, never written through. Throws IoError.
  explicit FileReplacement(const std::string& path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  /// Adds @p bytes at the end of the new file. Throws IoError ("Disk full", …).
  void append(std::span<const std::uint8_t> bytes);

  /// Puts the new file in place of the old one, unless the old one holds
  /// exactly the bytes appended. Throws IoError.
  void commit();

  /// The temporary file's path for @p path in this process.
  static std::string temporaryPath(const std::string& path);

private:
  bool oldFileGoesOnWith(std::span<const std::uint8_t> bytes);
  void startTemporary();

  std::string path_;
  std::string temporaryPath_;
  std::optional<ByteFile> old_;  ///< the file there, while the new bytes equal its first matched_
  std::uint64_t matched_ = 0;
  std::optional<ByteFile> temporary_;
  std::vector<std::uint8_t> piece_;  ///< old bytes read for a comparison or a copy
  bool committed_ = false;
};

}  // namespace fb::rt
