#include "platform/GameText.h"

#include "runtime/Cp1252.h"

namespace fb::platform {

QString fromGameText(std::string_view bytes) { return QString::fromStdString(rt::decodeCp1252(bytes)); }

std::optional<std::string> toGameText(const QString& text) { return rt::encodeCp1252(text.toStdString()); }

}  // namespace fb::platform
