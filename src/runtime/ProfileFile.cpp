#include "runtime/ProfileFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fb::rt {

namespace {

std::filesystem::path toFsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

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

std::vector<Line> splitLines(const std::string& content) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    const auto newline = content.find('\n', start);
    if (newline == std::string::npos) {
      lines.push_back({content.substr(start), ""});
      break;
    }
    std::size_t textEnd = newline;
    if (textEnd > start && content[textEnd - 1] == '\r') --textEnd;
    lines.push_back({content.substr(start, textEnd - start), content.substr(textEnd, newline + 1 - textEnd)});
    start = newline + 1;
  }
  return lines;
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
  std::error_code ec;
  const bool exists = std::filesystem::exists(toFsPath(filePath), ec);
  std::string content;
  if (exists) {
    auto existing = readWhole(filePath);
    if (!existing) return false;
    content = std::move(*existing);
  }
  auto lines = splitLines(content);
  const std::string newline = content.find("\r\n") != std::string::npos ? "\r\n" : "\n";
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

  std::string output;
  for (const auto& line : lines) output += line.text + line.ending;
  std::ofstream out(toFsPath(filePath), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << output;
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace fb::rt
