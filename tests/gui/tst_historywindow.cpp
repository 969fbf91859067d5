// File > History: the open slot's changes listed newest first with the
// snapshot where it stands; "Undo to here" and "Restore snapshot" ask first,
// put the files back byte for byte on Yes and write nothing on No, and build
// the name indexes again from the files as they then are.
//
// Each test opens a fresh sample slot of its own and makes its changes
// through the windows: Player add, then StadiumFiller. And a change left half
// done is put back, and said so, when the Open dialog opens its slot.

#include "gui/support/AppFixture.h"
#include "gui/support/GuiTest.h"
#include "gui/support/WindowTest.h"

#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"
#include "savegame/SavegameContext.h"
#include "savegame/WriteSession.h"
#include "windows/TGaugeForm.h"
#include "windows/THistoryForm.h"
#include "windows/TMainForm.h"
#include "platform/NameList.h"
#include "platform/SpinEdit.h"
#include "windows/TMeditForm.h"
#include "windows/TOpenForm.h"
#include "windows/TPSwapForm.h"
#include "windows/TPaddForm.h"
#include "windows/TTeamEditForm.h"
#include "windows/TplayerEditForm.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <map>
#include <memory>

namespace fs = std::filesystem;

using fb::platform::DirectoryList;
using fb::platform::SpinEdit;
using fb::test::Bytes;
using fb::test::control;
using fb::test::menuItem;

namespace {

using Folder = std::map<std::string, Bytes>;

/// Every file of the folder that differs from @p expected, or is missing or extra, by name.
QStringList differingFiles(const Folder& actual, const Folder& expected) {
  QStringList names;
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end() || found->second != bytes) names << QString::fromStdString(name);
  }
  for (const auto& [name, bytes] : actual) {
    if (!expected.count(name)) names << QString::fromStdString(name) + " (extra)";
  }
  return names;
}

}  // namespace

class TestHistoryWindow : public QObject {
  Q_OBJECT

  std::unique_ptr<fb::test::AppFixture> app;
  fs::path gameDir;
  Folder opened;  ///< the slot's folder just after it was opened

  QTreeWidget* list() const { return control<QTreeWidget>(HistoryForm, "lbx_history"); }
  QPushButton* button(const char* name) const { return control<QPushButton>(HistoryForm, name); }

  /// A new sample slot, opened as the Open dialog's Ok opens it.
  void openNewSlot() {
    static int made = 0;
    gameDir = app->dir.path() / ("CM2-" + std::to_string(++made));
    fs::create_directories(gameDir);
    fb::sample::SampleOptions options;
    options.players = 300;
    options.teams = 600;  // Player add needs more than 568
    options.managers = 100;
    fb::sample::writeSampleSavegame(gameDir.string(), options);
    fb::SavegameContext& context = fb::savegameContext();
    context.setFiles(fb::savegameFiles(gameDir.string(), options.slot));
    context.version = "v2.00";
    context.savegameOpened = true;
    QVERIFY(OpenForm->buildIndexes());
    opened = fb::test::directoryFiles(gameDir);
  }

  /// Two changes through the windows: #1 adds a player, #2 fills the
  /// stadiums; then the indexes are built again, as opening the slot anew
  /// would, so that they name the added player.
  void changeTwice() {
    control<QLineEdit>(PaddForm, "eb_fname")->setText("Zed");
    control<QLineEdit>(PaddForm, "eb_lname")->setText("Zulu");
    control<QPushButton>(PaddForm, "pb_add")->click();
    menuItem("StadiumFiller1")->trigger();
    QVERIFY(OpenForm->buildIndexes());
    QCOMPARE(app->recorder.messages, QStringList());
    QCOMPARE(app->recorder.errors, QStringList());
  }

  QStringList column(int c) const {
    QStringList texts;
    for (int row = 0; row < list()->topLevelItemCount(); ++row) texts << list()->topLevelItem(row)->text(c);
    return texts;
  }

  void select(int row) { list()->setCurrentItem(list()->topLevelItem(row)); }

private slots:
  void initTestCase() { app = std::make_unique<fb::test::AppFixture>(); }
  void cleanupTestCase() { app.reset(); }
  void init() {
    app->reset();
    MainForm->FormCreate();
    openNewSlot();
  }
  void cleanup() { HistoryForm->hide(); }

  void listsTheChangesNewestFirstWithTheSnapshotBelowTheFirst() {
    changeTwice();
    HistoryForm->show();
    QCOMPARE(column(0), (QStringList{"#2", "#1", ""}));
    QCOMPARE(column(2).mid(0, 2), (QStringList{"StadiumFiller", "Player add: Zed Zulu"}));
    QVERIFY2(column(2)[2].startsWith("Snapshot 000001-"), qPrintable(column(2)[2]));
    QCOMPARE(column(3)[2], QString("The files before #1"));
    QCOMPARE(control<QLabel>(HistoryForm, "Label1")->text(), QString("The changes to savegame 1, newest first."));
    // The newest change is selected: it can be undone, and it is no snapshot.
    QCOMPARE(list()->currentItem(), list()->topLevelItem(0));
    QVERIFY(button("btn_undo")->isEnabled());
    QVERIFY(!button("btn_restore")->isEnabled());
    select(2);
    QVERIFY(!button("btn_undo")->isEnabled());
    QVERIFY(button("btn_restore")->isEnabled());
  }

  void eachWindowNamesWhatItDid() {
    using fb::platform::NameComboBox;
    using fb::platform::NameListBox;
    using fb::platform::SpinEdit;
    using fb::test::control;
    const auto bump = [](SpinEdit* field) {
      field->setValue(field->value() < field->maximum() ? field->value() + 1 : field->value() - 1);
    };
    const auto click = [](QWidget* window, const char* button) { control<QPushButton>(window, button)->click(); };
    changeTwice();

    playerEditForm->show();
    control<NameListBox>(playerEditForm, "lbx_players")->selectRow(0);
    const QString player = control<NameListBox>(playerEditForm, "lbx_players")->text(0).trimmed();
    click(playerEditForm, "btn_load");
    bump(control<SpinEdit>(playerEditForm, "se_Caps"));
    click(playerEditForm, "btn_save");
    playerEditForm->hide();

    TeamEditForm->show();
    control<NameComboBox>(TeamEditForm, "ComboBox1")->setCurrentIndex(0);  // loads the team
    const QString team = control<NameComboBox>(TeamEditForm, "ComboBox1")->currentText().trimmed();
    bump(control<SpinEdit>(TeamEditForm, "se_pop"));
    click(TeamEditForm, "Button1");
    TeamEditForm->hide();

    MeditForm->show();
    control<NameListBox>(MeditForm, "lbx_manager")->selectRow(0);
    const QString manager = control<NameListBox>(MeditForm, "lbx_manager")->text(0).trimmed();
    click(MeditForm, "btn_load");
    bump(control<SpinEdit>(MeditForm, "se_years"));
    click(MeditForm, "btn_save");
    MeditForm->hide();

    PSwapForm->show();
    // Two clubs with players (team 0 is a national team in a sample).
    control<NameComboBox>(PSwapForm, "ComboBox1")->choose(1);
    control<NameComboBox>(PSwapForm, "ComboBox2")->choose(2);
    auto* squadA = control<QListWidget>(PSwapForm, "ListBox1");
    auto* squadB = control<QListWidget>(PSwapForm, "ListBox2");
    squadA->setCurrentRow(0);
    squadB->setCurrentRow(0);
    const QString swapped = squadA->item(0)->text().trimmed() + " \u2194 " + squadB->item(0)->text().trimmed();
    click(PSwapForm, "Button2");
    PSwapForm->hide();

    menuItem("Fixcapsbug1")->trigger();
    QCOMPARE(app->recorder.messages, QStringList());
    QCOMPARE(app->recorder.errors, QStringList());

    HistoryForm->show();
    QStringList actions;  // of the changes, without the snapshots between them
    for (int row = 0; row < list()->topLevelItemCount(); ++row) {
      if (!list()->topLevelItem(row)->text(0).isEmpty()) actions << list()->topLevelItem(row)->text(2);
    }
    QCOMPARE(actions, (QStringList{"Fix caps bug", "Player swap: " + swapped, "Manager editor: Save " + manager,
                                   "Team editor: Save " + team, "Player editor: Save " + player, "StadiumFiller",
                                   "Player add: Zed Zulu"}));
  }

  void undoToHereOnTheOlderChangeAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes: the files from before both changes") << true;
    QTest::newRow("No: nothing written") << false;
  }
  void undoToHereOnTheOlderChangeAsksFirst() {
    QFETCH(bool, yes);
    changeTwice();
    const Folder changed = fb::test::directoryFiles(gameDir);
    HistoryForm->show();
    select(1);
    app->recorder.answer = yes;
    button("btn_undo")->click();
    QCOMPARE(app->recorder.questions, QStringList{"Undo the last 2 changes, down to #1 \"Player add: Zed Zulu\"?\n\n"
                                                  "The undo is kept in the history too, so it can be undone in turn."});
    QCOMPARE(app->recorder.messages, QStringList());
    QCOMPARE(app->recorder.errors, QStringList());
    // The game files and the name indexes built again from them, whole.
    QCOMPARE(differingFiles(fb::test::directoryFiles(gameDir), yes ? opened : changed), QStringList());
    QCOMPARE(column(0).first(), yes ? QString("#3") : QString("#2"));
    if (yes) {
      QCOMPARE(column(2).first(), QString("History: Undo to here (#1)"));
      QCOMPARE(column(3).mid(1, 2), (QStringList{"Undone by #3", "Undone by #3"}));
      QVERIFY(fb::savegameContext().indexesBuilt);
      QVERIFY(!GaugeForm->isVisible());
    }
  }

  void restoreSnapshotPutsBackItsBytes() {
    changeTwice();
    HistoryForm->show();
    select(2);
    const QString snapshot = column(2)[2].mid(QString("Snapshot ").size());
    app->recorder.answer = true;
    button("btn_restore")->click();
    QCOMPARE(app->recorder.questions.size(), 1);
    QVERIFY2(app->recorder.questions[0].startsWith("Put the files of savegame 1 back as snapshot " + snapshot +
                                                   " holds them, as they were before #1?"),
             qPrintable(app->recorder.questions[0]));
    QCOMPARE(app->recorder.messages, QStringList());
    QCOMPARE(differingFiles(fb::test::directoryFiles(gameDir), opened), QStringList());
    QCOMPARE(column(2).first(), "History: Restore snapshot " + snapshot);
  }

  void aRefusedUndoIsShownAndWritesNothing() {
    changeTwice();
    // Another program writes after the history's last change: undo refuses.
    Bytes general = fb::test::readFile(gameDir / "gndata1.svg");
    general[0] ^= 0xFF;
    fb::test::writeFile(gameDir / "gndata1.svg", general);
    const Folder changed = fb::test::directoryFiles(gameDir);
    HistoryForm->show();
    app->recorder.answer = true;
    button("btn_undo")->click();
    QCOMPARE(app->recorder.questions.size(), 1);
    QCOMPARE(app->recorder.messages.size(), 1);
    QCOMPARE(differingFiles(fb::test::directoryFiles(gameDir), changed), QStringList());
  }

  void anInterruptedChangeIsPutBackWhenTheSlotIsOpened() {
    const std::string path = fb::savegameContext().playerDataPath;
    const Bytes before = fb::test::readFile(path);
    // A change whose old byte cannot be put back (its file is gone when the
    // write fails) leaves its journal for the next run, as a crash would.
    QVERIFY_THROWS_EXCEPTION(fb::WriteIncomplete, fb::runWrite(fb::savegameContext(), {path}, [&] {
                               fb::rt::ByteFile file(path, fb::rt::ByteFile::Mode::ReadWrite);
                               file.seek(2);
                               file.writeU8(static_cast<std::uint8_t>(before[2] ^ 0xFF));
                               file.close();
                               fs::rename(path, path + ".away");
                               fs::create_directory(path);
                               throw fb::rt::IoError(fb::rt::io_code::diskFull, path);
                             }));
    fs::remove(path);
    fs::rename(path + ".away", path);
    QVERIFY(fb::test::readFile(path) != before);

    fb::test::whenModalShown([&](QWidget*) {
      control<DirectoryList>(OpenForm, "dlb_Cm2")->setDirectory(QString::fromStdString(gameDir.string()));
      control<SpinEdit>(OpenForm, "se_SaveNr")->setValue(1);
      control<QPushButton>(OpenForm, "Button1")->click();
      if (OpenForm->isVisible()) control<QPushButton>(OpenForm, "Button2")->click();
    });
    menuItem("Open1")->trigger();
    QCOMPARE(app->recorder.messages, QStringList{"An earlier change to savegame 1 was interrupted; it was undone."});
    QCOMPARE(app->recorder.errors, QStringList());
    QVERIFY_SAME_BYTES(fb::test::readFile(path), before);
    QVERIFY(fb::savegameContext().indexesBuilt);
  }

  void historyFromTheMenuWithKeys() {
    changeTwice();
    QStringList asked;
    bool closedByEscape = false;
    fb::test::whenModalShown([&](QWidget* modal) {
      // However a check below ends the lambda, the window goes: a failed
      // check must not leave the test waiting on a modal window for ever.
      struct Closer {
        ~Closer() {
          if (HistoryForm->isVisible()) HistoryForm->hide();
        }
      } closer;
      // Offscreen under Wine no window is made active by itself.
      if (!modal->isActiveWindow()) QApplication::setActiveWindow(modal);
      QCOMPARE(modal, static_cast<QWidget*>(HistoryForm));
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list()));
      QTest::keyClick(list(), Qt::Key_Down);
      QCOMPARE(list()->currentItem(), list()->topLevelItem(1));
      QTest::keyClick(list(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(button("btn_undo")));
      QTest::keyClick(button("btn_undo"), Qt::Key_Return);  // asks; the recorder answers No
      QTest::keyClick(button("btn_undo"), Qt::Key_Space);
      asked = app->recorder.questions;
      QTest::keyClick(button("btn_undo"), Qt::Key_Escape);
      closedByEscape = !HistoryForm->isVisible();
      if (!closedByEscape) HistoryForm->hide();
    });
    menuItem("History1")->trigger();
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked[0].startsWith("Undo the last 2 changes"));
    QVERIFY(closedByEscape);
    QCOMPARE(column(0).first(), QString("#2"));  // No: nothing was undone
  }
};

FIELDBOOK_GUI_TEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
