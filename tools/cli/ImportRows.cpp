#include "cli/ImportRows.h"

#include "cli/UsageError.h"
#include "runtime/Cp1252.h"

#include <algorithm>
#include <cstring>

namespace fb::cli {

namespace {

[[noreturn]] void failOnLine(std::uint64_t line, const std::string& what) {
  throw UsageError("line " + std::to_string(line) + ": " + what);
}

std::string mebibytes(std::size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

std::string quotedKey(std::string_view key) { return "\"" + std::string(key) + "\""; }

void appendUtf8(std::string& out, std::uint32_t code) {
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

/// The length of the UTF-8 sequence at the start of @p text, or 0 when it is
/// none (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
std::size_t utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

bool isUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8SequenceLength(text.substr(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

bool hasHighByte(std::string_view text) {
  unsigned char any = 0;
  for (const char c : text) any |= static_cast<unsigned char>(c);  // no branch per byte
  return any >= 0x80;
}

// ---------------------------------------------------------------------------
// The input, read ahead in pieces

/// The bytes not yet taken apart. The buffer holds a piece and the line
/// being read; it grows for a long line, up to one of longestImportLine: a
/// longer one is refused before it could grow it further.
class InputBuffer {
public:
  static constexpr std::size_t piece = 128 * 1024;

  explicit InputBuffer(ReadBytes read) : read_(std::move(read)) {}

  const char* data() const { return bytes_.get() + start_; }
  std::size_t size() const { return end_ - start_; }
  bool ended() const { return ended_; }
  void consume(std::size_t n) { start_ += n; }

  /// Reads more after the bytes there are (at most longestImportLine + 1 of
  /// them), which may move; false at the end of the input.
  bool more() {
    if (ended_) return false;
    // The bytes left go to the front: the pages in use stay the same few.
    if (start_ > 0) std::memmove(bytes_.get(), data(), size());
    end_ -= start_;
    start_ = 0;
    if (capacity_ - end_ < piece) {
      const std::size_t capacity = std::max(2 * piece, end_ + piece);
      std::unique_ptr<char[]> bytes(new char[capacity]);
      if (end_ > 0) std::memcpy(bytes.get(), bytes_.get(), end_);
      bytes_ = std::move(bytes);
      capacity_ = capacity;
    }
    const std::size_t got = read_(std::span<char>(bytes_.get() + end_, capacity_ - end_));
    end_ += got;
    ended_ = got == 0;
    return got > 0;
  }

private:
  ReadBytes read_;
  std::unique_ptr<char[]> bytes_;  ///< not cleared: every byte read is written first
  std::size_t capacity_ = 0;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

// ---------------------------------------------------------------------------
// Keys given twice

/// The keys of the rows: those of the row before are kept, since nearly every
/// row of a file has the same (and then cannot hold one twice either); a row
/// with others is looked through for one given twice.
class KeyCheck {
public:
  /// Key @p k of the row before as it stands in JSON with its colon
  /// ("caps":), when it has one and it is plain (no quote, backslash or
  /// control character: its bytes in the file are the key itself).
  const std::string* plainKey(std::size_t k) const {
    return k < keys_.size() && !asJson_[k].empty() ? &asJson_[k] : nullptr;
  }
  std::size_t count() const { return keys_.size(); }

  /// Takes the keys of @p cells as the row's before, refusing one given
  /// twice. @p what names a key in the message: "the key", "the column".
  void newKeys(const std::vector<ImportCell>& cells, std::uint64_t line, const char* what) {
    sorted_.clear();
    for (const ImportCell& cell : cells) sorted_.push_back(cell.key);
    std::sort(sorted_.begin(), sorted_.end());
    const auto twice = std::adjacent_find(sorted_.begin(), sorted_.end());
    if (twice != sorted_.end()) failOnLine(line, std::string(what) + " " + quotedKey(*twice) + " is given twice");
    keys_.clear();
    asJson_.clear();
    for (const ImportCell& cell : cells) {
      keys_.emplace_back(cell.key);
      const bool plain = std::none_of(cell.key.begin(), cell.key.end(), [](char c) {
        return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
      });
      asJson_.push_back(plain ? "\"" + std::string(cell.key) + "\":" : std::string());
    }
  }

private:
  std::vector<std::string> keys_;
  std::vector<std::string> asJson_;  ///< empty where the key is not plain
  std::vector<std::string_view> sorted_;
};

// ---------------------------------------------------------------------------
// JSON lines

/// memcmp for the few bytes of a key, without a call.
inline bool sameBytes(const char* a, const char* b, std::size_t n) {
  const auto word = [](const char* at) {
    std::uint64_t w = 0;
    std::memcpy(&w, at, sizeof w);
    return w;
  };
  if (n < 8) {
    for (; n > 0; ++a, ++b, --n) {
      if (*a != *b) return false;
    }
    return true;
  }
  // Whole words, the last one overlapping the one before.
  for (std::size_t i = 0; i + 8 < n; i += 8) {
    if (word(a + i) != word(b + i)) return false;
  }
  return word(a + n - 8) == word(b + n - 8);
}

class JsonLine {
public:
  JsonLine(std::string_view text, ImportRow& row, const KeyCheck& keys) : text_(text), row_(row), keys_(keys) {}

  /// Reads the line's one object into the row's cells. Returns whether its
  /// keys are those of the row before, in the same order.
  bool object() {
    bool sameKeys = true;
    skipBlanks();
    expect('{');
    skipBlanks();
    if (peek() == '}') {
      ++at_;
    } else {
      for (;;) {
        // Blanks are looked for only where the text is not as export writes it.
        std::string_view key;
        const std::string* expected = keys_.plainKey(row_.cells.size());
        if (!knownKey(expected, key)) {
          skipBlanks();
          if (!knownKey(expected, key)) {
            sameKeys = false;
            if (peek() != '"') fail("a key in quotes expected");
            key = string();
            skipBlanks();
            expect(':');
          }
        }
        if (isBlank(peek())) skipBlanks();
        ImportCell& cell = row_.cells.emplace_back();
        cell.key = key;
        value(cell);
        if (peek() == ',') {  // as export writes it, with no blanks
          ++at_;
          continue;
        }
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
    return sameKeys && row_.cells.size() == keys_.count();
  }

private:
  /// Takes the key and its colon at the position when they are @p expected
  /// ("caps":, a plain key): the look at a key that nearly every row repeats.
  bool knownKey(const std::string* expected, std::string_view& key) {
    if (expected == nullptr) return false;
    const std::size_t length = expected->size();
    if (text_.size() - at_ < length || !sameBytes(text_.data() + at_, expected->data(), length)) return false;
    key = std::string_view(text_.data() + at_ + 1, length - 3);
    at_ += length;
    return true;
  }

  [[noreturn]] void fail(const std::string& what) const {
    failOnLine(row_.line, what + " (column " + std::to_string(at_ + 1) + ")");
  }
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
  void skipBlanks() {
    while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
  }
  void expect(char c) {
    if (peek() != c) fail(std::string("'") + c + "' expected");
    ++at_;
  }

  void value(ImportCell& cell) {
    const char c = peek();
    if (c >= '0' && c <= '9') [[likely]] {
      number(cell);
    } else if (c == '"') {
      cell.type = ImportCell::Type::String;
      cell.text = string();
    } else if (c == '[') {
      list(cell);
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      number(cell);
    } else if (text_.substr(at_, 4) == "null") {
      cell.type = ImportCell::Type::Null;
      at_ += 4;
    } else {
      fail("a value expected: a number, a string, a list or null");
    }
  }

  /// A JSON number that must be whole: -?(0|[1-9][0-9]*), no fraction, no
  /// exponent, at the position (a digit or '-'). Returns it, and @p tooLarge
  /// when it is beyond 64 bits.
  std::int64_t wholeNumber(bool& tooLarge) {
    const char* const end = text_.data() + text_.size();
    const char* p = text_.data() + at_;
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    const char* const digits = p;
    std::uint64_t magnitude = 0;
    for (; p != end; ++p) {
      const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
      if (digit > 9) break;
      magnitude = magnitude * 10 + digit;
    }
    at_ = static_cast<std::size_t>(p - text_.data());
    const auto count = static_cast<std::size_t>(p - digits);
    const char next = p != end ? *p : ' ';
    if (count == 0 || (count > 1 && *digits == '0') || next == '.' || next == 'e' || next == 'E') [[unlikely]]
      notWhole(digits, count);
    // Without a leading zero, 19 digits still fit 64 bits unsigned and 20 never fit 63.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    tooLarge = count > 18 && (count > 19 || magnitude > limit);
    if (tooLarge) return 0;
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  }

  /// Why the number whose @p count digits start at @p digits is refused.
  [[noreturn]] [[gnu::cold]] [[gnu::noinline]] void notWhole(const char* digits, std::size_t count) {
    if (count == 0) fail("a digit expected");
    if (count > 1 && *digits == '0') {
      at_ = static_cast<std::size_t>(digits - text_.data());
      fail("a number with a leading zero is not JSON");
    }
    fail("a whole number expected");
  }

  void number(ImportCell& cell) {
    const std::size_t start = at_;
    cell.type = ImportCell::Type::Number;
    cell.number = wholeNumber(cell.tooLarge);
    cell.text = std::string_view(text_.data() + start, at_ - start);
  }

  void list(ImportCell& cell) {
    expect('[');
    cell.type = ImportCell::Type::List;
    cell.listStart = static_cast<std::uint32_t>(row_.numbers.size());
    skipBlanks();
    if (peek() == ']') {
      ++at_;
      return;
    }
    for (;;) {
      if (isBlank(peek())) skipBlanks();
      const char c = peek();
      if (c != '-' && (c < '0' || c > '9')) fail("a list holds whole numbers only");
      const std::size_t start = at_;
      bool tooLarge = false;
      row_.numbers.push_back(wholeNumber(tooLarge));
      if (tooLarge) {
        at_ = start;
        fail("a number beyond 64 bits");
      }
      ++cell.listLength;
      if (peek() == ',') {  // as export writes it, with no blanks
        ++at_;
        continue;
      }
      skipBlanks();
      if (peek() == ']') {
        ++at_;
        return;
      }
      expect(',');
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

  /// A string after its opening quote; a view into the line where it has no
  /// escape, else decoded into the row's text.
  std::string_view string() {
    expect('"');
    const std::size_t start = at_;
    // Most strings have no escape and are ASCII: a view of the line.
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++at_;
    }
    if (peek() == '"') return std::string_view(text_.data() + start, at_++ - start);
    std::string& out = row_.text;
    const std::size_t outStart = out.size();
    out.append(text_.substr(start, at_ - start));
    for (;;) {
      if (at_ >= text_.size()) fail("the string does not end");
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return std::string_view(out).substr(outStart);
      }
      if (c < 0x20) fail("a control character in a string (write it as an escape)");
      if (c >= 0x80) {
        const std::size_t length = utf8SequenceLength(text_.substr(at_));
        if (length == 0) fail("the text is not UTF-8");
        out.append(text_.substr(at_, length));
        at_ += length;
        continue;
      }
      ++at_;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_ >= text_.size()) fail("the string does not end");
      switch (const char e = text_[at_++]) {
        case '"':
        case '\\':
        case '/': out += e; break;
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
        default: at_ -= 2; fail(std::string("unknown escape '\\") + e + "'");
      }
    }
  }

  std::string_view text_;
  ImportRow& row_;
  const KeyCheck& keys_;
  std::size_t at_ = 0;
};

bool blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

}  // namespace

// ---------------------------------------------------------------------------

struct ImportReader::State {
  State(ReadBytes read, ImportFormat format) : input(std::move(read)), format(format) {}

  enum class Encoding { Unknown, Utf8, Windows1252 };

  InputBuffer input;
  ImportFormat format;
  bool started = false;
  std::uint64_t line = 1;  ///< the line the input's next byte is on
  Encoding encoding = Encoding::Unknown;
  KeyCheck keys;
  // CSV
  char separator = ',';
  bool haveHeader = false;
  std::vector<std::string> header;
  std::uint64_t headerLine = 0;
  std::vector<std::string_view> cells;  ///< the cells of the row being split
  std::uint64_t rowsRead = 0;
  bool recordQuoted = false;  ///< the last record read may hold a quote

  void start();
  /// The next line, without its LF, or false at the end; its number in @p number.
  bool jsonLine(std::string_view& text, std::uint64_t& number);
  /// The next CSV record's bytes, up to its line end, or false at the end.
  bool csvRecord(std::string_view& text, std::uint64_t& number);
  /// Splits a CSV record into cells, decoded, into @p row's text.
  void splitCsv(std::string_view record, std::uint64_t number, ImportRow& row);
  /// @p cell as UTF-8 text: itself, or decoded from Windows-1252 into @p out.
  std::string_view csvText(std::string_view cell, std::uint64_t number, std::string& out);
  bool nextJson(ImportRow& row);
  bool nextCsv(ImportRow& row);
};

void ImportReader::State::start() {
  started = true;
  while (input.size() < 3 && input.more()) {
  }
  const std::string_view head(input.data(), std::min<std::size_t>(input.size(), 3));
  if (head == "\xEF\xBB\xBF") {
    input.consume(3);
    encoding = Encoding::Utf8;
  } else if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") {
    failOnLine(1, "the file is UTF-16 text; save it as UTF-8 (a spreadsheet's \"CSV UTF-8\")");
  }
}

bool ImportReader::State::jsonLine(std::string_view& text, std::uint64_t& number) {
  std::size_t scanned = 0;
  for (;;) {
    const char* at = static_cast<const char*>(std::memchr(input.data() + scanned, '\n', input.size() - scanned));
    const std::size_t length = at ? static_cast<std::size_t>(at - input.data()) : input.size();
    if (length > longestImportLine) failOnLine(line, "the line is longer than " + mebibytes(longestImportLine));
    if (at || (input.ended() && length > 0)) {
      text = std::string_view(input.data(), length);
      number = line++;
      input.consume(at ? length + 1 : length);
      return true;
    }
    if (input.ended()) return false;
    scanned = length;
    input.more();
  }
}

bool ImportReader::State::csvRecord(std::string_view& text, std::uint64_t& number) {
  // Most rows: no quote and no CR before the line end (or only the CR of a
  // CR LF), found by two looks through the line.
  if (const char* lf = static_cast<const char*>(std::memchr(input.data(), '\n', input.size()))) {
    const auto length = static_cast<std::size_t>(lf - input.data());
    const char* cr = static_cast<const char*>(std::memchr(input.data(), '\r', length));
    if (length <= longestImportLine && std::memchr(input.data(), '"', length) == nullptr &&
        (cr == nullptr || cr == lf - 1)) {
      text = std::string_view(input.data(), cr ? length - 1 : length);
      number = line++;
      recordQuoted = false;
      input.consume(length + 1);
      return true;
    }
  }
  recordQuoted = true;
  std::size_t scanned = 0;
  // A quote opens a quoted cell at the start of a cell, or right after the
  // quote that closed one (a doubled quote); a stray one elsewhere is left
  // for splitCsv to refuse. Before the header is read, any of the three
  // separators may start a cell.
  bool quoted = false;
  bool cellStart = true;
  bool justClosed = false;
  const auto separates = [&](char c) { return haveHeader ? c == separator : c == ',' || c == ';' || c == '\t'; };
  std::uint64_t breaks = 0;  // line breaks inside quotes
  for (;;) {
    const char* bytes = input.data();
    std::size_t i = scanned;
    std::size_t end = 0;
    std::size_t lineEnd = 0;  // 0: not found yet
    for (; i < input.size(); ++i) {
      const char c = bytes[i];
      if (c == '"') {
        if (quoted) {
          quoted = false;
          justClosed = true;
        } else if (cellStart || justClosed) {
          quoted = true;
          justClosed = false;
        }
        cellStart = false;
        continue;
      }
      if (!quoted) {
        cellStart = separates(c);
        justClosed = false;
      }
      if (c == '\n') {
        if (!quoted) {
          end = i;
          lineEnd = 1;
          break;
        }
        ++breaks;
      } else if (c == '\r' && !quoted) {
        if (i + 1 == input.size() && !input.ended()) break;  // an LF may follow
        end = i;
        lineEnd = i + 1 < input.size() && bytes[i + 1] == '\n' ? 2 : 1;
        break;
      }
    }
    const std::size_t length = lineEnd ? end : i;
    if (length > longestImportLine)
      failOnLine(line, quoted ? "a quoted cell does not end within " + mebibytes(longestImportLine)
                              : "the row is longer than " + mebibytes(longestImportLine));
    if (lineEnd || (input.ended() && length > 0)) {
      if (!lineEnd && quoted) failOnLine(line, "a quoted cell does not end");
      text = std::string_view(bytes, length);
      number = line;
      line += breaks + 1;
      input.consume(length + lineEnd);
      return true;
    }
    if (input.ended()) return false;
    scanned = i;
    input.more();
  }
}

std::string_view ImportReader::State::csvText(std::string_view cell, std::uint64_t number, std::string& out) {
  if (!hasHighByte(cell)) return cell;
  if (encoding == Encoding::Unknown) encoding = isUtf8(cell) ? Encoding::Utf8 : Encoding::Windows1252;
  if (encoding == Encoding::Utf8) {
    if (!isUtf8(cell)) failOnLine(number, "the text is not UTF-8, though the lines before it are");
    return cell;
  }
  const std::size_t start = out.size();
  for (const char c : cell) appendUtf8(out, rt::cp1252CodePoint(static_cast<unsigned char>(c)));
  return std::string_view(out).substr(start);
}

void ImportReader::State::splitCsv(std::string_view record, std::uint64_t number, ImportRow& row) {
  cells.clear();
  if (!recordQuoted) {
    // Cells as they stand between the separators; only text beyond ASCII
    // needs a look at its encoding.
    // Where the bytes beyond ASCII lie, if any (mostly in one name).
    const char* const end = record.data() + record.size();
    const char* firstHigh = end;
    const char* lastHigh = record.data();
    for (const char* p = record.data(); p != end; ++p) {
      if (static_cast<unsigned char>(*p) >= 0x80) {
        firstHigh = std::min(firstHigh, p);
        lastHigh = p;
      }
    }
    for (const char* start = record.data();;) {
      const char* p = start;
      while (p != end && *p != separator) ++p;  // cells are short: no call per cell
      const std::string_view cell(start, static_cast<std::size_t>(p - start));
      const bool ascii = p <= firstHigh || start > lastHigh;
      cells.push_back(ascii ? cell : csvText(cell, number, row.text));
      if (p == end) return;
      start = p + 1;
    }
  }
  std::uint64_t onLine = number;
  std::size_t at = 0;
  for (;;) {
    if (at < record.size() && record[at] == '"') {
      // A quoted cell; its doubled quotes become one.
      const std::size_t start = row.text.size();
      ++at;
      for (;;) {
        const std::size_t quote = record.find('"', at);
        if (quote == std::string_view::npos) failOnLine(onLine, "a quoted cell does not end");
        const std::string_view part = record.substr(at, quote - at);
        onLine += static_cast<std::uint64_t>(std::count(part.begin(), part.end(), '\n'));
        row.text.append(part);
        at = quote + 1;
        if (at < record.size() && record[at] == '"') {
          row.text += '"';
          ++at;
          continue;
        }
        break;
      }
      if (at < record.size() && record[at] != separator) failOnLine(onLine, "text after a quoted cell");
      const std::string_view unquoted = std::string_view(row.text).substr(start);
      if (hasHighByte(unquoted)) {
        // Decoded after the cell's own bytes, which are then let go of.
        std::string decoded;
        const std::string_view text = csvText(unquoted, onLine, decoded);
        if (text.data() == decoded.data()) {
          row.text.resize(start);
          row.text.append(decoded);
        }
      }
      cells.push_back(std::string_view(row.text).substr(start));
    } else {
      const std::size_t end = std::min(record.find(separator, at), record.size());
      const std::string_view cell = record.substr(at, end - at);
      if (cell.find('"') != std::string_view::npos) failOnLine(onLine, "a quote inside an unquoted cell");
      cells.push_back(csvText(cell, onLine, row.text));
      at = end;
    }
    if (at < record.size() && record[at] == separator) {
      ++at;
      continue;
    }
    break;
  }
}

bool ImportReader::State::nextJson(ImportRow& row) {
  std::string_view text;
  for (;;) {
    if (!jsonLine(text, row.line)) return false;
    if (!blank(text)) break;
  }
  row.cells.clear();
  row.numbers.clear();
  row.text.clear();
  row.text.reserve(text.size());  // decoded strings are no longer than the line: views into it stay valid
  row.sameKeys = JsonLine(text, row, keys).object();
  if (!row.sameKeys) keys.newKeys(row.cells, row.line, "the key");
  return true;
}

/// The separator a header row uses: of comma, semicolon and tab, the one
/// that stands most often outside quotes (a comma where none does).
char headerSeparator(std::string_view header) {
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (const char c : header) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  if (semicolons > commas && semicolons >= tabs) return ';';
  if (tabs > commas && tabs > semicolons) return '\t';
  return ',';
}

bool ImportReader::State::nextCsv(ImportRow& row) {
  std::string_view record;
  std::uint64_t number = 0;
  for (;;) {
    if (!csvRecord(record, number)) return false;
    // A line of blanks is no row (a tab is a blank where it does not separate cells).
    if (std::all_of(record.begin(), record.end(), [&](char c) { return c == ' ' || (c == '\t' && separator != '\t'); }))
      continue;
    row.text.clear();
    row.text.reserve(3 * record.size());  // Windows-1252 takes up to three bytes a character in UTF-8
    if (!haveHeader) {
      separator = headerSeparator(record);
      splitCsv(record, number, row);
      header.assign(cells.begin(), cells.end());
      headerLine = number;
      haveHeader = true;
      row.cells.clear();
      for (const std::string& name : header) row.cells.push_back({ImportCell::Type::Text, name, {}, 0, false, 0, 0});
      keys.newKeys(row.cells, headerLine, "the column");
      continue;
    }
    splitCsv(record, number, row);
    if (cells.size() != header.size())
      failOnLine(number, std::to_string(cells.size()) + " cells, but the header has " + std::to_string(header.size()));
    row.line = number;
    row.numbers.clear();
    row.cells.resize(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
      ImportCell& cell = row.cells[c];
      cell.type = ImportCell::Type::Text;
      cell.key = header[c];
      cell.text = cells[c];
    }
    // Every row has the header's keys: the looks-up for the first row hold for all.
    row.sameKeys = rowsRead++ > 0;
    return true;
  }
}

ImportReader::ImportReader(ReadBytes read, ImportFormat format)
    : state_(std::make_unique<State>(std::move(read), format)) {}

ImportReader::~ImportReader() = default;

bool ImportReader::next(ImportRow& row) {
  if (!state_->started) state_->start();
  return state_->format == ImportFormat::Csv ? state_->nextCsv(row) : state_->nextJson(row);
}

bool ImportReader::readAsWindows1252() const { return state_->encoding == State::Encoding::Windows1252; }

}  // namespace fb::cli
