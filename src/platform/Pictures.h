#pragma once
/// @file
/// Pictures the program draws itself (banner, icons, button pictures), with
/// as many device pixels as the screen has, so they stay sharp when the
/// desktop scales the windows (QT_SCALE_FACTOR=2, a high-density screen).
///
///     label->setPixmap(drawnPixmap({16, 16}, [](QPainter& p) { p.drawLine(0, 0, 15, 15); }));
///
/// The drawing function paints in logical pixels (0..size); the painter is
/// already scaled to the device pixel ratio.

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSize>

#include <functional>

namespace fb::platform {

using DrawPicture = std::function<void(QPainter&)>;

/// The picture at the highest device pixel ratio of the screens.
QPixmap drawnPixmap(QSize size, const DrawPicture& draw);
/// The picture at @p ratio device pixels per logical pixel.
QPixmap drawnPixmap(QSize size, qreal ratio, const DrawPicture& draw);
/// An icon holding the picture at ratio 1 and at the screens' ratio.
QIcon drawnIcon(QSize size, const DrawPicture& draw);
/// Adds the picture at ratio 1 and at the screens' ratio to @p icon for @p mode.
void addDrawnPixmaps(QIcon& icon, QSize size, const DrawPicture& draw, QIcon::Mode mode = QIcon::Normal);

}  // namespace fb::platform
