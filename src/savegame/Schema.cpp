/*
 * Gives a field's own help or, failing that, its numbered texts; an empty text is left out but
 * keeps its number.
 */
#include "savegame/Schema.h"

namespace fb {

std::string schemaHelp(const SchemaField& field) {
  if (!field.help.empty() || field.values.empty()) return std::string(field.help);
  std::string out;
  for (std::size_t i = 0; i < field.values.size(); ++i) {
    if (field.values[i].empty()) continue;
    if (!out.empty()) out += ", ";
    out += std::to_string(i) + " " + std::string(field.values[i]);
  }
  return out;
}

}  // namespace fb
