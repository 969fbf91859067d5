// fieldbook-icons: writes the program icon for the desktop's icon theme, one
// PNG per size, or as a Windows icon file, drawn by the same code as the
// window icon.
//
//   fieldbook-icons OUTDIR NAME    writes OUTDIR/<size>x<size>/apps/NAME.png
//   fieldbook-icons --ico FILE     writes FILE, every size Windows shows, as PNG
//                                  images (Windows Vista and later read them)
//
// Needs no display (it runs on Qt's offscreen platform), so the build runs it.

#include "windows/TAboutForm.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <vector>

namespace {

// The sizes Explorer, the task bar and the Start menu ask for at 100 to 200 %.
constexpr int windowsIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};

void appendLittleEndian(QByteArray& out, quint32 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

/// An ICO file: a 6-byte header, one 16-byte entry per image, then the
/// images. A width or height of 256 is written as 0.
bool writeIco(const QString& file) {
  std::vector<QByteArray> images;
  for (const int size : windowsIconSizes) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!programIcon(size, 1.0).save(&buffer, "PNG")) return false;
    images.push_back(png);
  }
  QByteArray out;
  appendLittleEndian(out, 0, 2);  // reserved
  appendLittleEndian(out, 1, 2);  // type: icon
  appendLittleEndian(out, static_cast<quint32>(images.size()), 2);
  quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int size = windowsIconSizes[i];
    appendLittleEndian(out, size >= 256 ? 0 : static_cast<quint32>(size), 1);
    appendLittleEndian(out, size >= 256 ? 0 : static_cast<quint32>(size), 1);
    appendLittleEndian(out, 0, 1);   // no palette
    appendLittleEndian(out, 0, 1);   // reserved
    appendLittleEndian(out, 1, 2);   // planes
    appendLittleEndian(out, 32, 2);  // bits per pixel
    appendLittleEndian(out, static_cast<quint32>(images[i].size()), 4);
    appendLittleEndian(out, offset, 4);
    offset += static_cast<quint32>(images[i].size());
  }
  for (const auto& image : images) out.append(image);
  QFile f(file);
  return f.open(QIODevice::WriteOnly) && f.write(out) == out.size() && f.flush();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fieldbook-icons OUTDIR NAME\n       fieldbook-icons --ico FILE\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (QString::fromLocal8Bit(argv[1]) == QStringLiteral("--ico")) {
    const QString file = QString::fromLocal8Bit(argv[2]);
    if (!writeIco(file)) {
      std::fprintf(stderr, "fieldbook-icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
    return 0;
  }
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
