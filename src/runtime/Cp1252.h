#pragma once
/// @file
/// Windows-1252, the 8-bit text of the game's files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fb::rt {

/// Decodes game text to UTF-8. The five bytes Windows-1252 leaves undefined
/// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same
/// number, so every byte string survives decode and encode unchanged.
std::string decodeCp1252(std::string_view bytes);
/// decodeCp1252 into @p out, replacing what it held (its room is kept: a
/// walk over every name decodes into one string).
void decodeCp1252(std::string_view bytes, std::string& out);

/// The Unicode code point of one game byte (all below 0x10000), as
/// decodeCp1252 maps it.
char32_t cp1252CodePoint(unsigned char byte);

/// Encodes UTF-8 text as game bytes, or nothing when a character has no
/// Windows-1252 byte (or the text is not valid UTF-8).
std::optional<std::string> encodeCp1252(std::string_view utf8);

/// a → z upper-cased, every other byte (accented letters too) unchanged.
/// Inline: the index build calls it for every letter of every name.
constexpr char upperAscii(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte; }

/// upperAscii on each of the eight bytes of @p word at once: a byte is
/// lowered by 32 exactly when it lies in a..z (bytes of 128 and up stay).
constexpr std::uint64_t upperAscii8(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highBits = 0x8080808080808080;
  const std::uint64_t low7 = word & ~highBits;
  const std::uint64_t atLeastA = low7 + ones * (0x80 - 'a');  // high bit set where low7 >= 'a'
  const std::uint64_t aboveZ = low7 + ones * (0x7F - 'z');    // high bit set where low7 > 'z'
  const std::uint64_t lower = atLeastA & ~aboveZ & ~word & highBits;
  return word - (lower >> 2);  // 0x80 >> 2 is the 32 between the cases
}

}  // namespace fb::rt
