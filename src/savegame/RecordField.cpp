#include "savegame/RecordField.h"

namespace fb {

namespace {

/// The field's bytes as one number, least significant byte first; the caller
/// keeps only the field's width of it.
std::uint32_t encode(const Field& field, std::int64_t value) {
  std::int64_t stored = value;
  switch (field.encoding) {
    case Encoding::Year1900: stored = value - 1900; break;
    case Encoding::Flag: stored = value != 0 ? 1 : 0; break;
    case Encoding::ColorCode: stored = value + 127; break;
    default: break;
  }
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(stored));
}

}  // namespace

void writeField(rt::ByteFile& file, std::uint32_t recordPosition, const Field& field, std::int64_t value) {
  const std::uint32_t raw = encode(field, value);
  file.seek(static_cast<std::uint64_t>(recordPosition) + field.offset);
  for (std::uint8_t i = 0; i < field.width(); ++i) file.writeU8(static_cast<std::uint8_t>(raw >> (8 * i)));
}

void putField(std::span<std::uint8_t> record, const Field& field, std::int64_t value) {
  const std::uint32_t raw = encode(field, value);
  for (std::uint8_t i = 0; i < field.width(); ++i) record[field.offset + i] = static_cast<std::uint8_t>(raw >> (8 * i));
}

}  // namespace fb
