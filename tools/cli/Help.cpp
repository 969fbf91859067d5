/*
 * Builds the version line and the aligned table of a record's fields. The table takes two passes:
 * every line is collected first, then the widest name and the widest middle column set the padding
 * for printing. What a field accepts is worded from its setting, or from its range when the
 * setting names no special case.
 */
#include "cli/Commands.h"

#include "FieldbookVersion.h"
#include <algorithm>

namespace fb::cli {

namespace {

/// What `set` takes for @p description, in a few words.
std::string takes(const FieldDescription& description) {
  switch (description.setting) {
    case Setting::ReadOnly: return "read-only";
    case Setting::NationalTeam: return "a national team's number";
    case Setting::ClubLink:
    case Setting::NationalTeamLink: return "a team number or null";
    case Setting::InRange: break;
  }
  // For a list the number of elements goes before the range each must keep to.
  if (description.shape == Shape::Ratings || description.shape == Shape::Skills)
    return std::to_string(elementNames(description.shape).size()) + " of " + rangeText(description.range);
  return rangeText(description.range);
}

}  // namespace

std::string versionText() { return std::string("fieldbook-cli ") + FIELDBOOK_VERSION + "\n"; }

void printFields(std::ostream& out, RecordKind /*kind*/, const std::vector<FieldDescription>& descriptions) {
  struct Line {
    std::string name, takes, meaning;
  };
  std::vector<Line> lines;
  for (const FieldDescription& description : descriptions) {
    std::string meaning = fieldHelp(description);
    if (description.setting == Setting::ReadOnly) meaning += " (" + std::string(description.readOnlyWhy) + ")";
    lines.push_back({std::string(description.name), takes(description), meaning});
    const auto elements = elementNames(description.shape);
    // Each element gets its own line with the list's range, and its meaning is its place in the
    // list, counted from 0.
    for (std::size_t i = 0; i < elements.size(); ++i) {
      lines.push_back({"  " + std::string(elements[i]), rangeText(description.range),
                       std::string(description.name) + "[" + std::to_string(i) + "]"});
    }
  }
  std::size_t nameWidth = 0;
  std::size_t takesWidth = 0;
  for (const Line& line : lines) {
    nameWidth = std::max(nameWidth, line.name.size());
    takesWidth = std::max(takesWidth, line.takes.size());
  }
  for (const Line& line : lines) {
    // Two blanks separate the columns: with a widest name of 8, "caps" is followed by 8 + 2 - 4 =
    // 6.
    std::string text = line.name + std::string(nameWidth + 2 - line.name.size(), ' ') + line.takes;
    // Padding is added only when a meaning follows, so no line gets trailing blanks from it.
    if (!line.meaning.empty()) text += std::string(takesWidth + 2 - line.takes.size(), ' ') + line.meaning;
    out << text << '\n';
  }
}

}  // namespace fb::cli
