#pragma once
/// @file
/// One field of a fixed record block: where it sits and how its bytes encode
/// the value. The three layout headers are tables of these.

#include "runtime/ByteFile.h"

#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

namespace fb {

enum class Encoding : std::uint8_t {
  U8,         ///< one unsigned byte
  U16,        ///< unsigned, low byte first
  U24,        ///< unsigned, three bytes, least significant first
  I32,        ///< two's complement, four bytes, least significant first
  Year1900,   ///< one byte holding the year minus 1900
  Flag,       ///< one byte: set only when it is 1; written as 1 or 0
  ColorCode,  ///< one byte holding the shirt colour code plus 127 (mod 256)
};

constexpr std::uint8_t encodingWidth(Encoding encoding) {
  switch (encoding) {
    case Encoding::U16: return 2;
    case Encoding::U24: return 3;
    case Encoding::I32: return 4;
    default: return 1;
  }
}

struct Field {
  std::string_view name;  ///< the field's name, as scripts and tests use it
  std::uint16_t offset;   ///< from the record position
  Encoding encoding;

  constexpr std::uint8_t width() const { return encodingWidth(encoding); }
  constexpr std::uint32_t end() const { return offset + width(); }
};

/// The value of a field whose bytes, least significant first, make @p raw.
constexpr std::int64_t decodeField(const Field& field, std::uint32_t raw) {
  switch (field.encoding) {
    case Encoding::I32: return static_cast<std::int32_t>(raw);
    case Encoding::Year1900: return 1900 + static_cast<std::int64_t>(raw);
    case Encoding::Flag: return raw == 1 ? 1 : 0;
    case Encoding::ColorCode: return static_cast<std::int64_t>(raw) - 127;
    default: return raw;
  }
}

/// Reads @p field of the record at @p recordPosition and decodes it (a year as
/// the full year, a flag as 0 or 1, a colour as its code −127..128).
/// Throws rt::IoError ("Read beyond end of file", …). Inline: the repairs
/// read a field of every record.
inline std::int64_t readField(rt::ByteFile& file, std::uint32_t recordPosition, const Field& field) {
  file.seek(static_cast<std::uint64_t>(recordPosition) + field.offset);
  std::uint32_t raw = 0;
  for (std::uint8_t i = 0; i < field.width(); ++i) raw |= static_cast<std::uint32_t>(file.readU8()) << (8 * i);
  return decodeField(field, raw);
}

/// The field's bytes for @p value as one number, least significant byte
/// first; the caller keeps only the field's width of it.
constexpr std::uint32_t encodeField(const Field& field, std::int64_t value) {
  std::int64_t stored = value;
  switch (field.encoding) {
    case Encoding::Year1900: stored = value - 1900; break;
    case Encoding::Flag: stored = value != 0 ? 1 : 0; break;
    case Encoding::ColorCode: stored = value + 127; break;
    default: break;
  }
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(stored));
}

/// Encodes @p value and writes exactly the field's bytes, one at a time, low
/// byte first. Values that do not fit are cut to the field's low bits (a year
/// as year − 1900); callers that must not cut clamp first.
/// Throws rt::IoError. Inline, as readField.
inline void writeField(rt::ByteFile& file, std::uint32_t recordPosition, const Field& field, std::int64_t value) {
  const std::uint32_t raw = encodeField(field, value);
  file.seek(static_cast<std::uint64_t>(recordPosition) + field.offset);
  for (std::uint8_t i = 0; i < field.width(); ++i) file.writeU8(static_cast<std::uint8_t>(raw >> (8 * i)));
}

/// The field's value in @p record, a record held in memory whose byte 0 is the
/// record position; decoded as readField does. The field must lie inside it.
/// Inline: the export decodes every field of every record this way.
inline std::int64_t getField(std::span<const std::uint8_t> record, const Field& field) {
  const std::uint8_t* at = record.data() + field.offset;
  std::uint32_t raw = at[0];
  switch (field.width()) {
    case 4: raw |= static_cast<std::uint32_t>(at[3]) << 24; [[fallthrough]];
    case 3: raw |= static_cast<std::uint32_t>(at[2]) << 16; [[fallthrough]];
    case 2: raw |= static_cast<std::uint32_t>(at[1]) << 8; break;
    default: break;
  }
  return decodeField(field, raw);
}

/// getField worked out once for one field: a load of four bytes, a mask and
/// an offset, with no branch on the encoding, for walks that decode the same
/// fields in every record. The record must hold four bytes from the field's
/// offset on (pad a block by readPadding).
class FieldDecoder {
public:
  static constexpr std::size_t readPadding = 3;

  constexpr explicit FieldDecoder(const Field& field)
      : offset_(field.offset),
        mask_(field.width() == 4 ? 0xFFFFFFFFu : (1u << (8 * field.width())) - 1),
        bias_(field.encoding == Encoding::Year1900    ? 1900
              : field.encoding == Encoding::ColorCode ? -127
                                                      : 0),
        signExtend_(field.encoding == Encoding::I32),
        flag_(field.encoding == Encoding::Flag) {}

  std::int64_t decode(const std::uint8_t* record) const {
    const std::uint8_t* at = record + offset_;
    const std::uint32_t raw = (static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                               static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24) &
                              mask_;
    const std::int64_t wide = signExtend_ ? static_cast<std::int64_t>(static_cast<std::int32_t>(raw)) : raw;
    const std::int64_t asFlag = raw == 1 ? 1 : 0;
    return flag_ ? asFlag : wide + bias_;
  }

private:
  std::uint16_t offset_;
  std::uint32_t mask_;
  std::int64_t bias_;
  bool signExtend_;
  bool flag_;
};

/// Encodes @p value into the field's bytes of @p record (byte 0 = the record
/// position) exactly as writeField writes them to a file.
void putField(std::span<std::uint8_t> record, const Field& field, std::int64_t value);

/// A range of values, both ends included: what a field's bytes can hold
/// (fieldValueRange), or what an editor's control offers (editors/EditorRanges.h).
struct ValueRange {
  std::int64_t min;
  std::int64_t max;
  constexpr bool contains(std::int64_t value) const { return value >= min && value <= max; }
};

/// The values @p field can hold as readField decodes them: a year 1900..2155,
/// a flag 0..1, a colour code -127..128, an I32 the 32-bit signed numbers, an
/// unsigned field 0 to its largest value.
constexpr ValueRange fieldValueRange(const Field& field) {
  switch (field.encoding) {
    case Encoding::Year1900: return {1900, 1900 + 255};
    case Encoding::Flag: return {0, 1};
    case Encoding::ColorCode: return {-127, 128};
    case Encoding::I32: return {INT32_MIN, INT32_MAX};
    default: return {0, (std::int64_t{1} << (8 * field.width())) - 1};
  }
}

/// The nearest value to @p value that the field can hold: a year within
/// 1900..2155, a flag as 0 or 1, an unsigned field within 0 and its largest
/// value, a colour code within -127..128. For writers that must not cut.
constexpr std::int64_t clampToField(const Field& field, std::int64_t value) {
  if (field.encoding == Encoding::Flag) return value != 0 ? 1 : 0;
  const ValueRange range = fieldValueRange(field);
  return value < range.min ? range.min : value > range.max ? range.max : value;
}

/// Checks, at compile time, that a layout lists its fields in file order,
/// without overlap, inside a block of @p blockLength bytes.
template <class Fields>
constexpr bool fieldsInOrder(const Fields& fields, std::uint32_t blockLength) {
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    if (fields[i].end() > blockLength) return false;
    if (i > 0 && fields[i].offset < fields[i - 1].end()) return false;
  }
  return true;
}

}  // namespace fb
