// The Windows side of SystemFonts.h. Windows has both fonts; Wine without
// Microsoft's core fonts has neither, and its fallback is a wide serif face
// in which "ManagerEditor" does not fit its label and a list box shows 5
// rows instead of 7. The stand-ins are the faces the Linux build uses.

#include "platform/SystemFonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace fb::platform {

void useStandInFonts() {
  if (!QFontDatabase::hasFamily(QStringLiteral("Times New Roman"))) {
    // Made to the metrics of Times New Roman.
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif")});
  }
  // The system's message font, Segoe UI on Windows 10; Wine names Tahoma
  // and, without it, draws another face.
  QFont font = QApplication::font();
  if (QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) == 0) return;
  for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}) {
    if (QFontDatabase::hasFamily(family)) {
      font.setFamily(family);
      QApplication::setFont(font);
      return;
    }
  }
}

}  // namespace fb::platform
