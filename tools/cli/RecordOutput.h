#pragma once
/// @file
/// A record printed as one JSON object on one line, or as one CSV row.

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

/// The CSV header: number, name, then one column per field, the ratings and
/// skills one column per element under the element's own name (the names
/// `set` takes).
void writeCsvHeader(std::ostream& out, const std::vector<FieldDescription>& descriptions);

/// One CSV row in the header's columns; none is an empty cell, a squad one
/// cell of numbers separated by blanks.
void writeCsvRow(std::ostream& out, const std::vector<FieldDescription>& descriptions, const RecordValues& record);

/// @p text as a JSON string literal, quotes included.
std::string jsonString(const std::string& text);

/// @p text as a CSV cell: quoted when it holds a comma, a quote or a line break.
std::string csvCell(const std::string& text);

}  // namespace fb::cli
