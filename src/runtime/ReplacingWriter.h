#pragma once
/// @file
/// A file written anew beside its final name and renamed into place once it
/// is complete, so that a reader, or a second writer at the same moment, sees
/// the whole old file or the whole new one, never a mix.
///
/// The new bytes go to ".<name>.<process id>.tmp" in the same folder, made
/// anew (ByteFile::Mode::CreateNew: nothing there is opened, a symbolic link
/// included). Unless commit() succeeds, the temporary file is removed and
/// the file at the final name is left as it was.

#include "runtime/BufferedWriter.h"

#include <optional>
#include <string>

namespace fb::rt {

class ReplacingWriter {
public:
  /// Checks that the file at @p path, when there is one, may be written (a
  /// read-only file or a directory: "File access denied", before anything is
  /// made), then makes the temporary file. Throws IoError.
  explicit ReplacingWriter(std::string path);
  ~ReplacingWriter();
  ReplacingWriter(const ReplacingWriter&) = delete;
  ReplacingWriter& operator=(const ReplacingWriter&) = delete;

  /// Where the new bytes are appended.
  BufferedWriter& writer() { return *writer_; }

  /// Writes out and closes the temporary file and renames it over the final
  /// name. Throws IoError (the temporary file is then removed).
  void commit();

  /// The temporary file's path for @p path in this process (tests).
  static std::string temporaryPath(const std::string& path);

private:
  std::string path_;
  std::string temporary_;
  std::optional<BufferedWriter> writer_;
  bool committed_ = false;
};

}  // namespace fb::rt
