#include "cli/Commands.h"

#include "cli/UsageError.h"
#include "runtime/ByteFile.h"
#include "runtime/IoError.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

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

ScratchDirectory::ScratchDirectory() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device random;
  for (int attempt = 0;; ++attempt) {
    const std::filesystem::path candidate = base / ("fieldbook-cli-" + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = candidate.string();
      return;
    }
    // Another directory of that name: try another name; anything else is a failure.
    if (error || attempt == 100)
      throw rt::IoError(rt::ioCodeFromErrno(error ? error.value() : EEXIST), candidate.string());
  }
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::copyIn(const std::string& source) const {
  rt::ByteFile in(source, rt::ByteFile::Mode::Read);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.size()));
  in.read(bytes);
  in.close();
  std::string name = std::filesystem::path(source).filename().string();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  rt::ByteFile out((std::filesystem::path(path_) / name).string(), rt::ByteFile::Mode::Create);
  out.write(bytes);
  out.close();
}

}  // namespace fb::cli
