#include "cli/Commands.h"

#include "cli/UsageError.h"

#include <cstdio>

namespace fb::cli {

namespace {

/// The code of the control character at @p text[i] (C0, DEL, or C1 as its UTF-8 pair) and its length in
/// bytes, or a length of 0 when there is none there.
std::pair<unsigned, std::size_t> controlAt(const std::string& text, std::size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x20 || byte == 0x7F) return {byte, 1};
  if (byte == 0xC2 && i + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next <= 0x9F) return {next, 2};
  }
  return {0, 0};
}

std::string hexEscape(unsigned code) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", code);
  return escaped;
}

}  // namespace

std::string escapedControls(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto [code, length] = controlAt(text, i);
    if (length == 0) {
      if (text[i] == '\\') out += '\\';
      out += text[i++];
      continue;
    }
    switch (code) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += hexEscape(code);
    }
    i += length;
  }
  return out;
}

void refuseControlCharacters(const std::string& what, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto [code, length] = controlAt(text, i);
    if (length != 0)
      throw UsageError(what + " holds a control character (" + hexEscape(code) + "); a name cannot hold one");
  }
}

}  // namespace fb::cli
