#pragma once
/// @file
/// A command line the tool cannot carry out as written: exit status 2, the
/// message on stderr, nothing written.

#include <stdexcept>
#include <string>

namespace fb::cli {

class UsageError : public std::runtime_error {
public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace fb::cli
