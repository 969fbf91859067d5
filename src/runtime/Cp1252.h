#pragma once
/// @file
/// Windows-1252, the 8-bit text of the game's files.

#include <cstdint>
#include <cstring>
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

/// upperAscii on each of the 16 bytes from @p from, written to @p to, at
/// once: in the vector registers every x86-64 and ARM64 processor has (the
/// index build upper-cases two name parts per player).
inline void upperAscii16(std::uint8_t* to, const std::uint8_t* from) {
  using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
  Bytes16 bytes;
  std::memcpy(&bytes, from, sizeof bytes);
  const auto isLower = reinterpret_cast<Bytes16>(static_cast<Bytes16>(bytes - 'a') < 26);  // all ones on a..z
  bytes -= isLower & 0x20;
  std::memcpy(to, &bytes, sizeof bytes);
}

}  // namespace fb::rt
