#pragma once
/// @file
/// The game's 8-bit Windows-1252 text to and from QString, and the texts of
/// the program's own tables (layout value lists, labels) as QString.

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fb::platform {

/// Game bytes for display.
QString fromGameText(std::string_view bytes);
/// A typed text as game bytes, or nothing when a character has no
/// Windows-1252 byte (refuse it then, with a message, and write nothing).
std::optional<std::string> toGameText(const QString& text);

/// A text of the program's own tables (UTF-8 source text) for display.
QString fromTableText(std::string_view text);
QStringList fromTableTexts(std::span<const std::string_view> texts);

}  // namespace fb::platform
