#pragma once
/// @file
/// A record printed as one JSON object on one line, or as one CSV row.
///
/// The CSV follows RFC 4180: every line, the header's too, ends in CR LF, and
/// a cell holding a comma, a quote, a CR or an LF is quoted, its quotes
/// doubled. JSON lines end in LF.

#include "cli/RecordFields.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace fb::cli {

/// One record as `show` and `export` print it: its number, its name from the
/// index (UTF-8) and the value of each described field, in the descriptions' order.
struct RecordValues {
  std::uint32_t number = 0;
  std::string name;
  std::vector<Value> values;
};

/// {"number":N,"name":"…",FIELD:VALUE,…} and a newline. Lists as [a,b,…],
/// none as null.
void writeJson(std::ostream& out, const std::vector<FieldDescription>& descriptions, const RecordValues& record);
/// The same line added to the end of @p out.
void appendJson(std::string& out, const std::vector<FieldDescription>& descriptions, const RecordValues& record);

/// The CSV header: number, name, then one column per field, the ratings and
/// skills one column per element under the element's own name (the names
/// `set` takes).
void writeCsvHeader(std::ostream& out, const std::vector<FieldDescription>& descriptions);

/// One CSV row in the header's columns; none is an empty cell, a squad one
/// cell of numbers separated by blanks.
void writeCsvRow(std::ostream& out, const std::vector<FieldDescription>& descriptions, const RecordValues& record);
/// The same row added to the end of @p out.
void appendCsvRow(std::string& out, const std::vector<FieldDescription>& descriptions, const RecordValues& record);

/// Formats records of one kind, with every piece of text that does not
/// depend on the values (the JSON keys, the CSV header) made once. Writes
/// straight into room the caller makes: at most bound(record) bytes.
class RecordFormat {
public:
  explicit RecordFormat(const std::vector<FieldDescription>& descriptions);

  /// The most bytes json() or csvRow() writes for @p record.
  std::size_t bound(const RecordValues& record) const;
  /// The JSON line of @p record from @p at on; returns its end.
  char* json(char* at, const RecordValues& record) const;
  /// The CSV row of @p record from @p at on; returns its end.
  char* csvRow(char* at, const RecordValues& record) const;
  /// The CSV header line.
  const std::string& csvHeader() const { return csvHeader_; }

private:
  struct Key {
    std::size_t offset;
    std::size_t length;
  };
  const std::vector<FieldDescription>& descriptions_;
  std::string keys_;                ///< ,"NAME": of every field, padded for whole-word copies
  std::vector<Key> jsonKeys_;       ///< into keys_
  std::vector<char> expandsInCsv_;  ///< per field: a list with a column per element
  std::string csvHeader_;
  std::size_t fixedBound_ = 0;
};

/// The end of every CSV line.
inline constexpr const char* csvLineEnd = "\r\n";

/// @p text as a JSON string literal, quotes included.
std::string jsonString(const std::string& text);

/// @p text as a CSV cell: quoted when it holds a comma, a quote, a CR or an LF.
std::string csvCell(const std::string& text);

}  // namespace fb::cli
