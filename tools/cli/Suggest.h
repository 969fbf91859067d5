#pragma once
/// @file
/// "did you mean …": the known name closest to a mistyped one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fb::cli {

/// The name of @p names nearest to @p given in edits (letter case ignored),
/// when it is near enough to be a likely typo: at most a third of the
/// given name's letters apart, and never more than three. Ties go to the
/// earlier name. Nothing when none is that near.
std::optional<std::string_view> closestName(std::string_view given, const std::vector<std::string_view>& names);

/// @p message, with " (did you mean 'NAME'?)" after it when closestName
/// finds one for @p given.
std::string withSuggestion(std::string message, std::string_view given, const std::vector<std::string_view>& names);

}  // namespace fb::cli
