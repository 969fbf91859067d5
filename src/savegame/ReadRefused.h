#pragma once
/// @file
/// A read turned down because the data file no longer holds the record its
/// index names: what it would show is not that record.

#include <stdexcept>

namespace fb {

/// A read refused before anything was shown; what() is the message for the user.
class ReadRefused : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Said when a record to be shown is no longer where its index file puts it.
inline constexpr const char* savegameChangedReadMessage =
    "The savegame has changed since it was opened; open it again.";

}  // namespace fb
