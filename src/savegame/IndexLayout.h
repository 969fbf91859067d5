#pragma once
/// @file
/// The records of the three name index files the program writes beside the
/// game's files: "pldata.idx" (37 bytes), "tmdata.idx" (40) and "mgdata.idx"
/// (35). Each begins with the list name (a length byte and 30 bytes of raw
/// Windows-1252 text); numbers are unsigned, least significant byte first.
/// Offsets count from the first byte of the index record.

#include "savegame/RecordField.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fb {

inline constexpr std::size_t indexNameLength = 30;

/// One field of an index record.
struct IndexField {
  std::string_view name;
  std::uint8_t offset;
  std::uint8_t width;

  constexpr std::uint32_t end() const { return static_cast<std::uint32_t>(offset) + width; }
};

/// A layout whose fields are in order, without overlap, and fill the record to its last byte.
template <class Fields>
constexpr bool fieldsTileRecord(const Fields& fields, std::uint32_t recordSize) {
  return fieldsInOrder(fields, recordSize) && fields.front().offset == 0 && fields.back().end() == recordSize;
}

namespace player_index {
inline constexpr std::size_t recordSize = 37;
inline constexpr IndexField name{"name", 0, 1 + indexNameLength};
inline constexpr IndexField sequenceNumber{"sequenceNumber", 31, 2};  ///< player number + 1
inline constexpr IndexField recordPosition{"recordPosition", 33, 4};  ///< first byte of the fixed block
inline constexpr std::array<IndexField, 3> fields{name, sequenceNumber, recordPosition};
static_assert(fieldsTileRecord(fields, recordSize), "player index fields must fill the record in order");
}  // namespace player_index

namespace team_index {
inline constexpr std::size_t recordSize = 40;
inline constexpr IndexField name{"name", 0, 1 + indexNameLength};
inline constexpr IndexField recordStart{"recordStart", 31, 4};        ///< first byte of the record
inline constexpr IndexField recordPosition{"recordPosition", 35, 4};  ///< the byte before the fixed block
inline constexpr IndexField nationFlag{"nationFlag", 39, 1};          ///< copy of the byte at recordPosition + 21
inline constexpr std::array<IndexField, 4> fields{name, recordStart, recordPosition, nationFlag};
static_assert(fieldsTileRecord(fields, recordSize), "team index fields must fill the record in order");
}  // namespace team_index

namespace manager_index {
inline constexpr std::size_t recordSize = 35;
inline constexpr IndexField name{"name", 0, 1 + indexNameLength};
inline constexpr IndexField recordPosition{"recordPosition", 31, 4};  ///< first byte of the fixed block
inline constexpr std::array<IndexField, 2> fields{name, recordPosition};
static_assert(fieldsTileRecord(fields, recordSize), "manager index fields must fill the record in order");
}  // namespace manager_index

}  // namespace fb
