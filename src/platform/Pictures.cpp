/*
 * Runs a caller's drawing function on a transparent pixmap sized in device pixels. The icon
 * functions run it once per pixmap they add, so it must give the same picture each time.
 */
#include "platform/Pictures.h"

#include <QGuiApplication>

#include <cmath>

namespace fb::platform {

QPixmap drawnPixmap(QSize size, const DrawPicture& draw) {
  return drawnPixmap(size, qApp ? qApp->devicePixelRatio() : 1.0, draw);
}

QPixmap drawnPixmap(QSize size, qreal ratio, const DrawPicture& draw) {
  ratio = std::max<qreal>(1.0, ratio);
  // Rounded up so a fractional ratio keeps the last logical pixel whole: 15 wide at 1.5 needs 22.5
  // and gets 23.
  QPixmap pixmap(static_cast<int>(std::ceil(size.width() * ratio)), static_cast<int>(std::ceil(size.height() * ratio)));
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  draw(painter);
  return pixmap;
}

QIcon drawnIcon(QSize size, const DrawPicture& draw) {
  QIcon icon;
  addDrawnPixmaps(icon, size, draw);
  return icon;
}

void addDrawnPixmaps(QIcon& icon, QSize size, const DrawPicture& draw, QIcon::Mode mode) {
  icon.addPixmap(drawnPixmap(size, 1.0, draw), mode);
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  // At ratio 1 this would only repeat the pixmap just added.
  if (ratio > 1.0) icon.addPixmap(drawnPixmap(size, ratio, draw), mode);
}

}  // namespace fb::platform
