#pragma once
/// @file
/// Small controls of the old form library: radio group, gauge, colour shape,
/// and the title font.

#include "savegame/Progress.h"

#include <QButtonGroup>
#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QProgressBar>
#include <QStringList>
#include <QWidget>

namespace fb::platform {

/// "Times New Roman" (Liberation Serif on Linux) bold italic, @p pixelSize
/// pixels high: the titles of the windows.
QFont titleFont(int pixelSize);

/// A framed group of radio buttons with a caption; item -1 means none.
class RadioGroup : public QGroupBox {
  Q_OBJECT
public:
  explicit RadioGroup(QWidget* parent = nullptr);
  RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

  /// Replaces the items (selection: none).
  void setItems(const QStringList& items);
  QStringList items() const { return items_; }
  /// Items are laid out in this many columns, filled top to bottom.
  void setColumns(int columns);
  int columns() const { return columns_; }

  /// The selected item, -1 for none.
  int itemIndex() const;
  /// Selects item @p index; -1 (or any number outside the items) selects none.
  void setItemIndex(int index);
  /// The text of the selected item; empty with none selected.
  QString selectedText() const;
  /// Selects the item whose text is exactly @p text (letter case included).
  /// Returns false, leaving the selection as it was, when there is none.
  bool selectText(const QString& text);

signals:
  /// The user clicked item @p index (also the button's click() from a test).
  void itemClicked(int index);

private:
  void rebuild();
  /// Tab into the group lands on the checked item (the first with none).
  void updateTabStop();

  QStringList items_;
  int columns_ = 1;
  QButtonGroup buttons_;
};

/// A horizontal progress gauge from 0 to 100 that shows its value as a
/// percentage and repaints at once when the value changes.
/// A progress bar that paints itself: a flat fill and its percentage, with no
/// style machinery, so the repaint at every step of an index build is cheap.
class Gauge : public QProgressBar {
  Q_OBJECT
public:
  explicit Gauge(QWidget* parent = nullptr);
  /// Sets the value (values outside 0..100 are ignored) and repaints at once.
  void setProgress(int value);
  /// One point up; beyond 100 nothing happens.
  void advance();

protected:
  void paintEvent(QPaintEvent* event) override;
};

/// Hands the progress of a core walk to a gauge.
class GaugeProgress final : public Progress {
public:
  explicit GaugeProgress(Gauge& gauge) : gauge_(gauge) {}
  void advance() override { gauge_.advance(); }

private:
  Gauge& gauge_;
};

/// A rounded rectangle filled with a brush colour; tells which mouse button
/// went down on it.
class ColorShape : public QWidget {
  Q_OBJECT
public:
  explicit ColorShape(QWidget* parent = nullptr);
  void setBrushColor(const QColor& color);
  QColor brushColor() const { return color_; }

signals:
  void mouseDown(Qt::MouseButton button);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  QColor color_ = Qt::white;
};

}  // namespace fb::platform
