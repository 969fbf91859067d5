#pragma once
/// @file
/// The last step of every command: what it printed must have reached its
/// output. A full disk or a closed pipe is an error, never exit status 0.

#include <ostream>

namespace fb::cli {

/// "write error": what is said when the output could not be written.
inline constexpr const char* writeErrorMessage = "write error";

/// Flushes @p out. When that or any earlier write to @p out failed, says
/// "fieldbook-cli: write error" (with the system's reason when it gave one)
/// on @p err and returns 1 in place of a @p status of 0; returns @p status
/// otherwise.
int checkOutput(std::ostream& out, std::ostream& err, int status);

}  // namespace fb::cli
