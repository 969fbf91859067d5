#pragma once
/// @file
/// Profile (INI) files: a section line "[NAME]" followed by key=value lines.
///
/// Section and key names compare without regard to letter case, as the
/// Windows profile functions do. A write changes one key's line only; every
/// other line of the file, other programs' sections included, stays byte for
/// byte as it was.

#include <optional>
#include <string>

namespace fb::rt {

/// The value of @p key in @p section, or nothing when the file, the section or
/// the key is missing or the file cannot be read. Blanks around the value are
/// dropped.
std::optional<std::string> readProfileString(const std::string& filePath, const std::string& section,
                                             const std::string& key);

/// Sets @p key in @p section to @p value, creating the file, the section or the
/// key line where missing. Returns false, leaving the file as it was, when the
/// file cannot be written or when the value holds a line break (it would add
/// lines to the file).
bool writeProfileString(const std::string& filePath, const std::string& section, const std::string& key,
                        const std::string& value);

}  // namespace fb::rt
