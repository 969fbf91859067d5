#pragma once
/// @file
/// Profile (INI) files: a section line "[NAME]" followed by key=value lines.
///
/// Section and key names compare without regard to letter case, as the
/// Windows profile functions do. A UTF-8 byte-order mark before the first
/// line is no part of it, and a line ends at CR LF, LF or a lone CR.
///
/// A write changes one key's line only; every other byte of the file, other
/// programs' sections, the byte-order mark and the line ends included, stays
/// as it was. It writes the whole new file beside the old one and renames it
/// over the old one, so a failure (a full disk) leaves the old file whole.

#include <optional>
#include <string>

namespace fb::rt {

/// The value of @p key in @p section, or nothing when the file, the section or
/// the key is missing or the file cannot be read. Blanks around the value are
/// dropped.
std::optional<std::string> readProfileString(const std::string& filePath, const std::string& section,
                                             const std::string& key);

/// Sets @p key in @p section to @p value, creating the file, the section or the
/// key line where missing (new lines end as the file's first line does; in a
/// new file as the system's text files do: "\r\n" on Windows, "\n" elsewhere).
/// The new file keeps the old one's permissions; a symbolic link stays a link
/// and its target is changed. Returns false, leaving the file as it was, when the
/// file cannot be written, when it is marked read-only (os::markedReadOnly), or
/// when the value holds a line break (it would add lines to the file).
bool writeProfileString(const std::string& filePath, const std::string& section, const std::string& key,
                        const std::string& value);

}  // namespace fb::rt
