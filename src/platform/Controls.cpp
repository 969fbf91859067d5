/*
 * Implements the small controls on top of Qt widgets. RadioGroup keeps its texts in a list and
 * recreates its buttons whenever items or columns change, with each button's id equal to its item
 * index, so selection calls go straight to the button group. Gauge and ColorShape paint
 * themselves; the gauge does so synchronously on each accepted progress step, while the shape
 * waits for the event loop.
 */
#include "platform/Controls.h"

#include "platform/ScreenFlush.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

namespace fb::platform {

// The size is in pixels, so the height of the titles does not follow the screen's DPI setting.
QFont titleFont(int pixelSize) {
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(pixelSize);
  font.setBold(true);
  font.setItalic(true);
  return font;
}

// ---------------------------------------------------------------------------
// RadioGroup

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent) {
  buttons_.setExclusive(true);
  // The layout installs itself on the group box, which then owns it; rebuild relies on it being
  // there.
  new QGridLayout(this);
  // idClicked comes from clicks, not from setChecked, so setItemIndex does not emit itemClicked.
  // idToggled comes from both, which keeps the tab stop right after a selection made in code.
  connect(&buttons_, &QButtonGroup::idClicked, this, &RadioGroup::itemClicked);
  connect(&buttons_, &QButtonGroup::idToggled, this, &RadioGroup::updateTabStop);
}

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent) : RadioGroup(parent) {
  setTitle(caption);
  setItems(items);
}

void RadioGroup::setItems(const QStringList& items) {
  items_ = items;
  rebuild();
}

void RadioGroup::setColumns(int columns) {
  // At least one column, because rebuild divides by this number. The rebuild creates new buttons,
  // so a selection made earlier is lost.
  columns_ = std::max(1, columns);
  rebuild();
}

void RadioGroup::rebuild() {
  // buttons() returns a list of its own, so removing from the group inside the loop is allowed.
  // Deleting a button also takes it out of the grid.
  for (QAbstractButton* button : buttons_.buttons()) {
    buttons_.removeButton(button);
    delete button;
  }
  auto* grid = static_cast<QGridLayout*>(layout());
  const int count = static_cast<int>(items_.size());
  // Rounded up: 5 items in 2 columns need 3 rows, so items 0 to 2 fill the first column and item 3
  // starts the second at row 0.
  const int rows = (count + columns_ - 1) / columns_;
  for (int i = 0; i < count; ++i) {
    auto* button = new QRadioButton(items_[i], this);
    button->setObjectName(QStringLiteral("item%1").arg(i));
    // The id must be the item index: itemIndex, setItemIndex and itemClicked all pass ids through
    // unchanged.
    buttons_.addButton(button, i);
    grid->addWidget(button, rows ? i % rows : 0, rows ? i / rows : 0);
  }
  updateTabStop();
}

void RadioGroup::updateTabStop() {
  // Qt moves the tab stop to a button only once it had the focus; a check
  // made from code would leave it on the first item.
  const QList<QAbstractButton*> buttons = buttons_.buttons();
  QAbstractButton* stop = buttons_.checkedButton();
  if (!stop && !buttons.isEmpty()) stop = buttons.first();
  // ClickFocus leaves a button out of the Tab order but still lets the mouse focus it, so the
  // group is a single stop.
  for (QAbstractButton* button : buttons) button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

int RadioGroup::itemIndex() const { return buttons_.checkedId(); }

void RadioGroup::setItemIndex(int index) {
  // An index without a button, -1 included, yields null and falls through to clearing the
  // selection.
  if (QAbstractButton* button = buttons_.button(index)) {
    button->setChecked(true);
    return;
  }
  // An exclusive group will not uncheck its checked button.
  buttons_.setExclusive(false);
  for (QAbstractButton* button : buttons_.buttons()) button->setChecked(false);
  buttons_.setExclusive(true);
}

QString RadioGroup::selectedText() const {
  const int index = itemIndex();
  return index >= 0 && index < items_.size() ? items_[index] : QString();
}

bool RadioGroup::selectText(const QString& text) {
  // With duplicate texts the first one is selected.
  const int index = static_cast<int>(items_.indexOf(text));
  if (index < 0) return false;
  setItemIndex(index);
  return true;
}

// ---------------------------------------------------------------------------
// Gauge

Gauge::Gauge(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(true);
  setFormat(QStringLiteral("%p%"));
  setAlignment(Qt::AlignCenter);
  setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted here; nothing behind it needs painting
}

void Gauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect frame = rect();
  // Leaves one pixel on each side for the frame line.
  const QRect inside = frame.adjusted(1, 1, -1, -1);
  const int span = maximum() - minimum();
  // Scales the value to the inner width: 198 pixels at value 50 of 0..100 fill 99. A range without
  // extent would divide by zero, so it shows as empty.
  const int filledWidth = span > 0 ? inside.width() * (value() - minimum()) / span : 0;
  const QRect filled(inside.left(), inside.top(), filledWidth, inside.height());
  const QRect empty(inside.left() + filledWidth, inside.top(), inside.width() - filledWidth, inside.height());
  // One look whether its window is active or not: a progress window never
  // takes the focus, and an inactive palette would fill the bar grey.
  const QPalette& palette = this->palette();
  const auto colour = [&palette](QPalette::ColorRole role) { return palette.color(QPalette::Active, role); };
  painter.setPen(colour(QPalette::Mid));
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  painter.fillRect(filled, colour(QPalette::Highlight));
  painter.fillRect(empty, colour(QPalette::Base));
  // The percentage in the colour that reads on each part.
  const QString percent = text();
  // The same text is drawn twice at the same place, each time clipped to one part, so a digit
  // crossing the edge changes colour exactly there.
  painter.setClipRect(filled);
  painter.setPen(colour(QPalette::HighlightedText));
  painter.drawText(inside, Qt::AlignCenter, percent);
  painter.setClipRect(empty);
  painter.setPen(colour(QPalette::Text));
  painter.drawText(inside, Qt::AlignCenter, percent);
}

void Gauge::setProgress(int value) {
  if (value < minimum() || value > maximum()) return;
  const int before = QProgressBar::value();
  setValue(value);  // repaints at once when the bar or its text changes
  // setValue does nothing for an unchanged value, so the repaint is made here and each accepted
  // call still paints.
  if (QProgressBar::value() == before) repaint();
  flushToScreen();
}

// At 100 the next value is 101, which setProgress rejects, so surplus steps are harmless.
void Gauge::advance() { setProgress(value() + 1); }

// ---------------------------------------------------------------------------
// ColorShape

ColorShape::ColorShape(QWidget* parent) : QWidget(parent) {}

void ColorShape::setBrushColor(const QColor& color) {
  color_ = color;
  update();
}

void ColorShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(color_);
  // The half-pixel inset puts the one-pixel outline on pixel centres and keeps it inside the
  // widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // A quarter of the shorter side, so the corners keep their proportion when the shape is resized.
  const qreal radius = std::min(box.width(), box.height()) / 4;
  painter.drawRoundedRect(box, radius, radius);
}

// Emits for whichever button went down and leaves the meaning to the receiver; accepting keeps the
// press from going on to the parent widget.
void ColorShape::mousePressEvent(QMouseEvent* event) {
  emit mouseDown(event->button());
  event->accept();
}

}  // namespace fb::platform
