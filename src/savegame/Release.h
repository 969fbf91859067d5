#pragma once
/// @file
/// The release of the game that wrote a savegame.

#include <optional>
#include <string_view>

namespace fb {

enum class Release { v156, v200, Italian };

/// "v1.56", "v2.00" or "Italian".
constexpr std::string_view releaseText(Release release) {
  switch (release) {
    case Release::v156: return "v1.56";
    case Release::v200: return "v2.00";
    case Release::Italian: return "Italian";
  }
  return {};
}

/// The release whose text is exactly @p text (letter case included).
constexpr std::optional<Release> releaseFromText(std::string_view text) {
  for (const Release release : {Release::v156, Release::v200, Release::Italian}) {
    if (releaseText(release) == text) return release;
  }
  return std::nullopt;
}

}  // namespace fb
