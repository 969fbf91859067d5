// fieldbook-icons: writes the program icon for the desktop's icon theme, one
// PNG per size, drawn by the same code as the window icon.
//
//   fieldbook-icons OUTDIR NAME    writes OUTDIR/<size>x<size>/apps/NAME.png
//
// Needs no display (it runs on Qt's offscreen platform), so the build runs it.

#include "windows/TAboutForm.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fieldbook-icons OUTDIR NAME\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (const int size : programIconSizes) {
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
    const QString file = QStringLiteral("%1/%2.png").arg(dir, name);
    if (!QDir().mkpath(dir) || !programIcon(size, 1.0).save(file, "PNG")) {
      std::fprintf(stderr, "fieldbook-icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
