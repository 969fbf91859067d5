#pragma once
/// @file
/// The rows of a file that `import` reads: JSON lines as `export` writes them,
/// or CSV with a header row, as `export --csv` writes it and as RFC 4180 has
/// it (CRLF or LF line ends, quoted cells with doubled quotes and line breaks).

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fb::cli {

/// One record of the file: its cells by column name, as text `set` takes (a
/// JSON list as its numbers between commas, null as "null"; a CSV cell as it
/// stands). @c line is the line where the row starts, for messages.
struct ImportRow {
  std::size_t line = 0;
  std::vector<std::pair<std::string, std::string>> cells;
};

/// The objects of a JSON-lines text, one per non-blank line; each must be one
/// flat object of strings, whole numbers, null and lists of whole numbers.
/// Throws UsageError naming the line.
std::vector<ImportRow> readJsonLines(std::string_view text);

/// The rows of a CSV text under its first row's column names; a row must have
/// as many cells as the header, blank lines are skipped, a UTF-8 byte order
/// mark is ignored. Throws UsageError naming the line.
std::vector<ImportRow> readCsv(std::string_view text);

}  // namespace fb::cli
