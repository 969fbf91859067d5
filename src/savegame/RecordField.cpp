/*
 * Encodes a value into a record held in memory, in the layout getField decodes.
 */
#include "savegame/RecordField.h"

namespace fb {

void putField(std::span<std::uint8_t> record, const Field& field, std::int64_t value) {
  const std::uint32_t raw = encodeField(field, value);
  // Low byte first: 300 in a U16 becomes 0x2C, 0x01; bits above the width are dropped.
  for (std::uint8_t i = 0; i < field.width(); ++i) record[field.offset + i] = static_cast<std::uint8_t>(raw >> (8 * i));
}

}  // namespace fb
