/*
 * Converts Windows-1252 text to UTF-8 and back through one table for the bytes 0x80 to 0x9F,
 * indexed when decoding and searched when encoding, so the two directions stay inverse. Decoding
 * has a result for every byte; encoding rebuilds each code point, asks byteOf for its byte and
 * gives up the whole text at the first failure.
 */
#include "runtime/Cp1252.h"

#include <algorithm>
#include <cstdint>

namespace fb::rt {

namespace {

// Code points of the bytes 0x80..0x9F; the others equal their byte.
constexpr char32_t highControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough while every code point passed in is below 0x10000: 0x20AC becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::optional<std::uint8_t> byteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<std::uint8_t>(cp);
  // The position in the table gives the byte: 0x0081 sits at 1 and yields 0x81, while 0x0080 is
  // absent and yields nothing.
  for (int i = 0; i < 32; ++i) {
    if (highControlRange[i] == cp) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

}  // namespace

char32_t cp1252CodePoint(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? highControlRange[byte - 0x80] : byte;
}

std::string decodeCp1252(std::string_view bytes) {
  std::string out;
  decodeCp1252(bytes, out);
  return out;
}

void decodeCp1252(std::string_view bytes, std::string& out) {
  // Most names are ASCII, which is the same in both.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    out.assign(bytes);
    return;
  }
  out.clear();
  out.reserve(bytes.size());
  for (const char c : bytes) appendUtf8(out, cp1252CodePoint(static_cast<unsigned char>(c)));
}

std::optional<std::string> encodeCp1252(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    // Continuation bytes that must follow the lead; -1 for a stray continuation byte or a lead
    // from 0xF8 up.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) return std::nullopt;
    // Keeps the lead's payload bits: for E2 the mask is 0x0F, leaving 2, and 82 AC then complete
    // 0x20AC.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      // A sequence cut off by the end of the text fails here, before the read past it.
      if (i + static_cast<std::size_t>(k) >= utf8.size()) return std::nullopt;
      const auto next = static_cast<std::uint8_t>(utf8[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (next & 0x3F);
    }
    const auto byte = byteOf(cp);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace fb::rt
