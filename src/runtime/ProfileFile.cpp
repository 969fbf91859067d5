#include "runtime/ProfileFile.h"

#include "runtime/Os.h"
#include "runtime/Utf8Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string_view>
#include <vector>

namespace fb::rt {

namespace {

namespace fs = std::filesystem;

bool equalNoCase(std::string_view a, std::string_view b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : static_cast<char>(c); };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
         });
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

/// One line of the file without its ending, and the ending as it was.
struct Line {
  std::string text;
  std::string ending;
};

constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";

/// The file's lines after its byte-order mark (kept apart in @p bom). A line
/// ends at CR LF, LF or a CR alone, as editors on the three systems write them.
std::vector<Line> splitLines(std::string_view content, std::string* bom = nullptr) {
  if (content.substr(0, utf8Bom.size()) == utf8Bom) {
    if (bom) *bom = utf8Bom;
    content.remove_prefix(utf8Bom.size());
  }
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    const auto end = content.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back({std::string(content.substr(start)), ""});
      break;
    }
    const std::size_t endingLength = content.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    lines.push_back({std::string(content.substr(start, end - start)), std::string(content.substr(end, endingLength))});
    start = end + endingLength;
  }
  return lines;
}

/// The line ending new lines get: the file's first one, LF in a file without.
std::string newlineOf(const std::vector<Line>& lines) {
  for (const auto& line : lines) {
    if (!line.ending.empty()) return line.ending;
  }
  return os::textLineEnd();
}
/// The section name of a "[name]" line.
std::optional<std::string_view> sectionName(std::string_view line) {
  line = trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trim(line.substr(1, close - 1));
}

/// The key of a "key=value" line, and where its value starts.
std::optional<std::pair<std::string_view, std::string_view>> keyValue(std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return std::pair{trim(line.substr(0, equals)), trim(line.substr(equals + 1))};
}

std::optional<std::string> readWhole(const std::string& filePath) {
  std::ifstream in(toFsPath(filePath), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return content.str();
}

/// The file a write changes: the target of a symbolic link, so that the
/// link stays a link.
fs::path fileBehind(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  const fs::path target = fs::read_symlink(path, ec);
  if (ec) return path;
  return target.is_absolute() ? target : path.parent_path() / target;
}

/// Writes @p bytes to a new file beside @p target and renames it over
/// @p target, so that a failure at any step (a full disk above all) leaves
/// the old file whole. The new file gets the old one's permissions.
bool replaceFile(const fs::path& target, const std::string& bytes, bool targetExists) {
  std::error_code ec;
  const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::random_device random;
  fs::path temporary;
  std::FILE* out = nullptr;
  for (int attempt = 0; attempt < 100 && !out; ++attempt) {
    temporary = directory / ("." + target.filename().string() + "." + std::to_string(random() % 1000000) + ".tmp");
    out = os::createNewFile(temporary);
    if (!out && errno != EEXIST) return false;
  }
  if (!out) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  written = std::fflush(out) == 0 && written;
  written = os::syncToDisk(out) && written;
  written = std::fclose(out) == 0 && written;
  if (written && targetExists) {
    fs::permissions(temporary, fs::status(target, ec).permissions(), ec);
    written = !ec;
  }
  if (written) {
    fs::rename(temporary, target, ec);
    written = !ec;
  }
  if (!written) fs::remove(temporary, ec);
  return written;
}

}  // namespace

std::optional<std::string> readProfileString(const std::string& filePath, const std::string& section,
                                             const std::string& key) {
  const auto content = readWhole(filePath);
  if (!content) return std::nullopt;
  bool inSection = false;
  for (const auto& line : splitLines(*content)) {
    if (const auto name = sectionName(line.text)) {
      inSection = equalNoCase(*name, section);
    } else if (inSection) {
      if (const auto kv = keyValue(line.text); kv && equalNoCase(kv->first, key)) return std::string(kv->second);
    }
  }
  return std::nullopt;
}

bool writeProfileString(const std::string& filePath, const std::string& section, const std::string& key,
                        const std::string& value) {
  if (value.find_first_of("\r\n") != std::string::npos) return false;
  const fs::path target = fileBehind(toFsPath(filePath));
  std::error_code ec;
  const bool exists = fs::exists(target, ec);
  if (ec) return false;
  // The profile functions write a file in place, which its read-only mark
  // forbids; a new file renamed over it would not ask.
  if (exists && os::markedReadOnly(target)) return false;
  std::string content;
  if (exists) {
    auto existing = readWhole(filePath);
    if (!existing) return false;
    content = std::move(*existing);
  }
  std::string bom;
  auto lines = splitLines(content, &bom);
  const std::string newline = newlineOf(lines);
  const std::string keyLine = key + "=" + value;

  // Find the section, the key's line in it, and the last key line of it.
  std::optional<std::size_t> sectionLine, keyLineAt, lastInSection;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (const auto name = sectionName(lines[i].text)) {
      if (sectionLine && !keyLineAt) break;  // left our section
      if (!sectionLine && equalNoCase(*name, section)) {
        sectionLine = i;
        lastInSection = i;
      }
      continue;
    }
    if (!sectionLine) continue;
    if (!trim(lines[i].text).empty()) lastInSection = i;
    if (const auto kv = keyValue(lines[i].text); kv && equalNoCase(kv->first, key)) {
      keyLineAt = i;
      break;
    }
  }

  if (keyLineAt) {
    lines[*keyLineAt].text = keyLine;
  } else if (sectionLine) {
    auto& after = lines[*lastInSection];
    if (after.ending.empty()) after.ending = newline;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*lastInSection + 1), Line{keyLine, newline});
  } else {
    if (!lines.empty() && lines.back().ending.empty()) lines.back().ending = newline;
    lines.push_back({"[" + section + "]", newline});
    lines.push_back({keyLine, newline});
  }

  std::string output = bom;
  for (const auto& line : lines) output += line.text + line.ending;
  return replaceFile(target, output, exists);
}

}  // namespace fb::rt
