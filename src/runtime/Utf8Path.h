#pragma once
/// @file
/// Paths are UTF-8 text everywhere in the program. std::filesystem::path
/// reads and gives a std::string in the ANSI code page on Windows (which has
/// no byte for most characters of a name), so every conversion between the
/// two goes through these.

#include <filesystem>
#include <string>

namespace fb::rt {

inline std::filesystem::path toFsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string fromFsPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace fb::rt
