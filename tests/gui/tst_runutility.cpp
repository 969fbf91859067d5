// "Fix caps bug" and "StadiumFiller" from the main menu: each runs its core
// function under TUtilsForm, whose gauge follows the progress rule; the
// window goes away after a run that succeeds and stays after one that fails.
//
// With FIELDBOOK_SCREENSHOT_DIR set, TUtilsForm is saved there mid-run as
// utils-midrun.png and at the end of a full run as utils-100.png.

#include "gui/support/AppFixture.h"
#include "gui/support/GuiTest.h"
#include "gui/support/WindowTest.h"

#include "savegame/SavegameContext.h"
#include "windows/TMainForm.h"
#include "savegame/TeamLayout.h"
#include "support/TeamFixture.h"
#include "support/UtilitySlot.h"
#include "windows/TUtilsForm.h"
#include "platform/LockWaitFeedback.h"
#include "savegame/SlotLock.h"
#include "savegame/WriteSession.h"

#include <chrono>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <memory>

using fb::platform::Gauge;
using fb::test::control;

using fb::test::Bytes;

namespace {

using fb::test::menuItem;

}  // namespace

// Drives the two utilities through the main menu with one AppFixture kept for the whole test
// object and reset before each test. openSavegame writes small data files and fills the shared
// savegame context, which has to happen before a menu item is triggered. trigger() returns once
// the run is over, so results are read straight afterwards from TUtilsForm, the fixture's recorder
// and the files on disk. Where something has to be seen during a run, a timer or the utility's own
// callback looks at it.
class RunUtilityTest : public QObject {
  Q_OBJECT

  std::unique_ptr<fb::test::AppFixture> app;

  /// A player file of @p players records and an Italian team file of @p teams, opened.
  void openSavegame(std::size_t players, std::size_t teams) {
    // Fills the shared context by hand. The flags claim an opened and indexed savegame although
    // just the two data files are written, so a test that needs an index file can't use this
    // helper.
    auto& context = fb::savegameContext();
    context.playerDataPath = app->dir.file("pldata1.svg");
    context.teamDataPath = app->dir.file("tmdata1.svg");
    context.version = "Italian";
    context.savegameOpened = true;
    context.indexesBuilt = true;
    fb::test::writeFile(context.playerDataPath, fb::test::unnamedPlayers(players).bytes);
    fb::test::writeFile(context.teamDataPath, fb::test::buildTeamFile(fb::Release::Italian, teams).bytes);
  }

private slots:
  void initTestCase() { app = std::make_unique<fb::test::AppFixture>(); }
  void cleanupTestCase() { app.reset(); }
  void init() { app->reset(); }

  void gaugeFollowsTheProgressRuleAndTheWindowGoesAway_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("gauge");
    // Two menu items times five record counts give ten rows. The gauge gains one per record and
    // stops at 100: 50 records leave it at 50, while 150 and 1000 both leave it at 100.
    for (const auto& [item, title] : {std::pair{"Fixcapsbug1", "Fix caps bug"}, {"StadiumFiller1", "StadiumFiller"}}) {
      for (const auto& [count, gauge] : {std::pair{0, 0}, {50, 50}, {150, 100}, {250, 100}, {1000, 100}}) {
        QTest::addRow("%s, %d records", title, count) << item << title << count << gauge;
      }
    }
  }
  void gaugeFollowsTheProgressRuleAndTheWindowGoesAway() {
    QFETCH(QString, item);
    QFETCH(QString, title);
    QFETCH(int, count);
    QFETCH(int, gauge);
    // Both files get the same number of records, so the row's count holds whichever of the two
    // files the chosen utility walks through.
    openSavegame(static_cast<std::size_t>(count), static_cast<std::size_t>(count));
    control<Gauge>(UtilsForm, "gauge1")->setProgress(77);  // a former run's value: each run starts from 0
    menuItem(item.toLatin1().constData())->trigger();
    QVERIFY(app->recorder.errors.isEmpty());
    QCOMPARE(control<QLabel>(UtilsForm, "lbl_title")->text(), title);
    QCOMPARE(control<Gauge>(UtilsForm, "gauge1")->value(), gauge);
    QVERIFY(!UtilsForm->isVisible());
  }

  void fixCapsBugFromTheMenuRepairsTheFile() {
    openSavegame(3, 2);
    // Built with the same count as in openSavegame, so its bytes and record positions match the
    // file on disk.
    const fb::test::PlayerFile players = fb::test::unnamedPlayers(3);  // every caps byte 0
    menuItem("Fixcapsbug1")->trigger();
    Bytes expected = players.bytes;
    // A position is where a record starts, so the field's offset is added to reach the byte.
    // Comparing the whole file afterwards also catches a write outside these bytes.
    for (const std::uint32_t p : players.positions) expected[p + fb::player::capsFixByte.offset] = 1;
    QVERIFY_SAME_BYTES(fb::test::readFile(fb::savegameContext().playerDataPath), expected);
  }

  void stadiumFillerFromTheMenuUsesTheRelease() {
    openSavegame(1, 3);
    fb::test::TeamFile expected = fb::test::buildTeamFile(fb::Release::Italian, 3);
    menuItem("StadiumFiller1")->trigger();
    // The supporters field of the three teams is the one expected difference; the rest of the file
    // must come back byte for byte.
    for (std::size_t t = 0; t < 3; ++t) expected.set(t, fb::team::supporters, 126);
    QVERIFY_SAME_BYTES(fb::test::readFile(fb::savegameContext().teamDataPath), expected.bytes);
  }

  void aFailingRunLeavesTheWindowUpUntilTheNextRun() {
    openSavegame(10, 10);
    // Removed after openSavegame, so the context still says a savegame is open and the run gets as
    // far as opening the missing file.
    QFile::remove(QString::fromStdString(fb::savegameContext().playerDataPath));
    menuItem("Fixcapsbug1")->trigger();
    QCOMPARE(app->recorder.errors, QStringList{"File not found"});
    QVERIFY(UtilsForm->isVisible());
    QCOMPARE(control<QLabel>(UtilsForm, "lbl_title")->text(), QString("Fix caps bug"));
    // This utility works on the team file, which still exists, so the run succeeds and takes down
    // the window the failed run left up.
    menuItem("StadiumFiller1")->trigger();
    QVERIFY(!UtilsForm->isVisible());
    // Still the single error of the first run; the second added none.
    QCOMPARE(app->recorder.errors.size(), 1);
  }

  void aBusySlotShowsTheWaitAndCancelGivesUp() {
    openSavegame(10, 10);
    const Bytes before = fb::test::readFile(fb::savegameContext().playerDataPath);
    fb::platform::LockWaitFeedback feedback;
    // The shared settings now point at a local object, so the pointer has to be cleared before
    // this function returns.
    fb::writeSettings().lockWaitFeedback = &feedback;
    // Takes the lock of slot 1, the slot of pldata1.svg, and keeps it to the end of the test, so
    // the run below can't get it.
    const fb::SlotLock held(fb::savegameContext().playerDataPath, 1, std::chrono::milliseconds(0));
    QString shownText;
    bool busyCursor = false;
    bool utilsUp = false;
    // Cancel once the wait window is up; the run waits inside the menu handler.
    QTimer cancel;
    // Fires inside trigger(), every 20 ms until the wait window is visible. What it sees is copied
    // to locals because the window is gone once the run gives up.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
      QDialog* window = feedback.window();
      if (!window || !window->isVisible()) return;
      shownText = window->findChild<QLabel*>("lbl_wait")->text();
      busyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      utilsUp = UtilsForm->isVisible();
      window->findChild<QPushButton*>("btn_cancel")->click();
    });
    cancel.start(20);
    menuItem("Fixcapsbug1")->trigger();
    // Cleared ahead of the checks: a failing QCOMPARE returns at once and would leave the settings
    // pointing at a destroyed object.
    fb::writeSettings().lockWaitFeedback = nullptr;
    QCOMPARE(shownText, QString("Waiting for savegame 1: another program is changing it."));
    QVERIFY(busyCursor);
    QVERIFY(utilsUp);
    QCOMPARE(app->recorder.messages, QStringList{QString::fromStdString(fb::slotBusyMessage(1))});
    QVERIFY(!feedback.window());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY_SAME_BYTES(fb::test::readFile(fb::savegameContext().playerDataPath), before);
  }

  void withoutASavegameNothingRuns() {
    openSavegame(10, 10);
    // The files stay in place, so it is the flag alone that stops the run.
    fb::savegameContext().savegameOpened = false;
    const Bytes before = fb::test::readFile(fb::savegameContext().teamDataPath);
    menuItem("StadiumFiller1")->trigger();
    QCOMPARE(app->recorder.messages, QStringList{"There is no savegame opened"});
    QVERIFY(!UtilsForm->isVisible());
    QVERIFY_SAME_BYTES(fb::test::readFile(fb::savegameContext().teamDataPath), before);
  }

  void screenshots() {
    if (fb::test::screenshotDirectory().isEmpty()) QSKIP(fb::test::noScreenshotDirectory);
    fb::savegameContext().savegameOpened = true;
    // The callbacks stand in for a core function and just advance the progress, so no data files
    // are needed. 62 steps give a gauge partly filled, 100 a full one.
    MainForm->runUtility("StadiumFiller", [](fb::Progress& progress) {
      for (int i = 0; i < 62; ++i) progress.advance();
      QVERIFY(fb::test::saveScreenshot(UtilsForm, "utils-midrun.png"));
    });
    MainForm->runUtility("Fix caps bug", [](fb::Progress& progress) {
      for (int i = 0; i < 100; ++i) progress.advance();
      QVERIFY(fb::test::saveScreenshot(UtilsForm, "utils-100.png"));
    });
  }
};

FIELDBOOK_GUI_TEST_MAIN(RunUtilityTest)
#include "tst_runutility.moc"
