#include "cli/ImportRows.h"

#include "cli/UsageError.h"

#include <cstdint>

namespace fb::cli {

namespace {

// ---------------------------------------------------------------------------
// JSON lines

class JsonLine {
public:
  JsonLine(std::string_view text, std::size_t line) : text_(text), line_(line) {}

  ImportRow object() {
    ImportRow row{line_, {}};
    skipBlanks();
    expect('{');
    skipBlanks();
    if (peek() == '}') {
      ++at_;
    } else {
      for (;;) {
        skipBlanks();
        std::string key = string();
        skipBlanks();
        expect(':');
        skipBlanks();
        row.cells.emplace_back(std::move(key), value());
        skipBlanks();
        if (peek() == ',') {
          ++at_;
          continue;
        }
        expect('}');
        break;
      }
    }
    skipBlanks();
    if (at_ != text_.size()) fail("text after the object");
    return row;
  }

private:
  [[noreturn]] void fail(const std::string& what) const {
    throw UsageError("line " + std::to_string(line_) + ": " + what + " (column " + std::to_string(at_ + 1) + ")");
  }
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  void skipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r')) ++at_;
  }
  void expect(char c) {
    if (peek() != c) fail(std::string("'") + c + "' expected");
    ++at_;
  }

  std::string value() {
    const char c = peek();
    if (c == '"') return string();
    if (c == '[') return list();
    if (text_.substr(at_, 4) == "null") {
      at_ += 4;
      return "null";
    }
    return number();
  }

  std::string number() {
    const std::size_t start = at_;
    if (peek() == '-') ++at_;
    while (peek() >= '0' && peek() <= '9') ++at_;
    if (at_ == start || (at_ == start + 1 && text_[start] == '-')) fail("a value expected");
    if (peek() == '.' || peek() == 'e' || peek() == 'E') fail("a whole number expected");
    return std::string(text_.substr(start, at_ - start));
  }

  std::string list() {
    expect('[');
    std::string out;
    skipBlanks();
    if (peek() == ']') {
      ++at_;
      return out;
    }
    for (;;) {
      skipBlanks();
      out += number();
      skipBlanks();
      if (peek() == ']') {
        ++at_;
        return out;
      }
      expect(',');
      out += ',';
    }
  }

  unsigned hex4() {
    if (at_ + 4 > text_.size()) fail("four hex digits expected");
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[at_++];
      code <<= 4;
      if (h >= '0' && h <= '9') code |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') code |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') code |= static_cast<unsigned>(h - 'A' + 10);
      else fail("four hex digits expected");
    }
    return code;
  }

  static void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::string string() {
    expect('"');
    std::string out;
    for (;;) {
      if (at_ >= text_.size()) fail("the string does not end");
      const char c = text_[at_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) fail("the string does not end");
      switch (const char e = text_[at_++]) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t code = hex4();
          if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
            at_ += 2;
            const unsigned low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail("a broken surrogate pair");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xD800 && code <= 0xDFFF) {
            fail("a broken surrogate pair");
          }
          appendUtf8(out, code);
          break;
        }
        default: fail(std::string("unknown escape '\\") + e + "'");
      }
    }
  }

  std::string_view text_;
  std::size_t line_;
  std::size_t at_ = 0;
};

bool blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view withoutByteOrderMark(std::string_view text) {
  return text.substr(0, byteOrderMark.size()) == byteOrderMark ? text.substr(byteOrderMark.size()) : text;
}

// ---------------------------------------------------------------------------
// CSV

struct CsvRecord {
  std::size_t line;
  std::vector<std::string> cells;
};

/// Splits @p text into records; a line break inside quotes belongs to its cell.
std::vector<CsvRecord> csvRecords(std::string_view text) {
  std::vector<CsvRecord> records;
  std::size_t line = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    CsvRecord record{line, {}};
    std::string cell;
    bool recordEnded = false;
    bool onlyBlank = true;
    while (!recordEnded) {
      if (at < text.size() && text[at] == '"') {
        onlyBlank = false;
        const std::size_t openedOn = line;
        ++at;
        for (;;) {
          if (at >= text.size())
            throw UsageError("line " + std::to_string(openedOn) + ": a quoted cell does not end");
          const char c = text[at++];
          if (c == '"') {
            if (at < text.size() && text[at] == '"') {
              cell += '"';
              ++at;
              continue;
            }
            break;
          }
          if (c == '\n') ++line;
          cell += c;
        }
        if (at < text.size() && text[at] != ',' && text[at] != '\n' && text[at] != '\r')
          throw UsageError("line " + std::to_string(line) + ": text after a quoted cell");
      }
      while (at < text.size() && text[at] != ',' && text[at] != '\n' && text[at] != '\r') {
        if (text[at] == '"') throw UsageError("line " + std::to_string(line) + ": a quote inside an unquoted cell");
        if (text[at] != ' ' && text[at] != '\t') onlyBlank = false;
        cell += text[at++];
      }
      record.cells.push_back(std::move(cell));
      cell.clear();
      if (at < text.size() && text[at] == ',') {
        onlyBlank = false;
        ++at;
        continue;
      }
      // The end of the record: CRLF, LF, a lone CR, or the end of the text.
      if (at < text.size() && text[at] == '\r') ++at;
      if (at < text.size() && text[at] == '\n') ++at;
      ++line;
      recordEnded = true;
    }
    if (!onlyBlank) records.push_back(std::move(record));
  }
  return records;
}

}  // namespace

std::vector<ImportRow> readJsonLines(std::string_view text) {
  text = withoutByteOrderMark(text);
  std::vector<ImportRow> rows;
  std::size_t line = 1;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view content = text.substr(start, end - start);
    if (!blank(content)) rows.push_back(JsonLine(content, line).object());
    start = end + 1;
    ++line;
  }
  return rows;
}

std::vector<ImportRow> readCsv(std::string_view text) {
  const std::vector<CsvRecord> records = csvRecords(withoutByteOrderMark(text));
  std::vector<ImportRow> rows;
  if (records.empty()) return rows;
  const std::vector<std::string>& header = records.front().cells;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    if (record.cells.size() != header.size())
      throw UsageError("line " + std::to_string(record.line) + ": " + std::to_string(record.cells.size()) +
                       " cells, but the header has " + std::to_string(header.size()));
    ImportRow row{record.line, {}};
    for (std::size_t c = 0; c < header.size(); ++c) row.cells.emplace_back(header[c], record.cells[c]);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace fb::cli
