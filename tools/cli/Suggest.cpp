/*
 * Picks the known name that a mistyped one most likely meant and words it as a hint. closestName
 * measures the given name against each candidate with editDistance and keeps the nearest within a
 * limit; withSuggestion leaves the message as it is when there is none.
 */
#include "cli/Suggest.h"

#include <algorithm>
#include <cctype>

namespace fb::cli {

namespace {

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

/// Insertions, deletions, substitutions and swaps of two neighbours that turn
/// @p a into @p b (optimal string alignment), letter case ignored.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i characters of a and the first j of b; the extra
  // row and column stand for the empty prefix.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // A swap costs one edit instead of two: "naem" against "name" takes d[2][2] + 1 = 1.
      if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) && folded(a[i - 2]) == folded(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string_view> closestName(std::string_view given, const std::vector<std::string_view>& names) {
  // A third of the length, held between 1 and 3: 2 letters allow 1 edit, 7 allow 2, 12 allow 3.
  const std::size_t allowed = std::min<std::size_t>(3, std::max<std::size_t>(1, given.size() / 3));
  std::optional<std::string_view> best;
  // Starting one past the limit lets the strict comparison below reject distant names and keep the
  // earlier of two equals.
  std::size_t bestDistance = allowed + 1;
  for (const std::string_view name : names) {
    const std::size_t distance = editDistance(given, name);
    if (distance < bestDistance) {
      best = name;
      bestDistance = distance;
    }
  }
  return best;
}

std::string withSuggestion(std::string message, std::string_view given, const std::vector<std::string_view>& names) {
  if (const auto closest = closestName(given, names)) message += " (did you mean '" + std::string(*closest) + "'?)";
  return message;
}

}  // namespace fb::cli
