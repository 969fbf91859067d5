/*
 * Sets up the main window, with its menu and painted banner, and turns menu commands into modal
 * windows or utilities that work on a whole data file. Commands that need a savegame first pass a
 * guard that reads the shared savegame context: savegameGuard() wants an open savegame,
 * indexGuard() wants its name indexes as well. FormCreate() clears both flags, so the guards
 * refuse until they are set elsewhere. The two utilities go through runUtility(), which shows the
 * progress window around the work.
 */
#include "windows/TMainForm.h"

#include "FieldbookVersion.h"
#include "savegame/SavegameContext.h"
#include "windows/TSetupForm.h"
#include "windows/TAboutForm.h"
#include "windows/TMeditForm.h"
#include "windows/TTeamEditForm.h"
#include "windows/TplayerEditForm.h"
#include "platform/Controls.h"
#include "platform/ErrorBoundary.h"
#include "platform/WriteGuard.h"
#include "platform/Form.h"
#include "platform/MenuMnemonics.h"
#include "platform/Messages.h"
#include "platform/Pictures.h"
#include "windows/TOpenForm.h"
#include "windows/TGaugeForm.h"
#include "windows/THistoryForm.h"
#include "utilities/FixCapsBug.h"
#include "utilities/StadiumFiller.h"
#include "windows/TPSwapForm.h"
#include "windows/TUtilsForm.h"
#include "windows/TPaddForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using fb::platform::named;

TMainForm* MainForm = nullptr;
// The compiler joins the two neighbouring literals, so FIELDBOOK_VERSION must itself be a string
// literal, not a number or a variable.
const char* const applicationTitleText = "HOLLOW PINE's Fieldbook v" FIELDBOOK_VERSION;

namespace {

constexpr int clientWidth = 445;
constexpr int clientHeight = 219;
constexpr int bannerWidth = 472;
constexpr int bannerHeight = 50;

/// The banner: a striped pitch with its halfway line and centre circle, and
/// the program's name; drawn bannerWidth wide and stretched to @p width, at
/// the screen's pixel density.
QPixmap bannerPixmap(int width) {
  return fb::platform::drawnPixmap(QSize(width, bannerHeight), [width](QPainter& painter) {
    // Only the width is scaled: at 445 pixels the factor is 445 / 472, about 0.94. All the drawing
    // below can therefore use coordinates of a banner 472 wide.
    painter.scale(static_cast<qreal>(width) / bannerWidth, 1.0);
    painter.setRenderHint(QPainter::Antialiasing);
    const int stripes = 8;
    for (int i = 0; i < stripes; ++i) {
      // Each stripe is 472 / 8 = 59 wide and starts at i * 59. The extra pixel overlaps the next
      // stripe, so that scaling leaves no thin gap between them; the last one's surplus falls
      // outside the picture.
      painter.fillRect(QRect(i * bannerWidth / stripes, 0, bannerWidth / stripes + 1, bannerHeight),
                       i % 2 ? QColor(0x2F, 0x8F, 0x3C) : QColor(0x3A, 0xA0, 0x48));
    }
    painter.setPen(QPen(QColor(255, 255, 255, 200), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(4, 4, bannerWidth - 8, bannerHeight - 8));
    painter.drawLine(QPointF(bannerWidth / 2.0, 4), QPointF(bannerWidth / 2.0, bannerHeight - 4));
    painter.drawEllipse(QPointF(bannerWidth / 2.0, bannerHeight / 2.0), 16, 16);
    painter.drawRect(QRectF(4, 12, 28, bannerHeight - 24));
    // The right-hand box mirrors the left one: it runs from 472 - 32 = 440 to 468, where the outer
    // frame ends too.
    painter.drawRect(QRectF(bannerWidth - 32, 12, 28, bannerHeight - 24));

    QFont font = fb::platform::titleFont(30);
    painter.setFont(font);
    QPainterPath text;
    const QFontMetricsF metrics(font);
    const QString name = QStringLiteral("FIELDBOOK");
    // addText() takes the baseline, not the top, as its y. Half of the banner height plus the
    // capitals' height centres them: capitals 22 high would get baseline (50 + 22) / 2 = 36 and
    // fill 14 to 36.
    text.addText((bannerWidth - metrics.horizontalAdvance(name)) / 2, (bannerHeight + metrics.capHeight()) / 2, font,
                 name);
    // The path is drawn twice. The pen runs along the middle of the outline and eats into the
    // letters, so the second pass fills them again without a pen and leaves only the outer half of
    // the navy edge.
    painter.setPen(QPen(QColor(0, 0, 0x50), 3));
    painter.setBrush(Qt::white);
    painter.drawPath(text);
    painter.setPen(Qt::NoPen);
    painter.drawPath(text);
  });
}

QLabel* centredLabel(QWidget* parent, const char* name, const QString& text, int pixelSize, int top) {
  auto* label = named(new QLabel(text, parent), name);
  label->setFont(fb::platform::titleFont(pixelSize));
  label->setAlignment(Qt::AlignCenter);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  // The label is 12 pixels higher than its font: 27 pixels from top 110 end at 149, just above the
  // second label at 152.
  label->setGeometry(0, top, clientWidth, pixelSize + 12);
  return label;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("UBRA Main"));
  // CustomizeWindowHint drops the default title bar, so each part wanted is named here. The
  // maximise button is left out, as the window has a fixed size.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // The window icon is the application's (set at start-up, with the desktop file name).
  // The name of the minimised window and of the task list entry.
  setWindowIconText(QString::fromUtf8(applicationTitleText));
  // The menu comes first, because createContents() adds the menu bar's height to the window's and
  // would otherwise follow a null MainMenu1.
  createMenu();
  createContents();
  fb::platform::keepFixedSize(*this);
  FormCreate();
}

void TMainForm::createMenu() {
  MainMenu1 = named(menuBar(), "MainMenu1");
  // The action is passed as a reference to the member pointer, so one call creates the entry,
  // stores it in its field and connects its handler.
  const auto item = [this](QMenu* menu, QAction*& action, const char* name, const QString& text,
                           void (TMainForm::*handler)()) {
    action = named(menu->addAction(text), name);
    if (handler) fb::platform::connectTriggered(action, this, handler);
  };
  const auto menu = [this](QMenu*& menu, const char* name, const QString& text) {
    menu = named(MainMenu1->addMenu(text), name);
  };

  menu(File1, "File1", QStringLiteral("&File"));
  item(File1, Open1, "Open1", QStringLiteral("&Open savegame"), &TMainForm::Open1Click);
  item(File1, Close1, "Close1", QStringLiteral("&Close savegame"), &TMainForm::Close1Click);
  File1->addSeparator();
  item(File1, Properties1, "Properties1", QStringLiteral("&Setup"), &TMainForm::Properties1Click);
  File1->addSeparator();
  item(File1, Exit1, "Exit1", QStringLiteral("E&xit"), &TMainForm::Exit1Click);
  File1->addSeparator();
  item(File1, History1, "History1", QStringLiteral("&History\u2026"), &TMainForm::History1Click);

  menu(Players1, "Players1", QStringLiteral("&Players"));
  item(Players1, Edit1, "Edit1", QStringLiteral("&Edit"), &TMainForm::Edit1Click);
  item(Players1, Add1, "Add1", QStringLiteral("&Add"), &TMainForm::Add1Click);
  item(Players1, Swap1, "Swap1", QStringLiteral("&Swap"), &TMainForm::Swap1Click);
  item(Players1, Fixcapsbug1, "Fixcapsbug1", QStringLiteral("&Fix caps bug"), &TMainForm::Fixcapsbug1Click);

  menu(Managers1, "Managers1", QStringLiteral("&Managers"));
  item(Managers1, edit2, "edit2", QStringLiteral("&Edit"), &TMainForm::edit2Click);

  menu(Teams1, "Teams1", QStringLiteral("&Teams"));
  item(Teams1, Edit3, "Edit3", QStringLiteral("&Edit"), &TMainForm::Edit3Click);

  menu(Fun1, "Fun1", QStringLiteral("&Fun"));
  item(Fun1, StadiumFiller1, "StadiumFiller1", QStringLiteral("StadiumFiller"), &TMainForm::StadiumFiller1Click);

  menu(Help1, "Help1", QStringLiteral("&Help"));
  item(Help1, Contents1, "Contents1", QStringLiteral("&Contents"), nullptr);
  Help1->addSeparator();
  item(Help1, About1, "About1", QStringLiteral("&About"), &TMainForm::About1Click);

  fb::platform::openFirstMenuOnMnemonic(*MainMenu1);  // "&File" and "&Fun" share Alt+F
}

void TMainForm::createContents() {
  auto* client = new QWidget(this);
  client->setFixedSize(clientWidth, clientHeight);
  // A child widget does not paint its palette's background by itself; without this the navy set
  // below would not show.
  client->setAutoFillBackground(true);
  QPalette palette = client->palette();
  palette.setColor(QPalette::Window, QColor(0, 0, 0x80));  // navy
  client->setPalette(palette);
  setCentralWidget(client);

  Image1 = named(new QLabel(client), "Image1");
  Image1->setPixmap(bannerPixmap(clientWidth));
  Image1->setScaledContents(true);  // stretched across the width
  Image1->setGeometry(0, 48, clientWidth, bannerHeight);

  Label1 = centredLabel(client, "Label1", QStringLiteral("Championship Manager 2"), 27, 110);
  Label2 = centredLabel(client, "Label2", QStringLiteral("Fieldbook  v" FIELDBOOK_VERSION), 16, 152);

  // Fixed size: the client area plus the menu bar.
  setFixedSize(clientWidth, clientHeight + MainMenu1->sizeHint().height());
}

void TMainForm::FormCreate() {
  fb::SavegameContext& context = fb::savegameContext();
  context.savegameOpened = false;
  context.indexesBuilt = false;
}

void TMainForm::showEvent(QShowEvent* event) {
  // Centred only when the program shows the window, so one the user has moved stays in place after
  // being minimised and restored.
  if (!event->spontaneous()) fb::platform::centreOnScreen(*this);
  QMainWindow::showEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  // Closing the main window ends the program, even while a progress window
  // that the user cannot close is still up.
  QCoreApplication::quit();
}

// ---------------------------------------------------------------------------
// Guards

bool TMainForm::savegameGuard() {
  if (fb::savegameContext().savegameOpened) return true;
  fb::platform::showMessage(QStringLiteral("There is no savegame opened"));
  return false;
}

bool TMainForm::indexGuard() {
  // savegameGuard() has already shown its message when it fails, so the user gets one message and
  // not two.
  if (!savegameGuard()) return false;
  if (fb::savegameContext().indexesBuilt) return true;
  fb::platform::showMessage(
      QStringLiteral("The name indexes of this savegame could not be built. Open the savegame again."));
  return false;
}

// ---------------------------------------------------------------------------
// Menu commands

void TMainForm::Open1Click() { OpenForm->showModal(); }

// Only the flag changes; no file is touched. indexesBuilt may stay true, which does no harm
// because indexGuard() tests savegameOpened first.
void TMainForm::Close1Click() { fb::savegameContext().savegameOpened = false; }

void TMainForm::Properties1Click() { SetupForm->showModal(); }

// Goes through close(), so leaving by the menu takes the same path through closeEvent() as the
// title bar's button.
void TMainForm::Exit1Click() { close(); }

void TMainForm::History1Click() {
  // The history needs no name index, so it can still be opened when building the indexes has
  // failed.
  if (savegameGuard()) HistoryForm->showModal();
}

void TMainForm::Edit1Click() {
  if (indexGuard()) playerEditForm->showModal();
}

void TMainForm::Add1Click() {
  if (indexGuard()) PaddForm->showModal();
}

void TMainForm::Swap1Click() {
  if (indexGuard()) PSwapForm->showModal();
}

void TMainForm::edit2Click() {
  if (indexGuard()) MeditForm->showModal();
}

void TMainForm::Edit3Click() {
  if (indexGuard()) TeamEditForm->showModal();
}

void TMainForm::Fixcapsbug1Click() {
  if (!savegameGuard()) return;
  runUtility(QStringLiteral("Fix caps bug"), [](fb::Progress& progress) {
    const auto& context = fb::savegameContext();
    // The list of files is given apart from the work, so it must name the file that the lambda
    // changes. Anyone who makes the utility write a further file has to add that path here.
    fb::platform::guardedWrite(context, {context.playerDataPath}, "Fix caps bug",
                               [&] { fb::fixCapsBug(context.playerDataPath, progress); });
  });
}

void TMainForm::StadiumFiller1Click() {
  if (!savegameGuard()) return;
  runUtility(QStringLiteral("StadiumFiller"), [](fb::Progress& progress) {
    const auto& context = fb::savegameContext();
    // Unlike the caps fix, this utility also needs the savegame's release, which is read from the
    // context at the time of the run.
    fb::platform::guardedWrite(context, {context.teamDataPath}, "StadiumFiller",
                               [&] { fb::fillStadiums(context.teamDataPath, context.release(), progress); });
  });
}

void TMainForm::About1Click() { AboutForm->showModal(); }

void TMainForm::runUtility(const QString& title, const std::function<void(fb::Progress&)>& run) {
  UtilsForm->start(title);
  // The call returns only when the work is done, so the window can be hidden right after it. The
  // lambdas hold the progress sink by reference and rely on this too.
  run(UtilsForm->progress());
  UtilsForm->hide();
}
