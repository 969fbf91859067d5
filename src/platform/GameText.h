#pragma once
/// @file
/// The game's 8-bit Windows-1252 text, and the texts of the program's own
/// tables (layout value lists, labels), as QString.

#include "savegame/Schema.h"

#include <QString>
#include <QStringList>

#include <span>
#include <string_view>

namespace fb::platform {

/// Game bytes for display.
QString fromGameText(std::string_view bytes);
/// The same into @p text, whose memory is reused: for fills that decode one
/// name after another.
void assignGameText(QString& text, std::string_view bytes);

/// A text of the program's own tables (UTF-8 source text) for display.
QString fromTableText(std::string_view text);
QStringList fromTableTexts(std::span<const std::string_view> texts);

/// The label a record's schema @p fields gives the field named @p name, for
/// display. The name is one of the schema's own: a window asks for the fields
/// it places.
QString fieldLabel(std::span<const SchemaField> fields, std::string_view name);

}  // namespace fb::platform
