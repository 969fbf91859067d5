// libFuzzer: arbitrary bytes as an import file, JSON lines and CSV, handed
// over in pieces of every size the first byte chooses. A row is read or
// refused with a usage error; nothing else may happen.
#include "cli/ImportRows.h"
#include "cli/UsageError.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fb::cli;
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (const ImportFormat format : {ImportFormat::JsonLines, ImportFormat::Csv}) {
    std::size_t at = 0;
    ImportReader reader(
        [&](std::span<char> out) {
          const std::size_t n = std::min({piece, out.size(), text.size() - at});
          std::memcpy(out.data(), text.data() + at, n);
          at += n;
          return n;
        },
        format);
    ImportRow row;
    try {
      std::uint64_t line = 0;
      while (reader.next(row)) {
        if (row.line <= line) __builtin_trap();  // rows come in the order of their lines
        line = row.line;
        for (const ImportCell& cell : row.cells) {
          if (cell.type == ImportCell::Type::List && cell.listStart + cell.listLength > row.numbers.size())
            __builtin_trap();
          // Reading every byte lets the address checker see a view that has gone stale.
          volatile char sink = 0;
          for (const char c : cell.key) sink = sink ^ c;
          for (const char c : cell.text) sink = sink ^ c;
        }
      }
    } catch (const UsageError&) {
    }
  }
  return 0;
}
