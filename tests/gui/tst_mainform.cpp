// The main window: start-up order, the menu, the guards and runUtility.

#include "gui/support/AppFixture.h"
#include "gui/support/GuiTest.h"

#include "savegame/SavegameContext.h"
#include "app/ApplicationForms.h"
#include "windows/TMainForm.h"
#include "platform/ErrorBoundary.h"
#include "platform/Form.h"
#include "runtime/IoError.h"
#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"
#include "windows/TOpenForm.h"
#include "windows/TUtilsForm.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using fb::platform::Gauge;
using fb::platform::SpinEdit;
using fb::test::control;

namespace {
// The tests compare these two texts whole with what the recorder caught, so rewording either
// message in the window breaks the guard tests below. The first belongs to commands used with no
// savegame open, the second to commands used on an open savegame without built indexes.
const QString noSavegame = QStringLiteral("There is no savegame opened");
const QString noIndexes =
    QStringLiteral("The name indexes of this savegame could not be built. Open the savegame again.");

using fb::test::menuItem;
}  // namespace

// The tests trigger menu items by object name and read the outcome from the fixture's recorder,
// the windows and the global savegame context. Most of them set the context's flags directly
// instead of going through the Open dialog, which keeps the guards separate from file handling.
class TestMainForm : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { app = std::make_unique<fb::test::AppFixture>(); }
  void cleanupTestCase() { app.reset(); }
  // Qt Test runs this before every test function and again before every data row, so flags, paths
  // and recorded messages set by one row don't reach the next. FormCreate is called by hand after
  // the reset to run the main form's start-up again.
  void init() {
    app->reset();
    MainForm->FormCreate();
  }

  void formsAreCreatedHiddenInTheirOrder() {
    QStringList names;
    for (QWidget* form : applicationForms()) {
      names << form->objectName();
      QVERIFY2(!form->isVisible(), qPrintable(form->objectName()));
    }
    // The order matters beyond this test: applicationForms() is indexed by position below and in
    // aboutBoxClosesWithOk. Counting from 0, MeditForm is 2, AboutForm is 4 and playerEditForm is
    // 8.
    QCOMPARE(names,
             (QStringList{"MainForm", "SetupForm", "MeditForm", "OpenForm", "AboutForm", "GaugeForm", "PSwapForm",
                          "TeamEditForm", "playerEditForm", "UtilsForm", "PaddForm", "HistoryForm"}));
    QCOMPARE(applicationForms()[8]->windowTitle(), QString("UBRA PlayerEditor"));
    QCOMPARE(applicationForms()[2]->windowTitle(), QString("UBRA ManagerEditor"));
    QCOMPARE(fb::savegameContext().savegameOpened, false);
  }

  void menuHasItsItemsAndSeparators() {
    QStringList shown;
    for (QAction* menu : control<QMenuBar>(MainForm, "MainMenu1")->actions()) {
      shown << menu->text();
      // Flattens the two menu levels into one list: a menu keeps its bare text, an item gets two
      // leading spaces and a separator becomes "-". Each entry of the menu bar must therefore own
      // a submenu, because menu->menu() is used without a check.
      for (QAction* item : menu->menu()->actions()) shown << (item->isSeparator() ? "-" : "  " + item->text());
    }
    QCOMPARE(shown, (QStringList{"&File",
                                 "  &Open savegame",
                                 "  &Close savegame",
                                 "-",
                                 "  &Setup",
                                 "-",
                                 "  E&xit",
                                 "-",
                                 "  &History\u2026",
                                 "&Players",
                                 "  &Edit",
                                 "  &Add",
                                 "  &Swap",
                                 "  &Fix caps bug",
                                 "&Managers",
                                 "  &Edit",
                                 "&Teams",
                                 "  &Edit",
                                 "&Fun",
                                 "  StadiumFiller",
                                 "&Help",
                                 "  &Contents",
                                 "-",
                                 "  &About"}));
  }

  void guardedCommandsRefuseWithoutASavegame_data() {
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<bool>("afterClose");
    // Eight items with two rows each give 16 runs. The strings are object names handed to menuItem
    // as they stand, so edit2 keeps its lower-case letter.
    for (const char* item : {"Edit1", "Add1", "Swap1", "Fixcapsbug1", "edit2", "Edit3", "StadiumFiller1", "History1"}) {
      QTest::addRow("%s at start", item) << QByteArray(item) << false;
      QTest::addRow("%s after Close savegame", item) << QByteArray(item) << true;
    }
  }

  void guardedCommandsRefuseWithoutASavegame() {
    QFETCH(QByteArray, item);
    QFETCH(bool, afterClose);
    // These rows fake an open savegame through the flags and then close it through the menu, so
    // the refusal has to come from what Close1 resets.
    if (afterClose) {
      fb::savegameContext().savegameOpened = true;
      fb::savegameContext().indexesBuilt = true;
      fb::savegameContext().playerDataPath = "/somewhere/pldata1.svg";
      menuItem("Close1")->trigger();
      // Closing leaves the path in place, so the guard can't be relying on an empty path.
      QCOMPARE(fb::savegameContext().playerDataPath, std::string("/somewhere/pldata1.svg"));
    }
    QString opened;
    // Armed before the trigger, because a modal window would run its event loop inside trigger().
    // If a guard let the command through, this closes the window and keeps its name for the check
    // below.
    fb::test::whenModalShown(
        [&](QWidget* modal) {
          opened = modal->objectName();
          modal->close();
        },
        300);
    menuItem(item.constData())->trigger();
    QCOMPARE(app->recorder.messages, QStringList{noSavegame});
    QVERIFY(app->recorder.errors.isEmpty());
    // UtilsForm gets its own check: a utility that ran in spite of the guard and then failed would
    // leave it on the screen.
    QVERIFY(!UtilsForm->isVisible());
    // 350 is longer than the watcher's 300. The lambda also holds a reference to the local
    // variable opened, so it must be finished before this function returns.
    QTest::qWait(350);  // the watcher gives up: nothing modal came up
    QCOMPARE(opened, QString());
  }

  void afterAFailedBuildIndexCommandsRefuse_data() {
    QTest::addColumn<QByteArray>("item");
    // The two utility commands are absent because they work without indexes;
    // utilityCommandsRunOnTheOpenSavegame covers them.
    for (const char* item : {"Edit1", "Add1", "Swap1", "edit2", "Edit3"}) QTest::addRow("%s", item) << QByteArray(item);
  }

  void afterAFailedBuildIndexCommandsRefuse() {
    QFETCH(QByteArray, item);
    fb::savegameContext().savegameOpened = true;  // OK set it, then a build failed
    fb::savegameContext().indexesBuilt = false;
    menuItem(item.constData())->trigger();
    QCOMPARE(app->recorder.messages, QStringList{noIndexes});
  }

  void guardedCommandsShowTheirWindow_data() {
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("window");
    QTest::newRow("Players Edit") << QByteArray("Edit1") << "playerEditForm";
    QTest::newRow("Players Add") << QByteArray("Add1") << "PaddForm";
    QTest::newRow("Players Swap") << QByteArray("Swap1") << "PSwapForm";
    QTest::newRow("Managers Edit") << QByteArray("edit2") << "MeditForm";
    QTest::newRow("Teams Edit") << QByteArray("Edit3") << "TeamEditForm";
    QTest::newRow("Open savegame, unguarded") << QByteArray("Open1") << "OpenForm";
    QTest::newRow("Setup, unguarded") << QByteArray("Properties1") << "SetupForm";
    QTest::newRow("About, unguarded") << QByteArray("About1") << "AboutForm";
  }

  void guardedCommandsShowTheirWindow() {
    QFETCH(QByteArray, item);
    QFETCH(QString, window);
    // Both flags together satisfy both guards. No files are set up here, since the test ends as
    // soon as the window has appeared.
    fb::savegameContext().savegameOpened = true;
    fb::savegameContext().indexesBuilt = true;
    QString opened;
    // trigger() doesn't return while the modal window is up, so the callback has to be in place
    // first and has to end the modal run itself.
    fb::test::whenModalShown([&](QWidget* modal) {
      opened = modal->objectName();
      modal->hide();  // ends the modal run without the window's close handler
    });
    menuItem(item.constData())->trigger();
    QCOMPARE(opened, window);
    QVERIFY(app->recorder.messages.isEmpty());
  }

  void aboutBoxClosesWithOk() {
    bool shown = false;
    fb::test::whenModalShown([&](QWidget* modal) {
      shown = modal->objectName() == "AboutForm";
      // This click is what lets trigger() return, so the test also depends on the button really
      // closing the box.
      modal->findChild<QPushButton*>("OKButton")->click();
    });
    menuItem("About1")->trigger();
    QVERIFY(shown);
    QVERIFY(!applicationForms()[4]->isVisible());
  }

  // Neither Close1 nor Contents1 is guarded: without a savegame they must stay silent, with no
  // refusal and no error.
  void closeSavegameWithNothingOpenChangesNothing() {
    menuItem("Close1")->trigger();
    menuItem("Contents1")->trigger();
    QCOMPARE(fb::savegameContext().savegameOpened, false);
    QVERIFY(app->recorder.messages.isEmpty());
    QVERIFY(app->recorder.errors.isEmpty());
  }

  void utilityRunsUnderTheProgressWindow() {
    fb::savegameContext().savegameOpened = true;
    // Starts at -1 so that the 0 expected later can only come from the callback having run and
    // read the gauge.
    int seenGauge = -1;
    bool shownDuringRun = false;
    MainForm->runUtility("Fix caps bug", [&](fb::Progress& progress) {
      shownDuringRun = UtilsForm->isVisible();
      seenGauge = control<Gauge>(UtilsForm, "gauge1")->value();
      // 120 calls are more than the gauge has room for; it must still end at 100 and not at 120.
      for (int i = 0; i < 120; ++i) progress.advance();
    });
    QVERIFY(shownDuringRun);
    QCOMPARE(seenGauge, 0);
    QCOMPARE(control<QLabel>(UtilsForm, "lbl_title")->text(), QString("Fix caps bug"));
    QCOMPARE(control<Gauge>(UtilsForm, "gauge1")->value(), 100);
    QVERIFY(!UtilsForm->isVisible());

    const Gauge* gauge = control<Gauge>(UtilsForm, "gauge1");
    MainForm->runUtility("StadiumFiller", [&](fb::Progress&) { seenGauge = gauge->value(); });
    QCOMPARE(seenGauge, 0);  // the next run starts again from 0
  }

  void failedUtilityLeavesTheProgressWindowUp() {
    fb::savegameContext().savegameOpened = true;
    // runGuarded returns false when the call inside threw, and the error goes to the recorder. The
    // exception passes through runUtility on its way, which is why the progress window is not
    // hidden.
    QVERIFY(!fb::platform::runGuarded([] {
      MainForm->runUtility("StadiumFiller", [](fb::Progress& progress) {
        progress.advance();
        throw fb::rt::IoError(fb::rt::io_code::readBeyondEnd, "tmdata1.svg");
      });
    }));
    // The text follows from the error code alone; the file name given to IoError is not part of
    // it.
    QCOMPARE(app->recorder.errors, QStringList{"Read beyond end of file"});
    QVERIFY(UtilsForm->isVisible());
    // QWidget::close() returns false when the window refuses the close event.
    QVERIFY(!UtilsForm->close());  // the user cannot close it
    // The next run that succeeds takes the window down again, which also leaves it hidden for the
    // tests that follow.
    MainForm->runUtility("Fix caps bug", [](fb::Progress&) {});
    QVERIFY(!UtilsForm->isVisible());
  }

  void utilityCommandsRunOnTheOpenSavegame_data() {
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("playerFile");
    QTest::newRow("Fix caps bug") << QByteArray("Fixcapsbug1") << "Fix caps bug" << true;
    QTest::newRow("StadiumFiller") << QByteArray("StadiumFiller1") << "StadiumFiller" << false;
  }

  void utilityCommandsRunOnTheOpenSavegame() {
    QFETCH(QByteArray, item);
    QFETCH(QString, title);
    QFETCH(bool, playerFile);
    fb::test::TempDir dir;
    fb::sample::SampleOptions options;
    options.release = fb::Release::v156;
    options.players = 300;
    options.teams = 600;
    options.managers = 20;
    fb::sample::writeSampleSavegame(dir.path().string(), options);
    fb::SavegameContext& context = fb::savegameContext();
    // The paths are set straight from the directory and slot 1, without the Open dialog and
    // without building indexes.
    context.setFiles(fb::savegameFiles(dir.path().string(), 1));
    context.version = "v1.56";
    context.savegameOpened = true;  // no index needed
    const std::string path = playerFile ? context.playerDataPath : context.teamDataPath;
    const fb::test::Bytes before = fb::test::readFile(path);

    menuItem(item.constData())->trigger();
    QVERIFY(app->recorder.errors.isEmpty());
    QCOMPARE(control<QLabel>(UtilsForm, "lbl_title")->text(), title);
    QCOMPARE(control<Gauge>(UtilsForm, "gauge1")->value(), 100);
    QVERIFY(!UtilsForm->isVisible());
    const fb::test::Bytes once = fb::test::readFile(path);
    // Equal length with different content means the utility overwrites bytes in place. The sample
    // must hold something for it to change, or the comparison with the second run would prove
    // nothing.
    QCOMPARE(once.size(), before.size());
    QVERIFY(once != before);

    menuItem(item.constData())->trigger();  // a second run changes nothing more
    QVERIFY_SAME_BYTES(fb::test::readFile(path), once);
  }

  void aFailedUtilityCommandShowsTheError() {
    fb::SavegameContext& context = fb::savegameContext();
    // The directory "nowhere" is not created, so opening the player file fails before any work is
    // done.
    context.setFiles(fb::savegameFiles((app->dir.path() / "nowhere").string(), 1));
    context.savegameOpened = true;
    menuItem("Fixcapsbug1")->trigger();
    QCOMPARE(app->recorder.errors, QStringList{"File not found"});
    QVERIFY(UtilsForm->isVisible());
    // Hidden by hand because a failed run leaves the window up and it refuses close().
    UtilsForm->hide();
  }

  void altFThenOOpensTheOpenDialogWithTheSlotFieldFocused() {
    MainForm->show();
    MainForm->activateWindow();
    // Not qWaitForWindowActive: it already counts a hidden child window as active.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(MainForm));
    QTest::keyClick(MainForm, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(File1Popup() != nullptr);
    QWidget* focusInDialog = nullptr;
    QString opened;
    // The focus is read before Escape is sent, since closing the dialog moves it elsewhere. The
    // callback must be armed before the O key, which opens the dialog.
    fb::test::whenModalShown([&](QWidget* modal) {
      opened = modal->objectName();
      focusInDialog = QApplication::focusWidget();
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    QTest::keyClick(File1Popup(), Qt::Key_O);
    QTRY_COMPARE(opened, QString("OpenForm"));
    QVERIFY(focusInDialog != nullptr);
    const SpinEdit* slotNumber = control<SpinEdit>(OpenForm, "se_SaveNr");
    // The focus may sit on the spin edit itself or on a child widget inside it, such as its line
    // edit; both count.
    QVERIFY(focusInDialog == slotNumber || slotNumber->isAncestorOf(focusInDialog));
    QVERIFY(!OpenForm->isVisible());
    QVERIFY(!fb::savegameContext().savegameOpened);  // Escape cancels
    MainForm->hide();
  }

  void exitClosesTheMainWindow() {
    // Shown and exposed first, because a window that was never visible would pass the last check
    // without Exit1 doing anything.
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    menuItem("Exit1")->trigger();
    QVERIFY(!MainForm->isVisible());
  }

private:
  // Gives the File menu only while it is the active popup, and null when no popup or a different
  // one is open. That lets QTRY_VERIFY poll it until Alt+F has taken effect.
  static QWidget* File1Popup() {
    QWidget* popup = QApplication::activePopupWidget();
    return popup && popup == control<QMenu>(MainForm, "File1") ? popup : nullptr;
  }

  std::unique_ptr<fb::test::AppFixture> app;
};

FIELDBOOK_GUI_TEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
