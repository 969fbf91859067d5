// A form larger than its screen's available area: the player editor on a
// 640x400 screen (what a 1280x800 screen is at scale 2) and on a large one.
// The program runs offscreen with both screens, described in a config file.

#include "savegame/SavegameContext.h"
#include "windows/TplayerEditForm.h"
#include "platform/NameList.h"
#include "sample/SampleSavegame.h"
#include "support/ByteBuilder.h"
#include "gui/support/GuiTest.h"
#include "gui/support/WindowTest.h"
#include "support/PlayerFixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

constexpr QSize clientSize{651, 466};

QScreen* screenNamed(const char* name) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->name() == QLatin1String(name)) return screen;
  qFatal("no screen %s", name);
}

}  // namespace

class ScreenFitTest : public QObject, fb::test::WindowFixture<TplayerEditForm> {
  Q_OBJECT

private:
  std::unique_ptr<fb::test::TempDir> dir_;
  fb::test::PlayerSlot slot_;

  QPushButton* button(const char* name) const { return control<QPushButton>(name); }
  /// Shows the form on @p screen, active, as a user would have it.
  void showOn(const char* screen) {
    form->move(screenNamed(screen)->availableGeometry().topLeft());
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }
  /// Whether all of @p control is inside the window's client area.
  bool inView(const QWidget* control) const {
    const QRect place(control->mapTo(form.get(), QPoint(0, 0)), control->size());
    return form->rect().contains(place);
  }
  /// Moves the focus with Tab to @p control, which must then be in view.
  void tabTo(QPushButton* control) {
    for (int presses = 0; presses < 200 && form->focusWidget() != control; ++presses)
      QTest::keyClick(form->focusWidget() ? form->focusWidget() : form.get(), Qt::Key_Tab);
    QCOMPARE(form->focusWidget(), control);
    QVERIFY(inView(control));
  }
  /// Clicks @p control where it is on the window, as a mouse would.
  void clickInWindow(QPushButton* control) {
    const QPoint centre = control->mapTo(form.get(), control->rect().center());
    QCOMPARE(form->childAt(centre), control);
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
  }

private slots:
  void init() {
    dir_ = std::make_unique<fb::test::TempDir>();
    // Enough teams for the club and nation the player's record names.
    const std::vector<fb::test::SlotTeam> teams(9, {"Rovers", false});
    slot_ = fb::test::writePlayerSlot(*dir_, {{"Joe", "Smith", fb::test::inRangePlayerBlock()}}, teams);
    auto& context = fb::savegameContext();
    context.playerDataPath = slot_.playerData;
    context.playerIndexPath = slot_.playerIndex;
    context.teamDataPath = slot_.teamData;
    context.teamIndexPath = slot_.teamIndex;
    createWindow();
  }
  void cleanup() {
    destroyWindow();
    dir_.reset();
  }

  void scrollsOnAScreenTooSmall() {
    const QRect available = screenNamed("small")->availableGeometry();
    for (int showing = 1; showing <= 2; ++showing) {  // and when it is shown again
      showOn("small");
      QVERIFY2(available.contains(form->frameGeometry()), qPrintable(QString("shown %1 times").arg(showing)));
      QCOMPARE(form->frameGeometry().size(), available.size());
      if (showing == 1) QVERIFY(!inView(button("btn_save")));  // below the visible part until scrolled to

      const auto before = fb::test::readFile(slot_.playerData);
      QVERIFY(control<fb::platform::NameListBox>("lbx_players")->selectName("JOE SMITH"));
      tabTo(button("btn_load"));
      clickInWindow(button("btn_load"));
      tabTo(button("btn_save"));
      clickInWindow(button("btn_save"));
      QVERIFY2(recorder.errors.isEmpty(), qPrintable(recorder.errors.join("; ")));
      QCOMPARE(fb::test::readFile(slot_.playerData), before);
      form->hide();
    }
  }

  void staysAsItIsOnAScreenItFits() {
    showOn("large");
    QCOMPARE(form->size(), clientSize);
    QVERIFY(form->findChildren<QScrollArea*>().isEmpty());
    QCOMPARE(button("btn_save")->parentWidget(), form.get());
    QCOMPARE(button("btn_save")->geometry(), QRect(122, 426, 100, 30));
  }
};

int main(int argc, char** argv) {
  // Scratch folders for the settings and caches, and the two screens.
  QTemporaryDir scratch;
  if (!scratch.isValid()) qFatal("no scratch folder");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath("config")));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(scratch.filePath("cache")));
  QFile config(scratch.filePath("screens.json"));
  if (!config.open(QIODevice::WriteOnly) || config.write(R"({"screens": [
        {"name": "small", "x": 0, "y": 0, "width": 640, "height": 400, "logicalDpi": 96, "dpr": 1},
        {"name": "large", "x": 640, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1}]})") < 0)
    qFatal("cannot write the screens' config");
  config.close();
  // On the command line, after any platform given there (the last one counts).
  // Named from the scratch folder: the platform's options are split at each
  // ':', so a path with a drive letter would be cut.
  QDir::setCurrent(scratch.path());
  QByteArray platform = QByteArray("offscreen:configfile=") + "screens.json";
  std::vector<char*> arguments(argv, argv + argc);
  char platformOption[] = "-platform";
  arguments.insert(arguments.end(), {platformOption, platform.data(), nullptr});
  int count = argc + 2;
  fb::platform::Application app(count, arguments.data());
  ScreenFitTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, count, arguments.data());
}

#include "tst_screenfit.moc"
