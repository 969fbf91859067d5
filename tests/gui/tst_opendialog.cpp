// The Open dialog: settings shown, the seven paths, the index build under the
// load-progress window, and what a failed build leaves behind.

#include "gui/support/AppFixture.h"
#include "gui/support/GuiTest.h"

#include "savegame/SavegameContext.h"
#include "windows/TMainForm.h"
#include "runtime/ProfileFile.h"
#include "sample/SampleSavegame.h"
#include "support/ReadOnlyFile.h"
#include "support/ByteBuilder.h"
#include "savegame/IndexFiles.h"
#include "windows/TOpenForm.h"
#include "windows/TGaugeForm.h"

#ifdef _WIN32
#include "support/UncShare.h"
#endif

#include <QAction>
#include <QDir>

#include <filesystem>
#include <memory>

using fb::platform::DirectoryList;
using fb::platform::Gauge;
using fb::platform::RadioGroup;
using fb::platform::SpinEdit;
using fb::test::control;

namespace fs = std::filesystem;

namespace {

/// What ends the savegame directory part of a path: "\\" on Windows.
const std::string separator(1, static_cast<char>(fs::path::preferred_separator));

// The order is index before data for players, teams and managers, with the general file last. The
// result is compared as a whole vector, so a right path in the wrong place fails as well.
std::vector<std::string> contextPaths() {
  const fb::SavegameContext& c = fb::savegameContext();
  return {c.playerIndexPath,  c.playerDataPath,  c.teamIndexPath,  c.teamDataPath,
          c.managerIndexPath, c.managerDataPath, c.generalDataPath};
}

/// The Open dialog's controls, and a gauge of the load-progress window.
DirectoryList* directoryList() { return control<DirectoryList>(OpenForm, "dlb_Cm2"); }
SpinEdit* slotNumber() { return control<SpinEdit>(OpenForm, "se_SaveNr"); }
RadioGroup* releaseGroup() { return control<RadioGroup>(OpenForm, "rg_CMVersion"); }
QPushButton* okButton() { return control<QPushButton>(OpenForm, "Button1"); }
QPushButton* cancelButton() { return control<QPushButton>(OpenForm, "Button2"); }
Gauge* gauge(const char* name) { return control<Gauge>(GaugeForm, name); }

/// Shows the dialog modally, runs @p inside while it is up, and returns once it is closed.
void withOpenDialog(const std::function<void()>& inside) {
  // The callback is registered before Open1Click, because the modal dialog holds that call until
  // it closes and `inside` has to run in the meantime.
  fb::test::whenModalShown([&](QWidget*) {
    inside();
    // A refused or failed Ok leaves the dialog up, and Open1Click could then not return, so Cancel
    // ends it. After a successful Ok the dialog is already hidden and this click is left out.
    if (OpenForm->isVisible()) cancelButton()->click();
  });
  MainForm->Open1Click();
}

}  // namespace

class TestOpenDialog : public QObject {
  Q_OBJECT

private slots:
  // Both sample savegames go into one directory: slot 3 with the default release, slot 5 with the
  // Italian one. The options object is reused, so both have 1000 players, 600 teams and 150
  // managers.
  void initTestCase() {
    app = std::make_unique<fb::test::AppFixture>();
    gameDir = app->dir.path() / "CM2";
    fs::create_directories(gameDir);
    fb::sample::SampleOptions options;
    options.slot = 3;
    options.players = 1000;
    options.teams = 600;
    options.managers = 150;
    fb::sample::writeSampleSavegame(gameDir.string(), options);
    options.release = fb::Release::Italian;
    options.slot = 5;
    fb::sample::writeSampleSavegame(gameDir.string(), options);
  }
  void cleanupTestCase() { app.reset(); }
  void init() {
    app->reset();
    MainForm->FormCreate();
    // A failed build leaves the gauge window showing, which would upset the next test's check that
    // it is hidden.
    GaugeForm->hide();
    // The index names carry no slot number, so slots 3 and 5 write the same three files. They are
    // removed so that a file found by a test was made by that test.
    for (const char* idx : {"pldata.idx", "tmdata.idx", "mgdata.idx"}) fs::remove(gameDir / idx);
  }

  void okBuildsTheIndexesAndSetsThePathsInOrder() {
    storeSettings(gameDir.string(), "v2.00");
    withOpenDialog([&] {
      // QCOMPARE returns from the lambda only when it fails. withOpenDialog then still cancels the
      // dialog, and the checks after it run too.
      QCOMPARE(directoryList()->directory(), QString::fromStdString(gameDir.string()));
      slotNumber()->setValue(3);
      okButton()->click();
    });
    const std::string d = gameDir.string() + separator;
    QCOMPARE(contextPaths(),
             (std::vector<std::string>{d + "pldata.idx", d + "pldata3.svg", d + "tmdata.idx", d + "tmdata3.svg",
                                       d + "mgdata.idx", d + "mgdata3.svg", d + "gndata3.svg"}));
    QCOMPARE(fb::savegameContext().version, std::string("v2.00"));
    QVERIFY(fb::savegameContext().savegameOpened);
    QVERIFY(fb::savegameContext().indexesBuilt);
    // The counts are read back from the files and must equal the numbers given to the sample
    // writer in initTestCase.
    QCOMPARE(fb::indexRecordCount(d + "pldata.idx", fb::IndexKind::Player), 1000u);
    QCOMPARE(fb::indexRecordCount(d + "tmdata.idx", fb::IndexKind::Team), 600u);
    QCOMPARE(fb::indexRecordCount(d + "mgdata.idx", fb::IndexKind::Manager), 150u);
    QCOMPARE(gauge("GG_player")->value(), 100);
    QCOMPARE(gauge("GG_manager")->value(), 100);
    QCOMPARE(gauge("GG_team")->value(), 100);
    QVERIFY(!GaugeForm->isVisible());
    QVERIFY(!OpenForm->isVisible());
    QVERIFY(app->recorder.errors.isEmpty());
  }

  void theReleaseOfTheRadioGroupChoosesTheWalk() {
    // Slot 5 was written by the Italian release: its team and manager blocks are shorter.
    storeSettings(gameDir.string(), "Italian");
    withOpenDialog([&] {
      // The radio items are 0 for v1.56, 1 for v2.00 and 2 for Italian, so the stored text has
      // selected the release here without a click.
      QCOMPARE(releaseGroup()->itemIndex(), 2);
      slotNumber()->setValue(5);
      okButton()->click();
    });
    QVERIFY(app->recorder.errors.isEmpty());
    QCOMPARE(fb::savegameContext().version, std::string("Italian"));
    // Record numbers start at 0, so 599 is the last of the 600 teams. A name there shows that the
    // index is filled to its end with the shorter Italian blocks.
    const fb::TeamIndexRecord last = fb::readTeamIndexRecord(fb::savegameContext().teamIndexPath, 599);
    QVERIFY(last.name.size() > 0);
    QCOMPARE(fb::savegameContext().indexesBuilt, true);
  }

  void aReleaseTheFilesContradictIsRefusedAndNamed() {
    // Slot 5 was written by the Italian release; only its walks end at the files' ends.
    storeSettings(gameDir.string(), "v1.56");
    bool stillOpen = false;
    withOpenDialog([&] {
      slotNumber()->setValue(5);
      okButton()->click();
      // This is read inside the callback, because withOpenDialog cancels a dialog that is still
      // open and it would be hidden by the time the test goes on.
      stillOpen = OpenForm->isVisible();
    });
    QVERIFY(stillOpen);
    QCOMPARE(
        app->recorder.messages,
        QStringList{"These savegame files were written by CM2 Italian, not v1.56. Choose Italian and press Ok again."});
    QVERIFY(app->recorder.errors.isEmpty());
    // The refusal has to come before the context is marked as opened and before any index is
    // written. init() removed pldata.idx, so the file can't be a leftover.
    QVERIFY(!fb::savegameContext().savegameOpened);
    QVERIFY(!fs::exists(gameDir / "pldata.idx"));
  }

  void enterPressesOk() {
    storeSettings(gameDir.string(), "v2.00");
    bool focused = false;
    withOpenDialog([&] {
      QWidget* focus = QApplication::focusWidget();
      // The focus widget may be the spin edit itself or a child such as its line edit, so both
      // count as focused.
      focused = focus && (focus == slotNumber() || slotNumber()->isAncestorOf(focus));
      QTest::keyClicks(slotNumber(), "3");  // the text was selected: it is replaced
      // The key goes to the spin edit, not the button, so the test also covers the way from the
      // field to Ok.
      QTest::keyClick(slotNumber(), Qt::Key_Return);
    });
    QVERIFY(focused);
    QVERIFY(fb::savegameContext().indexesBuilt);
    QCOMPARE(fb::savegameContext().playerDataPath, gameDir.string() + separator + "pldata3.svg");
    QCOMPARE(slotNumber()->value(), 3);  // kept for the next showing
  }

  void aFailedBuildKeepsTheDialogAndRefusesIndexCommands() {
    storeSettings(gameDir.string(), "v2.00");
    bool stillOpen = false;
    bool gaugeUp = false;
    withOpenDialog([&] {
      slotNumber()->setValue(7);  // no slot 7 in the directory
      okButton()->click();
      // Both windows are sampled while the dialog is up, since the Cancel that follows would
      // change what isVisible() tells.
      stillOpen = OpenForm->isVisible();
      gaugeUp = GaugeForm->isVisible();
    });
    QCOMPARE(app->recorder.errors, QStringList{"File not found"});
    QVERIFY(stillOpen);
    QVERIFY(gaugeUp);
    // After a failed build the context is half set: the savegame counts as opened and the paths
    // name slot 7, but indexesBuilt is false. Commands that need the indexes have to ask for
    // indexesBuilt, not savegameOpened.
    QVERIFY(fb::savegameContext().savegameOpened);
    QVERIFY(!fb::savegameContext().indexesBuilt);
    QCOMPARE(fb::savegameContext().playerDataPath, gameDir.string() + separator + "pldata7.svg");

    // The dialog is closed by now, so the one message recorded comes from the Edit command.
    MainForm->findChild<QAction*>("Edit1")->trigger();
    QCOMPARE(app->recorder.messages.size(), 1);
    QVERIFY(app->recorder.messages[0].startsWith("The name indexes"));
  }

  void aTruncatedTeamFileFailsAfterTwoIndexes() {
    // Players and managers are built; the team build fails midway.
    const fs::path broken = app->dir.path() / "broken";
    fs::create_directories(broken);
    fb::sample::SampleOptions options;
    options.players = 200;
    options.teams = 600;
    options.managers = 50;
    fb::sample::writeSampleSavegame(broken.string(), options);
    // No slot is set in the options, and the files written are those of slot 1. Cutting the team
    // file in half makes the reading run out partway through the 600 teams.
    fs::resize_file(broken / "tmdata1.svg", fs::file_size(broken / "tmdata1.svg") / 2);
    storeSettings(broken.string(), "v2.00");
    withOpenDialog([&] {
      slotNumber()->setValue(1);
      okButton()->click();
    });
    QCOMPARE(app->recorder.errors, QStringList{"Read beyond end of file"});
    QVERIFY(!fb::savegameContext().indexesBuilt);
    // The player index was finished before the team build failed, and it stays on disk with all
    // its 200 records.
    QCOMPARE(fb::indexRecordCount((broken / "pldata.idx").string(), fb::IndexKind::Player), 200u);
    // The team index the build did not finish is emptied, not left half-made.
    QCOMPARE(fs::file_size(broken / "tmdata.idx"), std::uintmax_t{0});
    QCOMPARE(gauge("GG_player")->value(), 100);
    // The values fit a gauge that takes one step per record and stops at 100: 200 players give
    // 100, 50 managers give 50.
    QCOMPARE(gauge("GG_manager")->value(), 50);

    // A later successful open lifts the refusal and takes the gauge window away.
    storeSettings(gameDir.string(), "v2.00");
    // The stored path has to point back to the good directory first, since the dialog reads its
    // settings at each showing.
    withOpenDialog([&] {
      slotNumber()->setValue(3);
      okButton()->click();
    });
    QVERIFY(fb::savegameContext().indexesBuilt);
    QVERIFY(!GaugeForm->isVisible());
  }

  void aTeamIndexThatCannotBeWrittenLeavesItsGaugeAtZero() {
    // The team index comes from the release check's walk, written in one
    // piece: its gauge must not fill before the file is known to be writable.
    storeSettings(gameDir.string(), "v2.00");
    // The file must exist before it can be made read-only, and init() has just removed it.
    fb::test::writeFile((gameDir / "tmdata.idx").string(), {});
    // The guard object has to stay in scope until the dialog is closed. Where the file can't be
    // made read-only the test is skipped, as the build would then simply succeed.
    const fb::test::ReadOnlyFile readOnly((gameDir / "tmdata.idx").string());
    if (!readOnly.failure().empty()) QSKIP(readOnly.failure().c_str());
    withOpenDialog([&] {
      slotNumber()->setValue(3);
      okButton()->click();
    });
    QCOMPARE(app->recorder.errors, QStringList{"File access denied"});
    // Players and managers are full although the team index failed, so the failure has to leave
    // the work done before it alone.
    QCOMPARE(gauge("GG_player")->value(), 100);
    QCOMPARE(gauge("GG_manager")->value(), 100);
    QCOMPARE(gauge("GG_team")->value(), 0);
  }

  void pathsLongerThan255CharactersAreKeptWhole() {
    fs::path deep = app->dir.path();
    // Six folder names of 50 characters, each with its separator, add 6 * 51 = 306 characters to
    // the temporary directory, so the full path is past 300 whatever that directory is called.
    for (int i = 0; i < 6; ++i) deep /= std::string(50, char('a' + i));
    fs::create_directories(deep);
    fb::sample::SampleOptions options;
    options.players = 20;
    options.teams = 600;
    options.managers = 20;
    fb::sample::writeSampleSavegame(deep.string(), options);
    storeSettings(deep.string(), "v2.00");
    withOpenDialog([&] {
      slotNumber()->setValue(1);
      okButton()->click();
    });
    QVERIFY(app->recorder.errors.isEmpty());
    QVERIFY(fb::savegameContext().generalDataPath.size() > 300);
    QCOMPARE(fb::savegameContext().generalDataPath, deep.string() + separator + "gndata1.svg");
    QVERIFY(fb::savegameContext().indexesBuilt);
  }

  void aSlotInAFolderOfANetworkShareOpens() {
#ifdef _WIN32
    const fb::test::UncShare share;
    if (share.root().empty()) QSKIP(share.whyNot().c_str());
    // The savegame is written through the local path but opened through the share's name. Both
    // lead to the same folder, so only the dialog and the index build depend on the UNC path.
    fs::create_directories(share.local() / "CM2");
    fb::sample::SampleOptions options;
    options.slot = 2;
    options.players = 40;
    options.teams = 600;
    options.managers = 30;
    fb::sample::writeSampleSavegame((share.local() / "CM2").string(), options);
    const std::string folder = share.root() + "\\CM2";  // \\server\share\CM2
    storeSettings(folder, "v2.00");
    withOpenDialog([&] {
      QCOMPARE(directoryList()->directory(), QString::fromStdString(folder));
      slotNumber()->setValue(2);
      okButton()->click();
    });
    QCOMPARE(app->recorder.errors, QStringList());
    QCOMPARE(app->recorder.messages, QStringList());
    QVERIFY(fb::savegameContext().indexesBuilt);
    const std::string d = folder + "\\";
    QCOMPARE(fb::savegameContext().playerDataPath, d + "pldata2.svg");
    QCOMPARE(fb::indexRecordCount(d + "pldata.idx", fb::IndexKind::Player), 40u);
    QCOMPARE(fb::indexRecordCount(d + "mgdata.idx", fb::IndexKind::Manager), 30u);
#else
    QSKIP("UNC paths are Windows' own");
#endif
  }

  void settingsShownAtEveryShowing_data() {
    QTest::addColumn<bool>("writeFile");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // The numbers are radio items: the one selected before the showing and the one expected after
    // it. With no settings file the default v2.00 is item 1, so item 0 has to change to 1.
    QTest::newRow("no settings file: v2.00") << false << "" << 0 << 1;
    QTest::newRow("Italian") << true << "Italian" << 1 << 2;
    QTest::newRow("v1.56") << true << "v1.56" << 2 << 0;
    // The stored text is compared with its letter case, so "V2.00" matches no item and item 2
    // stays selected.
    QTest::newRow("other letter case keeps the selection") << true << "V2.00" << 2 << 2;
    QTest::newRow("unknown text keeps the selection") << true << "v3" << 0 << 0;
  }

  void settingsShownAtEveryShowing() {
    QFETCH(bool, writeFile);
    QFETCH(QString, version);
    QFETCH(int, before);
    QFETCH(int, after);
    if (writeFile) storeSettings(gameDir.string(), version.toStdString());
    releaseGroup()->setItemIndex(before);
    // No row expects -1, so the test fails if the dialog never came up and the callback did not
    // run.
    int shown = -1;
    withOpenDialog([&] { shown = releaseGroup()->itemIndex(); });
    QCOMPARE(shown, after);
  }

  void unreachableStoredDirectoryKeepsTheList() {
    // The list gets a known directory first, and "gone" is never created, so the showing has to
    // leave the list where it was without a message.
    directoryList()->setDirectory(QString::fromStdString(gameDir.string()));
    storeSettings((app->dir.path() / "gone").string(), "v2.00");
    QString shown;
    withOpenDialog([&] { shown = directoryList()->directory(); });
    QCOMPARE(shown, QString::fromStdString(gameDir.string()));
    QVERIFY(app->recorder.messages.isEmpty() && app->recorder.errors.isEmpty());
  }

  void cancelKeepsTheOpenSavegamesRelease() {
    // These two fields stand in for a savegame opened earlier. The showing selects Italian from
    // the settings, and Cancel must not carry that choice into the context.
    fb::savegameContext().version = "v1.56";
    fb::savegameContext().savegameOpened = true;
    storeSettings(gameDir.string(), "Italian");
    withOpenDialog([&] { cancelButton()->click(); });
    QCOMPARE(fb::savegameContext().version, std::string("v1.56"));
    QVERIFY(fb::savegameContext().playerDataPath.empty());
  }

private:
  // A QVERIFY that fails here returns from this helper only: the test is marked as failed, but its
  // caller runs on.
  void storeSettings(const std::string& path, const std::string& version) {
    fs::create_directories(fs::path(app->settingsFile).parent_path());
    QVERIFY(fb::rt::writeProfileString(app->settingsFile, "UBRA", "Path", path));
    QVERIFY(fb::rt::writeProfileString(app->settingsFile, "UBRA", "Version", version));
  }

  // One fixture serves every test from initTestCase to cleanupTestCase, so init() has to put back
  // whatever a test changes.
  std::unique_ptr<fb::test::AppFixture> app;
  fs::path gameDir;
};

FIELDBOOK_GUI_TEST_MAIN(TestOpenDialog)
#include "tst_opendialog.moc"
