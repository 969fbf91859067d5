#pragma once
// Shared frame of the index-builder fuzzers: the input becomes a data file in
// the temporary directory, the builder runs over it, and the index it leaves
// is read back; then the input itself is read as an index file. rt::IoError is the expected way for a bad file to end; any
// other outcome (a crash, a sanitizer report, a broken index) is a finding.

#include "runtime/IoError.h"
#include "savegame/IndexFiles.h"
#include "savegame/Release.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fb::fuzz {

inline std::string tempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / ("fieldbook-fuzz-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

inline void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) __builtin_trap();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) __builtin_trap();
  std::fclose(file);
}

/// The release is taken from the first input byte, the rest is the data file.
inline Release releaseFromByte(std::uint8_t byte) {
  constexpr Release releases[] = {Release::v156, Release::v200, Release::Italian};
  return releases[byte % 3];
}

/// Runs @p build over @p size bytes and checks the index it leaves: whole
/// records only, names of at most 30 bytes, record numbers in file order.
template <typename Build>
int runBuilder(IndexKind kind, const std::uint8_t* data, std::size_t size, Build build) {
  static const std::string dataPath = tempPath("data.svg");
  static const std::string indexPath = tempPath("data.idx");
  writeBytes(dataPath, data, size);
  std::error_code ec;
  std::filesystem::remove(indexPath, ec);
  try {
    build(dataPath, indexPath);
  } catch (const rt::IoError&) {
    // A short or inconsistent data file ends the build; the index keeps what was built.
  }
  if (std::filesystem::exists(indexPath)) {
    if (std::filesystem::file_size(indexPath) % indexRecordSize(kind) != 0) __builtin_trap();
    std::uint32_t seen = 0;
    readIndexEntries(indexPath, kind, [&](const IndexEntry& entry) {
      if (entry.recordNumber != seen || entry.name.size() > indexNameLength) __builtin_trap();
      ++seen;
    });
    if (seen != indexRecordCount(indexPath, kind)) __builtin_trap();
  }

  // The same bytes taken as an index file: any length, any name length byte.
  writeBytes(indexPath, data, size);
  std::uint32_t handed = 0;
  try {
    readIndexEntries(indexPath, kind, [&](const IndexEntry& entry) {
      if (entry.name.size() > indexNameLength) __builtin_trap();
      ++handed;
    });
    if (size % indexRecordSize(kind) != 0) __builtin_trap();  // an incomplete record must throw
  } catch (const rt::IoError&) {
    if (size % indexRecordSize(kind) == 0) __builtin_trap();
  }
  if (handed != size / indexRecordSize(kind)) __builtin_trap();
  return 0;
}

}  // namespace fb::fuzz
