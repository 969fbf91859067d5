#pragma once
/// @file
/// The rows of a file that `import` reads, one at a time, with typed cells:
/// JSON lines as `export` writes them (strict JSON: one flat object per
/// line), or CSV as `export --csv` and spreadsheets write it (RFC 4180: CRLF
/// or LF line ends, quoted cells with doubled quotes and line breaks; the
/// header row's separator, a comma, a semicolon or a tab, holds for the
/// rest). A UTF-8 byte order mark is skipped. CSV text that is not UTF-8 is
/// read as Windows-1252, the game's own text and what a spreadsheet on
/// Windows saves as plain CSV; JSON must be UTF-8.
///
/// Memory stays bounded whatever the size of the input: a line (a CSV row)
/// longer than longestImportLine is refused.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fb::cli {

/// The longest line of JSON, or row of CSV, that import reads.
inline constexpr std::size_t longestImportLine = 1024 * 1024;

/// One cell of a row.
struct ImportCell {
  enum class Type {
    Null,    ///< JSON null
    Number,  ///< a JSON number, whole
    String,  ///< a JSON string
    List,    ///< a JSON array of whole numbers
    Text,    ///< a CSV cell: text, typed by the field it lands in
  };
  Type type = Type::Null;
  std::string_view key;         ///< the JSON key or the CSV column (UTF-8)
  std::string_view text;        ///< String and Text: the text (UTF-8); Number: the number as written
  std::int64_t number = 0;      ///< Number, unless tooLarge
  bool tooLarge = false;        ///< Number: beyond 64 bits
  std::uint32_t listStart = 0;  ///< List: its numbers in ImportRow::numbers
  std::uint32_t listLength = 0;
};

/// One record of the file. Its views are valid until the next read into it.
struct ImportRow {
  std::uint64_t line = 0;  ///< where the row starts, for messages
  std::vector<ImportCell> cells;
  /// The cells have the keys of the row read before, in the same order:
  /// what was looked up for those keys still holds.
  bool sameKeys = false;
  std::vector<std::int64_t> numbers;  ///< the lists' numbers
  std::string text;                   ///< decoded strings, where they differ from the file's bytes

  std::span<const std::int64_t> list(const ImportCell& cell) const {
    return std::span<const std::int64_t>(numbers).subspan(cell.listStart, cell.listLength);
  }
};

enum class ImportFormat { JsonLines, Csv };

/// Where the bytes come from: fills the start of the span and says how many
/// it filled, 0 at the end of the input. May throw.
using ReadBytes = std::function<std::size_t(std::span<char>)>;

class ImportReader {
public:
  ImportReader(ReadBytes read, ImportFormat format);
  ~ImportReader();
  ImportReader(const ImportReader&) = delete;
  ImportReader& operator=(const ImportReader&) = delete;

  /// Reads the next row into @p row, reusing its room; false at the end of
  /// the input. Blank lines are skipped. Throws UsageError naming the line
  /// (a malformed line, a key or column given twice, a row whose cell count
  /// is not the header's, a line too long, text that is not UTF-8).
  bool next(ImportRow& row);

  /// Whether the text turned out not to be UTF-8 and is read as Windows-1252.
  bool readAsWindows1252() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace fb::cli
