#pragma once
/// @file
/// A writing operation turned down before it wrote anything.

#include <stdexcept>

namespace fb {

/// A write refused with nothing written; what() is the message for the user.
class WriteRefused : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// A write that failed part-way and whose bytes already written could not all
/// be put back; what() says what failed and how to get the files back.
class WriteIncomplete : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Said when a record is no longer where its index file puts it.
inline constexpr const char* savegameChangedMessage =
    "The savegame has changed since it was opened. Nothing was written; open it again.";

}  // namespace fb
