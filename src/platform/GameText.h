#pragma once
/// @file
/// The game's 8-bit Windows-1252 text to and from QString.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace fb::platform {

/// Game bytes for display.
QString fromGameText(std::string_view bytes);
/// A typed text as game bytes, or nothing when a character has no
/// Windows-1252 byte (refuse it then, with a message, and write nothing).
std::optional<std::string> toGameText(const QString& text);

}  // namespace fb::platform
