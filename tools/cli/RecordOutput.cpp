/*
 * Formats records as JSON lines or CSV rows by writing through a plain char pointer into room made
 * beforehand. RecordFormat prepares the keys, the CSV header and a size limit for a set of
 * descriptions. The caller makes bound() bytes of room for a record and passes its start to json()
 * or csvRow(), which return the end of the text. The put functions rely on that room, so bound()
 * must grow with anything they write. Values must come in the order of the descriptions.
 */
#include "cli/RecordOutput.h"

#include "savegame/PlayerLayout.h"

#include <array>
#include <charconv>
#include <cstring>

namespace fb::cli {

namespace {

/// Room for any 64-bit number in decimal, its sign included.
constexpr std::size_t numberRoom = 20;
/// Keys are copied in whole words; the text after a key is overwritten next.
constexpr std::size_t keyCopyLength = 32;

/// "00" to "99", for writing two digits at a time.
constexpr std::array<char, 200> digitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    // The pair for n starts at 2n: 42 puts '4' at 84 and '2' at 85.
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// twoDigits must be below 100, or the copy starts beyond the table.
char* putPair(char* at, std::uint64_t twoDigits) {
  std::memcpy(at, digitPairs.data() + 2 * twoDigits, 2);
  return at + 2;
}

char* putNumber(char* at, std::int64_t value) {
  // Most values are below 100 (skills, ratings, days, flags) and most of the
  // rest below 10,000 (years, team numbers).
  const auto n = static_cast<std::uint64_t>(value);
  // A negative value has become a huge unsigned one, so it fails every short test and reaches
  // to_chars, which writes its sign.
  if (n < 10) {
    *at = static_cast<char>('0' + n);
    return at + 1;
  }
  if (n < 100) return putPair(at, n);
  if (n < 1000) {
    *at++ = static_cast<char>('0' + n / 100);
    // The pair keeps its leading zero: 305 gives '3' and then "05".
    return putPair(at, n % 100);
  }
  // 1987 splits into 19 and 87, two lookups in place of four divisions.
  if (n < 10000) return putPair(putPair(at, n / 100), n % 100);
  return std::to_chars(at, at + numberRoom, value).ptr;
}

char* putText(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

char* putJoined(char* at, const std::vector<std::int64_t>& list, char separator) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) *at++ = separator;
    at = putNumber(at, list[i]);
  }
  return at;
}

/// The most bytes putJsonString writes for @p text: six for a control character.
std::size_t jsonStringBound(const std::string& text) { return 2 + 6 * text.size(); }

char* putJsonString(char* at, const std::string& text) {
  static constexpr char hex[] = "0123456789abcdef";
  *at++ = '"';
  for (const char c : text) {
    // As a signed char, a byte from 0x80 up would be negative and look like a control character.
    // Unsigned, it is copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *at++ = '\\';
      *at++ = c;
    } else if (byte < 0x20) {
      at = putText(at, "\\u00");
      *at++ = hex[byte >> 4];
      *at++ = hex[byte & 0xF];
    } else {
      *at++ = c;
    }
  }
  *at++ = '"';
  return at;
}

bool needsCsvQuotes(const std::string& text) {
  for (const char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// The worst case is a text of quotes alone, each doubled, between two more.
std::size_t csvCellBound(const std::string& text) { return 2 + 2 * text.size(); }

char* putCsvCell(char* at, const std::string& text) {
  if (!needsCsvQuotes(text)) return putText(at, text);
  *at++ = '"';
  for (const char c : text) {
    // A quote inside a quoted cell is written twice.
    if (c == '"') *at++ = '"';
    *at++ = c;
  }
  *at++ = '"';
  return at;
}

/// The most numbers a value of @p shape holds (a squad count is one byte).
std::size_t maxElements(Shape shape) {
  switch (shape) {
    case Shape::Ratings: return player::positionRatingCount;
    case Shape::Skills: return player::skillCount;
    case Shape::Squad: return 255;
    default: return 1;
  }
}

// Ratings and skills have a fixed length and get a column per element. A squad's length varies, so
// it stays in one cell.
bool expandsInCsv(const FieldDescription& description) {
  return description.shape == Shape::Ratings || description.shape == Shape::Skills;
}

}  // namespace

RecordFormat::RecordFormat(const std::vector<FieldDescription>& descriptions) : descriptions_(descriptions) {
  csvHeader_ = "number,name";
  for (const FieldDescription& description : descriptions) {
    // The offset is taken before the key is appended. The 4 counts the comma, both quotes and the
    // colon, so "caps" makes a key of 8.
    jsonKeys_.push_back({keys_.size(), description.name.size() + 4});
    expandsInCsv_.push_back(expandsInCsv(description));
    ((keys_ += ",\"") += description.name) += "\":";
    if (expandsInCsv(description)) {
      for (const auto name : elementNames(description.shape)) (csvHeader_ += ',') += name;
    } else {
      (csvHeader_ += ',') += description.name;
    }
  }
  csvHeader_ += csvLineEnd;
  // json() copies keyCopyLength bytes from the start of each key; without this padding, the copy
  // of the last one would read past the end.
  keys_.append(keyCopyLength, '\0');
  // Every number with its separator, a list's brackets, or a null.
  std::size_t numbers = 1;
  for (const FieldDescription& description : descriptions) numbers += 2 + maxElements(description.shape);
  // The extra keyCopyLength covers the last key's copy, which may run past the text. A plain
  // number counts as three here, 63 bytes, ample for its digits or a null.
  fixedBound_ = keys_.size() + keyCopyLength + 64 + (numberRoom + 1) * numbers;
}

// Serves CSV too: a quoted cell needs at most two bytes per character, where JSON may need six.
std::size_t RecordFormat::bound(const RecordValues& record) const { return fixedBound_ + jsonStringBound(record.name); }

char* RecordFormat::json(char* at, const RecordValues& record) const {
  at = putText(at, "{\"number\":");
  at = putNumber(at, record.number);
  at = putText(at, ",\"name\":");
  at = putJsonString(at, record.name);
  // Held in locals: a store through the char pointer could change anything,
  // and the sizes and tables would be read again after every byte written.
  const std::size_t fields = descriptions_.size();
  const Key* const keys = jsonKeys_.data();
  const char* const keyText = keys_.data();
  const Value* const values = record.values.data();
  for (std::size_t i = 0; i < fields; ++i) {
    const Key key = keys[i];
    // Copies a fixed length and advances by the key's own. A key must fit in those 32 bytes, which
    // leaves 28 for the name.
    std::memcpy(at, keyText + key.offset, keyCopyLength);
    at += key.length;
    const Value& value = values[i];
    switch (value.type) {
      case Value::Type::Number: at = putNumber(at, value.number); break;
      case Value::Type::List:
        *at++ = '[';
        at = putJoined(at, value.list, ',');
        *at++ = ']';
        break;
      case Value::Type::Null: at = putText(at, "null"); break;
    }
  }
  return putText(at, "}\n");
}

char* RecordFormat::csvRow(char* at, const RecordValues& record) const {
  at = putNumber(at, record.number);
  *at++ = ',';
  at = putCsvCell(at, record.name);
  for (std::size_t i = 0; i < descriptions_.size(); ++i) {
    const Value& value = record.values[i];
    // The list must have as many elements as the header has names for it, or the later columns
    // shift.
    if (expandsInCsv_[i]) {
      for (const std::int64_t element : value.list) {
        *at++ = ',';
        at = putNumber(at, element);
      }
    } else {
      *at++ = ',';
      // A null writes nothing after its comma, so the cell is empty and the columns still line up.
      if (value.type == Value::Type::List) {
        at = putJoined(at, value.list, ' ');
      } else if (value.type == Value::Type::Number) {
        at = putNumber(at, value.number);
      }
    }
  }
  return putText(at, csvLineEnd);
}

std::string jsonString(const std::string& text) {
  // Sized for the worst case, then cut to the end that comes back: "abc" starts with 20 bytes and
  // keeps 5.
  std::string out(jsonStringBound(text), '\0');
  out.resize(static_cast<std::size_t>(putJsonString(out.data(), text) - out.data()));
  return out;
}

std::string csvCell(const std::string& text) {
  std::string out(csvCellBound(text), '\0');
  out.resize(static_cast<std::size_t>(putCsvCell(out.data(), text) - out.data()));
  return out;
}

namespace {

template <class Put>
void appendFormatted(std::string& out, std::size_t bound, Put put) {
  // Kept as an offset because resize may move the string. For the same reason put must not change
  // out while it writes.
  const std::size_t start = out.size();
  out.resize(start + bound);
  out.resize(static_cast<std::size_t>(put(out.data() + start) - out.data()));
}

}  // namespace

void appendJson(std::string& out, const std::vector<FieldDescription>& descriptions, const RecordValues& record) {
  // Prepares the keys and header anew on each call; for many records, one RecordFormat used
  // throughout saves that work.
  const RecordFormat format(descriptions);
  appendFormatted(out, format.bound(record), [&](char* at) { return format.json(at, record); });
}

void writeJson(std::ostream& out, const std::vector<FieldDescription>& descriptions, const RecordValues& record) {
  std::string line;
  appendJson(line, descriptions, record);
  out << line;
}

void writeCsvHeader(std::ostream& out, const std::vector<FieldDescription>& descriptions) {
  out << RecordFormat(descriptions).csvHeader();
}

void appendCsvRow(std::string& out, const std::vector<FieldDescription>& descriptions, const RecordValues& record) {
  const RecordFormat format(descriptions);
  appendFormatted(out, format.bound(record), [&](char* at) { return format.csvRow(at, record); });
}

void writeCsvRow(std::ostream& out, const std::vector<FieldDescription>& descriptions, const RecordValues& record) {
  std::string line;
  appendCsvRow(line, descriptions, record);
  out << line;
}

}  // namespace fb::cli
