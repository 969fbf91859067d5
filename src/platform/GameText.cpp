/*
 * Decodes text to QString along two routes: game bytes go one at a time through the Windows-1252
 * mapping, table texts and field labels through Qt's UTF-8 decoder.
 */
#include "platform/GameText.h"

#include "runtime/Cp1252.h"

namespace fb::platform {

void assignGameText(QString& text, std::string_view bytes) {
  // Straight into UTF-16: every Windows-1252 byte is one unit. The list fills
  // decode 65,535 names per showing.
  text.resize(static_cast<qsizetype>(bytes.size()));
  // Taken after the resize, which may reallocate the buffer.
  QChar* out = text.data();
  // Where char is signed, byte 0xE9 reads as -23; the unsigned cast restores 233 before the
  // lookup.
  for (const char byte : bytes)
    *out++ = QChar(static_cast<char16_t>(rt::cp1252CodePoint(static_cast<unsigned char>(byte))));
}

QString fromGameText(std::string_view bytes) {
  QString text;
  assignGameText(text, bytes);
  return text;
}

QString fromTableText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList fromTableTexts(std::span<const std::string_view> texts) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::string_view text : texts) list << fromTableText(text);
  return list;
}

QString fieldLabel(std::span<const SchemaField> fields, std::string_view name) {
  return fromTableText(findField(fields, name)->label);
}

}  // namespace fb::platform
