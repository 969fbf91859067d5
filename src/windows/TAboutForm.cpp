/*
 * Draws the program's icon in code and builds the About window around it. One painting routine
 * scales every shape from the side length, so the same drawing serves the window's picture and
 * each size in the icon set. The constructor creates the controls at fixed positions, most of them
 * through a small local helper, and the OK button closes the form.
 */
#include "windows/TAboutForm.h"

#include "FieldbookVersion.h"
#include "platform/ErrorBoundary.h"
#include "platform/Pictures.h"

#include <QPainter>
#include <QPainterPath>

using fb::platform::named;

TAboutForm* AboutForm = nullptr;

namespace {
/// A football on a green pitch, in a square of @p s logical pixels.
void drawProgramIcon(QPainter& painter, qreal s) {
  // Shapes are painted back to front, so the order matters: pitch, white markings, ball, then the
  // ball's dark centre. Lengths are fractions of s; at 32 the markings are 1 pixel wide and the
  // ball's radius is 5.76.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2E, 0x8B, 0x3A));
  painter.drawRoundedRect(QRectF(0, 0, s, s), s / 6, s / 6);
  painter.setPen(QPen(Qt::white, s / 32));
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(QPointF(s / 2, s * 0.08), QPointF(s / 2, s * 0.92));
  painter.drawEllipse(QPointF(s / 2, s / 2), s * 0.3, s * 0.3);
  // The ball.
  painter.setPen(QPen(Qt::black, s / 32));
  // The filled ball hides the middle of the halfway line; its radius of 0.18 s leaves the centre
  // circle at 0.3 s visible around it.
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(s / 2, s / 2), s * 0.18, s * 0.18);
  painter.setBrush(Qt::black);
  // The black pen is still set, so the outline adds s / 64 to this radius.
  painter.drawEllipse(QPointF(s / 2, s / 2), s * 0.06, s * 0.06);
}
}  // namespace

QPixmap programIcon(int size) {
  return fb::platform::drawnPixmap(QSize(size, size), [size](QPainter& painter) { drawProgramIcon(painter, size); });
}

QPixmap programIcon(int size, qreal ratio) {
  return fb::platform::drawnPixmap(QSize(size, size), ratio,
                                   [size](QPainter& painter) { drawProgramIcon(painter, size); });
}

QIcon programIconSet() {
  QIcon icon;
  // Ratio 1.0 makes each pixmap exactly as many pixels wide as its listed size, whatever the
  // screen's density.
  for (const int size : programIconSizes) icon.addPixmap(programIcon(size, 1.0));
  return icon;
}

TAboutForm::TAboutForm(QWidget* parent) : fb::platform::Form(parent) {
  setCaption(QStringLiteral("About UBRA"));
  setClientSize(420, 264);

  Panel1 = named(new QFrame(this), "Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setGeometry(8, 8, 404, 208);

  ProgramIcon = named(new QLabel(Panel1), "ProgramIcon");
  ProgramIcon->setPixmap(programIcon(32));
  ProgramIcon->setGeometry(16, 16, 32, 32);

  QFont bold = font();
  bold.setBold(true);
  // Takes the pointer by reference so that the new label is stored in the member itself. Labels
  // that are not bold keep the font they inherit.
  const auto line = [&](QLabel*& label, const char* name, const QString& text, int x, int y, int width, bool isBold) {
    label = named(new QLabel(text, Panel1), name);
    if (isBold) label->setFont(bold);
    label->setGeometry(x, y, width, 18);
  };
  line(ProductName, "ProductName", QStringLiteral("HOLLOW PINE's"), 64, 14, 320, true);
  line(ProductTitle, "ProductTitle", QStringLiteral("Fieldbook"), 64, 34, 320, true);
  line(Version, "Version", QStringLiteral("Version " FIELDBOOK_VERSION), 64, 54, 320, true);
  line(Label1, "Label1", QStringLiteral("URL"), 16, 88, 40, false);
  line(Label2, "Label2", QStringLiteral("https://hollowpine.example/fieldbook"), 64, 88, 320, false);
  line(Label3, "Label3", QStringLiteral("Mail"), 16, 108, 40, false);
  line(Label4, "Label4", QStringLiteral("fieldbook@hollowpine.example"), 64, 108, 320, false);
  line(Label5, "Label5", QStringLiteral("Programmers"), 16, 140, 180, true);
  line(Label7, "Label7", QStringLiteral("Research"), 208, 140, 180, true);
  // This label and Label8 are set up by hand: they need a height of 40 for two lines, while the
  // helper gives 18, and top alignment keeps a single line directly under its heading.
  Label6 = named(new QLabel(QStringLiteral("The Fieldbook developers"), Panel1), "Label6");
  Label6->setGeometry(16, 160, 180, 40);
  Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label8 = named(new QLabel(QStringLiteral("Players of the game who\nmapped the savegame files"), Panel1), "Label8");
  Label8->setGeometry(208, 160, 180, 40);
  Label8->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  OKButton = named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
  OKButton->setGeometry(172, 226, 76, 28);
  fb::platform::connectClick(OKButton, this, &TAboutForm::OKButtonClick);
}

void TAboutForm::OKButtonClick() { close(); }
