#pragma once
/// @file
/// Shell completion: what may stand at one word of a fieldbook-cli command
/// line, read from the command table, the field lists and the slot's files.
/// The shells' scripts (completion/) ask the program itself through the
/// hidden command `fieldbook-cli __complete INDEX WORD...`.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace fb::cli {

/// The hidden command's name; never in the usage.
inline constexpr const char* completeCommand = "__complete";

/// Prints, one a line, the words that may stand at @p words[@p current]
/// (@p words: the command line after the program's name, as typed so far;
/// @p current may be words.size() for a word not begun) and begin as it
/// does. "@directory" and "@file" ask the shell for its own names of those.
/// Never throws: a slot that cannot be read gives fewer words.
void printCompletions(std::size_t current, const std::vector<std::string>& words, std::ostream& out);

}  // namespace fb::cli
