// Enter in a field presses no button, in every window but the Open dialog,
// whose Ok is the program's only default button. Each row edits a field of a
// loaded record (so a Save or Load would show), presses Enter in it, and
// checks every file of the slot byte for byte and that the edit is still shown.

#include "gui/support/AppFixture.h"
#include "gui/support/GuiTest.h"
#include "gui/support/WindowTest.h"

#include "platform/NameList.h"
#include "platform/SpinEdit.h"
#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"
#include "savegame/IndexFiles.h"
#include "savegame/SavegameContext.h"
#include "windows/TAboutForm.h"
#include "windows/TMeditForm.h"
#include "windows/TOpenForm.h"
#include "windows/TPSwapForm.h"
#include "windows/TPaddForm.h"
#include "windows/TTeamEditForm.h"
#include "windows/TplayerEditForm.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <map>
#include <memory>

using fb::platform::NameComboBox;
using fb::platform::NameListBox;
using fb::platform::SpinEdit;
using fb::test::control;

// The windows are shared by all tests through global pointers, so each test shows the one it needs
// and hides it again at its end. The fixture lives for the whole run, while the savegame is
// written anew for each test.
class TestEnterKey : public QObject {
  Q_OBJECT

  std::unique_ptr<fb::test::AppFixture> app;
  // File contents by path, as rememberFiles last read them. That call must come before
  // expectFilesUnchanged, whose at() throws for a path that was not stored.
  std::map<std::string, fb::test::Bytes> before;

  /// A slot with its three index files, opened as the Open dialog would.
  void openSlot() {
    fb::sample::SampleOptions options;
    options.players = 300;
    options.teams = 600;
    options.managers = 100;
    // The data files must exist before the index builders below can read them.
    fb::sample::writeSampleSavegame(app->dir.path().string(), options);
    fb::SavegameContext& context = fb::savegameContext();
    // The slot number comes from the same options the sample was written with, so the context
    // names the files just made.
    context.setFiles(fb::savegameFiles(app->dir.path().string(), options.slot));
    context.version = "v2.00";
    fb::NoProgress progress;
    fb::buildPlayerIndex(context.playerDataPath, context.playerIndexPath, progress);
    fb::buildManagerIndex(context.managerDataPath, context.managerIndexPath, fb::Release::v200, progress);
    fb::buildTeamIndex(context.teamDataPath, context.teamIndexPath, fb::Release::v200, progress);
    // No dialog runs here, so the flags that tell the windows a slot is open and indexed are set
    // by hand, after the indexes are built.
    context.savegameOpened = true;
    context.indexesBuilt = true;
  }

  // The four data files that the byte comparison covers; the index files are not among them.
  std::vector<std::string> slotFiles() const {
    const fb::SavegameContext& c = fb::savegameContext();
    return {c.playerDataPath, c.teamDataPath, c.managerDataPath, c.generalDataPath};
  }

  void rememberFiles() {
    before.clear();
    for (const auto& path : slotFiles()) before[path] = fb::test::readFile(path);
  }

  // Reads each file again and compares it whole, so even a rewrite that keeps the length is
  // noticed. The failure message is the path of the first file that differs.
  void expectFilesUnchanged() {
    for (const auto& path : slotFiles()) QVERIFY2(fb::test::readFile(path) == before.at(path), path.c_str());
  }

  /// Types @p text over the field's contents, then presses Enter in it.
  static void typeThenEnter(QWidget* field, const QString& text) {
    field->setFocus();
    // selectAll is not a QWidget method, so the field's real type has to be found first. A widget
    // of neither type would get the keys with nothing selected.
    if (auto* spin = qobject_cast<SpinEdit*>(field)) {
      // The selection makes the typed text replace the old: 6 typed over 5 gives 6, where an
      // unselected field could end up with 56 or 65.
      spin->selectAll();
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
      edit->selectAll();
    }
    QTest::keyClicks(field, text);
    // Qt tells the main Return key from the key pad's Enter, and a button could react to either,
    // so both are sent.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);  // the key pad's
  }

  static void selectFirst(fb::platform::NameList& list) { list.selectRow(0); }

  /// Types another value into @p field of the loaded record and presses
  /// Enter: the edit is still shown (no Load), no file changed (no Save).
  void enterInAFieldChangesNothing(QWidget* form, SpinEdit* field) {
    const int value = field->value();
    // The new value has to differ from the loaded one and stay in range, or the check on the text
    // would prove nothing. With a maximum of 99, 42 becomes 43 and 99 becomes 98.
    const QString edited = QString::number(value < field->maximum() ? value + 1 : value - 1);
    // Taken after the record is loaded and just before the keys, so only what the keys cause can
    // show as a difference.
    rememberFiles();
    typeThenEnter(field, edited);
    // A Load set off by Enter would bring the stored value back into the field, and this
    // comparison would fail.
    QCOMPARE(field->text(), edited);
    expectFilesUnchanged();
    QVERIFY(form->isVisible());
    QVERIFY(app->recorder.errors.isEmpty());
    form->hide();
  }

private slots:
  void initTestCase() { app = std::make_unique<fb::test::AppFixture>(); }
  void cleanupTestCase() { app.reset(); }
  // A fresh slot for every test keeps the player added by the space key test out of the others.
  void init() {
    app->reset();
    openSlot();
  }

  void playerEditor() {
    playerEditForm->show();
    selectFirst(*control<NameListBox>(playerEditForm, "lbx_players"));
    // The record has to be loaded after the row is selected, so that the field holds a stored
    // value which a Save or Load could change.
    control<QPushButton>(playerEditForm, "btn_load")->click();
    enterInAFieldChangesNothing(playerEditForm, control<SpinEdit>(playerEditForm, "se_Caps"));
  }

  void managerEditor() {
    MeditForm->show();
    selectFirst(*control<NameListBox>(MeditForm, "lbx_manager"));
    control<QPushButton>(MeditForm, "btn_load")->click();
    enterInAFieldChangesNothing(MeditForm, control<SpinEdit>(MeditForm, "se_years"));
  }

  void teamEditor() {
    TeamEditForm->show();
    control<NameComboBox>(TeamEditForm, "ComboBox1")->setCurrentIndex(0);  // loads the team
    enterInAFieldChangesNothing(TeamEditForm, control<SpinEdit>(TeamEditForm, "se_pop"));
  }

  void playerAdd() {
    PaddForm->show();
    auto* first = control<QLineEdit>(PaddForm, "eb_fname");
    auto* last = control<QLineEdit>(PaddForm, "eb_lname");
    // There is no record to load in this window; an unwanted add would show as a changed player
    // file, or as a message or error in the recorder.
    rememberFiles();
    typeThenEnter(first, "Ann");
    typeThenEnter(last, "Newcomer");
    QCOMPARE(first->text(), QString("Ann"));
    QCOMPARE(last->text(), QString("Newcomer"));
    expectFilesUnchanged();
    QVERIFY(app->recorder.messages.isEmpty());
    QVERIFY(app->recorder.errors.isEmpty());
    PaddForm->hide();
  }

  void playerSwap() {
    PSwapForm->show();
    auto* teamA = control<NameComboBox>(PSwapForm, "ComboBox1");
    auto* teamB = control<NameComboBox>(PSwapForm, "ComboBox2");
    // Two clubs with players (team 0 is a national team in a sample).
    teamA->choose(teamA->names().findName(teamA->text(1)));
    teamB->choose(teamB->names().findName(teamB->text(2)));
    auto* squadA = control<QListWidget>(PSwapForm, "ListBox1");
    auto* squadB = control<QListWidget>(PSwapForm, "ListBox2");
    // With an empty squad there would be no row to select, and Enter would be tried on a list with
    // nothing to swap.
    QVERIFY(squadA->count() > 0 && squadB->count() > 0);
    squadA->setCurrentRow(0);
    squadB->setCurrentRow(0);
    rememberFiles();
    // The casts give the braced list one element type, which the loop needs to deduce it from.
    for (QWidget* field :
         {static_cast<QWidget*>(squadA), static_cast<QWidget*>(squadB), static_cast<QWidget*>(teamA)}) {
      field->setFocus();
      QTest::keyClick(field, Qt::Key_Return);
    }
    expectFilesUnchanged();
    // The selection must survive too, as a swap or a refilled list could move it.
    QCOMPARE(squadA->currentRow(), 0);
    QVERIFY(PSwapForm->isVisible());
    QVERIFY(app->recorder.errors.isEmpty());
    PSwapForm->hide();
  }

  void aboutBoxStaysOpen() {
    AboutForm->show();
    QTest::keyClick(AboutForm, Qt::Key_Return);
    QVERIFY(AboutForm->isVisible());
    AboutForm->hide();
  }

  // The counterpart to the Enter tests: the add button does work from the keyboard when it has the
  // focus, so their unchanged files are not due to a dead button.
  void spaceStillPressesTheFocusedButton() {
    PaddForm->show();
    auto* first = control<QLineEdit>(PaddForm, "eb_fname");
    auto* last = control<QLineEdit>(PaddForm, "eb_lname");
    first->setText("Ann");
    last->setText("Newcomer");
    auto* add = control<QPushButton>(PaddForm, "pb_add");
    const auto players = fb::savegameContext().playerDataPath;
    // The length before the add. A new player makes the file longer, so comparing sizes is enough
    // to show that it was written.
    const auto size = fb::test::readFile(players).size();
    add->setFocus();
    QTest::keyClick(add, Qt::Key_Space);
    QVERIFY(app->recorder.errors.isEmpty());
    QVERIFY(fb::test::readFile(players).size() > size);  // added
    PaddForm->hide();
  }

  void noButtonIsTheDefaultButOpensOk() {
    for (QWidget* form :
         {static_cast<QWidget*>(playerEditForm), static_cast<QWidget*>(MeditForm), static_cast<QWidget*>(TeamEditForm),
          static_cast<QWidget*>(PaddForm), static_cast<QWidget*>(PSwapForm), static_cast<QWidget*>(AboutForm)}) {
      // Shown first because a Qt dialog may choose its default button only when it becomes
      // visible.
      form->show();
      for (const QPushButton* button : form->findChildren<QPushButton*>()) {
        // Both properties matter: an auto-default button is not the default yet, but in a dialog
        // it becomes so once it gets the focus.
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
      }
      form->hide();
    }
    OpenForm->show();
    QVERIFY(control<QPushButton>(OpenForm, "Button1")->isDefault());
    OpenForm->hide();
  }
};

FIELDBOOK_GUI_TEST_MAIN(TestEnterKey)
#include "tst_enter_key.moc"
