// The player editor driven through its controls on a small slot whose indexes
// the core builders wrote; every edit checked against the whole file.

#include "savegame/SavegameContext.h"
#include "windows/TplayerEditForm.h"
#include "platform/Controls.h"
#include "platform/Messages.h"
#include "platform/NameList.h"
#include "platform/SpinEdit.h"
#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"
#include "savegame/IndexFiles.h"
#include "support/ByteBuilder.h"
#include "gui/support/GuiTest.h"
#include "gui/support/WindowTest.h"
#include "support/PlayerFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <memory>

using fb::platform::NameComboBox;
using fb::platform::NameListBox;
using fb::platform::RadioGroup;
using fb::platform::SpinEdit;
using fb::test::Bytes;

namespace {

/// Teams: 0 "England" (nation), 1 "Rovers" (club), 2 "brazil" (nation),
/// 3 "Albion" (club), … 7 "Scotland" (nation), 8 "Österreich" (nation).
std::vector<fb::test::SlotTeam> teams() {
  // Names are raw Windows-1252 bytes, so \xD6 is the Ö. A hex escape runs on through every
  // following hex digit; this one ends because s is none. A name going on with a to f or 0 to 9
  // would need a split literal.
  return {{"England", true}, {"Rovers", false}, {"brazil", true},   {"Albion", false},      {"Wales", true},
          {"United", false}, {"City", false},   {"Scotland", true}, {"\xD6sterreich", true}};
}

/// Players (list row in brackets): 0 Joe Smith [JOE SMITH, 2], 1 José Ávila
/// [JOSé ÁVILA, 3] (only a to z are upper-cased), 2 Ann Brown [ANN BROWN, 0],
/// 3 "" Smithers [SMITHERS, 4], 4 Bo Jones [BO JONES, 1].
std::vector<fb::test::SlotPlayer> players() {
  // Two blocks are shared out so that neighbouring players can be told apart: 0, 2 and 4 carry
  // block, 1 and 3 carry other, with nationality 2 and 50 for every skill. Tests that load one
  // player after another rely on this difference.
  const Bytes block = fb::test::inRangePlayerBlock();
  Bytes other = block;
  other[fb::player::nationality.offset] = 2;  // brazil
  for (std::size_t i = 0; i < fb::player::skillCount; ++i) other[fb::player::skillsOffset + i] = 50;
  return {{"Joe", "Smith", block},
          {"Jos\xE9", "\xC1vila", other},
          {"Ann", "Brown", block},
          {"", "Smithers", other},
          {"Bo", "Jones", block}};
}

}  // namespace

// Each test function runs between init() and cleanup(), so it gets its own directory, slot and
// window. The usual path is: show the form, select a name, load, change controls, save, then
// compare the bytes on disk with those read before. The paths reach the form through the global
// savegame context, which writeSlot() repoints.
class PlayerEditorTest : public QObject, fb::test::WindowFixture<TplayerEditForm> {
  Q_OBJECT

private:
  // Owns the directory that the paths in slot_ point into, so it has to outlive the use of those
  // files.
  std::unique_ptr<fb::test::TempDir> dir_;
  // Describes the slot written last: its file paths and where each player's record starts. After
  // another writeSlot() the positions are those of the new files.
  fb::test::PlayerSlot slot_;
  SpinEdit* spin(const char* name) const { return control<SpinEdit>(name); }
  // Hides the free function of the same name inside the class, which is why the tests write
  // ::players() when they want the sample list.
  NameListBox* players() const { return control<NameListBox>("lbx_players"); }
  NameComboBox* nations() const { return control<NameComboBox>("cbx_nation"); }

  // Writes a slot and points the global context at its files. It leaves openCount alone, so a form
  // that is shown again takes the new files for the same savegame and keeps its values.
  void writeSlot(std::vector<fb::test::SlotPlayer> list, const std::vector<fb::test::SlotTeam>& teamList = teams()) {
    slot_ = fb::test::writePlayerSlot(*dir_, list, teamList);
    auto& context = fb::savegameContext();
    context.playerDataPath = slot_.playerData;
    context.playerIndexPath = slot_.playerIndex;
    context.teamDataPath = slot_.teamData;
    context.teamIndexPath = slot_.teamIndex;
  }
  /// Shows the form and selects the list entry with @p name.
  void showAndSelect(const QString& name) {
    // The list is filled by the showing, so the selection has to come second. A failing QVERIFY
    // returns from this helper, not from the test that called it.
    form->show();
    QVERIFY(players()->selectName(name));
  }
  void load() { control<QPushButton>("btn_load")->click(); }
  void save() { control<QPushButton>("btn_save")->click(); }
  // Reads the file anew on each call, so a copy taken before save() stays a true "before" image.
  Bytes file() const { return fb::test::readFile(slot_.playerData); }
  /// Record offsets of player @p p at which @p after differs from @p before.
  std::vector<std::size_t> changed(const Bytes& before, const Bytes& after, std::size_t p) const {
    // The whole file is compared, not just the record. With a record starting at 100, a difference
    // at 110 comes out as 10; one in front of the record wraps round to a huge unsigned number, so
    // a stray write to another player fails the comparison too.
    std::vector<std::size_t> out;
    for (const auto at : fb::test::differingOffsets(before, after)) out.push_back(at - slot_.positions.at(p));
    return out;
  }

private slots:
  void init() {
    dir_ = std::make_unique<fb::test::TempDir>();
    // The files and the context paths have to be in place before a form is shown, because showing
    // reads the indexes.
    writeSlot(::players());
    createWindow();
  }
  void cleanup() {
    // The window goes first, while the files it was pointed at still exist.
    destroyWindow();
    dir_.reset();
  }

  void window() {
    QCOMPARE(form->windowTitle(), QString("UBRA PlayerEditor"));
    QCOMPARE(form->size(), QSize(651, 466));
    QVERIFY(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    auto* notebook = control<QTabWidget>("TabbedNotebook1");
    QStringList pages;
    for (int i = 0; i < notebook->count(); ++i) pages << notebook->tabText(i);
    QCOMPARE(pages, (QStringList{"General", "Playing skills", "Condition / availability", "Contract info"}));
    // The window opens on the third page, so a test that needs focus on a control of another page
    // has to switch to it first.
    QCOMPARE(notebook->currentIndex(), 2);
    QCOMPARE(control<QLabel>("Label1")->text(), QString("PlayerEditor"));
    QCOMPARE(control<QPushButton>("btn_load")->text(), QString("Load"));
    QCOMPARE(control<QPushButton>("btn_save")->text(), QString("Save"));

    // Every label of the table, on the page of its control.
    const QStringList labels{
        "Nationality",   "Date of birth", "Currrent skill",     "Potential skill",  "Caps",
        "Goals",         "injuries",      "period out",         "condition",        "date of domestic suspension",
        "domestic bans", "european bans", "international bans", "Contract expires", "Wages"};
    // findChildren walks all descendants, so labels on the hidden notebook pages are found without
    // switching to them. The texts are matched letter for letter, including the three r's in
    // "Currrent skill".
    QStringList shown;
    for (const auto* label : form->findChildren<QLabel*>()) shown << label->text();
    for (const auto& label : labels) QVERIFY2(shown.contains(label), qPrintable(label));
    for (const auto& skill : fb::player::skills)
      QVERIFY(shown.contains(QString::fromUtf8(skill.label.data(), skill.label.size())));
    for (const auto& slot : fb::player::positionRatingSlots) {
      // The QByteArray makes a terminated copy of the name, which is given as data and size. It is
      // a temporary that lives to the end of this statement, long enough for the lookup.
      auto* group = control<RadioGroup>(QByteArray(slot.control.data(), slot.control.size()).constData());
      QCOMPARE(group->title(), QString::fromUtf8(slot.label.data(), slot.label.size()));
      QCOMPARE(group->items(), (QStringList{"0", "1", "2"}));
      QCOMPARE(group->columns(), 3);
    }
    const char* checks[] = {"Out of contract",
                            "win bonus",
                            "goal bonus",
                            "promotion bonus",
                            "domestic trophy bonus",
                            "european trophy bonus",
                            "big club release",
                            "relegation release",
                            "non-promotion release",
                            "free transfer on expiry",
                            "manager job release"};
    // The array counts from 0 and the control names from 1: checks[0] belongs to CheckBox1,
    // checks[10] to CheckBox11.
    for (int i = 0; i < 11; ++i)
      QCOMPARE(control<QCheckBox>(qPrintable("CheckBox" + QString::number(i + 1)))->text(), QString(checks[i]));
    // Reading the title as a property avoids naming the class of the surrounding box. A parent
    // without such a property would give an empty string and fail the comparison.
    QCOMPARE(control<QCheckBox>("CheckBox2")->parentWidget()->property("title").toString(), QString("Bonuses"));
    QCOMPARE(control<QCheckBox>("CheckBox7")->parentWidget()->property("title").toString(), QString("Clauses"));
    auto* injuries = control<QComboBox>("ComboBox1");
    // With 78 entries the last valid index is 77; loadClampsAndSaveWritesTheClampedValues() stores
    // 78 as the first value outside the list.
    QCOMPARE(injuries->count(), 78);
    QCOMPARE(injuries->itemText(75), QString("a fractured skull"));
    QCOMPARE(control<QComboBox>("ComboBox2")->count(), 6);
    QCOMPARE(control<QComboBox>("ComboBox2")->itemText(5), QString("Unavailable"));
    // An editable box can show text that belongs to no entry, such as "none" at index -1. The
    // nation box can't, so its text comes from a selected row.
    QVERIFY(injuries->isEditable());
    QVERIFY(!nations()->isEditable());
  }

  void spinEditRangesAndInitialValues_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("initial");
    // A minimum equal to the maximum sets no limit: periodout has 0 and 0, yet other tests load 6
    // into it and set it to 1000. The initial value need not be the minimum either, as datesus1
    // and datesus2 start at 1 although they allow 0.
    const struct {
      const char* name;
      int min, max, initial;
    } rows[] = {
        {"gebdat1", 1, 31, 1},      {"gebdat2", 1, 12, 1},     {"gebdat3", 0, 2500, 0}, {"se_CurSkill", 0, 255, 0},
        {"se_PotSkill", 0, 255, 0}, {"se_Caps", 0, 255, 0},    {"se_Goals", 0, 255, 0}, {"periodout", 0, 0, 0},
        {"condition", 1, 100, 1},   {"datesus1", 0, 31, 1},    {"datesus2", 0, 12, 1},  {"datesus3", 0, 99, 0},
        {"dombans", 0, 99, 0},      {"eurbans", 0, 99, 0},     {"intbans", 0, 99, 0},   {"contrdat1", 1, 31, 1},
        {"contrdat2", 1, 12, 1},    {"contrdat3", 0, 2500, 0}, {"wages", 1, 65000, 1},
    };
    for (const auto& r : rows) QTest::newRow(r.name) << QString(r.name) << r.min << r.max << r.initial;
    // These 25 boxes hold the skills. SpinEdit1 is bound to byte 208 of the record and the others
    // follow in order, so SpinEdit13 is byte 220. The control number is one above the index given
    // to skillField().
    for (int i = 1; i <= 25; ++i) {
      const QString name = "SpinEdit" + QString::number(i);
      QTest::newRow(qPrintable(name)) << name << 1 << 100 << 1;
    }
  }
  void spinEditRangesAndInitialValues() {
    QFETCH(QString, name);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, initial);
    // The form has not been shown here, so these are the values it is built with, before any file
    // is read.
    auto* edit = spin(qPrintable(name));
    QCOMPARE(edit->minValue(), minimum);
    QCOMPARE(edit->maxValue(), maximum);
    QCOMPARE(edit->value(), initial);
  }

  void otherInitialValues() {
    for (const auto* group : form->findChildren<RadioGroup*>()) QCOMPARE(group->itemIndex(), 0);
    for (const auto* box : form->findChildren<QCheckBox*>()) QVERIFY(!box->isChecked());
    // No entry is selected, though the box shows a text. Index -1 is what makes Save leave the
    // byte alone, so the text by itself has no effect on the file.
    QCOMPARE(control<QComboBox>("ComboBox1")->currentIndex(), -1);
    QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), QString("none"));
    QCOMPARE(control<QComboBox>("ComboBox2")->currentIndex(), -1);
    QCOMPARE(control<QComboBox>("ComboBox2")->currentText(), QString("Unknown"));
    QCOMPARE(players()->count(), 0);
    // The qualified call picks the count() of the NameList base.
    QCOMPARE(nations()->NameList::count(), 0);
  }

  void showFillsFlaggedNationsAndEveryPlayerSorted() {
    form->show();
    QStringList nationNames;
    QList<int> nationNumbers;
    for (int row = 0; row < nations()->NameList::count(); ++row) {
      nationNames << nations()->text(row);
      nationNumbers << nations()->recordNumber(row);
    }
    // The order ignores letter case, so "brazil" comes before "England", and Ö sorts behind the
    // ASCII letters. The clubs 1, 3, 5 and 6 are left out.
    QCOMPARE(nationNames, (QStringList{"brazil", "England", "Scotland", "Wales", "Österreich"}));
    // A row keeps the team's number in the file, not its place in the list: row 0 is team 2. Save
    // needs this number, because the row changes with the sorting.
    QCOMPARE(nationNumbers, (QList<int>{2, 0, 7, 4, 8}));
    QStringList playerNames;
    QList<int> playerNumbers;
    for (int row = 0; row < players()->count(); ++row) {
      playerNames << players()->text(row);
      playerNumbers << players()->recordNumber(row);
    }
    // An empty first name leaves no leading space: player 3 is listed as "SMITHERS" and sorts
    // under S.
    QCOMPARE(playerNames, (QStringList{"ANN BROWN", "BO JONES", "JOE SMITH", "JOSé ÁVILA", "SMITHERS"}));
    QCOMPARE(playerNumbers, (QList<int>{2, 4, 0, 1, 3}));
    QVERIFY(recorder.errors.isEmpty());
  }

  void everyShowingRefillsTheListsAndNothingElse() {
    showAndSelect("JOE SMITH");
    load();
    // Both edits are made after the load and are not saved. The row selection is lost with the
    // refilled list, while the caps value has to survive the next showing.
    nations()->selectRow(1);
    spin("se_Caps")->setValue(77);
    form->hide();
    auto list = ::players();
    list.push_back({"Zed", "Last", fb::test::inRangePlayerBlock()});
    // The slot is rewritten while the form is hidden and openCount stays as it was, so the lists
    // must show the sixth player without the controls being reset.
    writeSlot(list);
    form->show();
    QCOMPARE(players()->count(), 6);
    QCOMPARE(players()->text(5), QString("ZED LAST"));
    QCOMPARE(players()->selectedRow(), -1);
    QCOMPARE(nations()->selectedRow(), -1);
    QCOMPARE(spin("se_Caps")->value(), 77);
  }

  void typingInThePlayerListFindsTheName() {
    form->show();
    players()->setFocus();
    // "jo" fits both JOE SMITH in row 2 and JOSé ÁVILA in row 3; the third key decides. The keys
    // must therefore add up to one prefix, and lower case has to match the upper-cased names.
    QTest::keyClicks(players(), "jos");
    QCOMPARE(players()->currentIndex().row(), 3);
    QCOMPARE(players()->text(players()->currentIndex().row()), QString("JOSé ÁVILA"));
  }

  void loadShowsTheStoredValues() {
    showAndSelect("JOE SMITH");
    load();
    QVERIFY(recorder.errors.isEmpty());
    QCOMPARE(nations()->currentText(), QString("Scotland"));
    QCOMPARE(nations()->selectedRecordNumber().value_or(0), std::uint16_t{7});
    // The birth and contract years are shown in full, from a byte that counts from 1900: 72
    // appears as 1972. The suspension year datesus3 shows its byte as it is, 96.
    const struct {
      const char* name;
      int value;
    } shown[] = {
        {"se_Caps", 12},      {"se_Goals", 4},      {"gebdat1", 17},  {"gebdat2", 5},    {"gebdat3", 1972},
        {"se_CurSkill", 140}, {"se_PotSkill", 180}, {"wages", 5000},  {"contrdat1", 30}, {"contrdat2", 6},
        {"contrdat3", 1999},  {"condition", 88},    {"periodout", 6}, {"dombans", 1},    {"datesus1", 12},
        {"datesus2", 11},     {"datesus3", 96},     {"eurbans", 2},   {"intbans", 3},    {"SpinEdit1", 10},
        {"SpinEdit25", 82},
    };
    for (const auto& s : shown) QCOMPARE(spin(s.name)->value(), s.value);
    // The ratings run 2, 0, 1 and round again, so neighbouring groups differ and a group bound to
    // the next one's bits would be noticed.
    const struct {
      const char* name;
      int rating;
    } ratings[] = {
        {"rg_gk", 2},  {"rg_swp", 0}, {"rg_def", 1},   {"rg_anch", 2}, {"rg_mid", 0},
        {"rg_sup", 1}, {"rg_att", 2}, {"rg_right", 0}, {"rg_left", 1}, {"rg_center", 2},
    };
    for (const auto& r : ratings) QCOMPARE(control<RadioGroup>(r.name)->itemIndex(), r.rating);
    // Starts at CheckBox2, since CheckBox1 is bound to no byte. With i counting from 0, CheckBox2,
    // 5, 8 and 11 are expected to be checked.
    for (int i = 0; i < 10; ++i)
      QCOMPARE(control<QCheckBox>(qPrintable("CheckBox" + QString::number(i + 2)))->isChecked(), i % 3 == 0);
    QCOMPARE(control<QComboBox>("ComboBox2")->currentIndex(), 2);
    QCOMPARE(control<QComboBox>("ComboBox2")->currentText(), QString("Transfer listed by request"));
    QCOMPARE(control<QComboBox>("ComboBox1")->currentIndex(), 21);
    QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), QString("a broken leg"));
  }

  void saveWritesExactlyTheChangedControls() {
    showAndSelect("JOE SMITH");
    load();
    const Bytes before = file();
    // Each bound control gets a value other than the loaded one, because an equal value would
    // leave its byte out of the list of changed offsets. New edits have to keep to this.
    nations()->choose(nations()->names().findName("Wales"));  // team 4
    spin("se_Caps")->setValue(13);                            // byte 10
    spin("gebdat3")->setValue(1980);                          // byte 25 = 80
    control<RadioGroup>("rg_right")->setItemIndex(2);         // byte 28 bits 6..7
    spin("SpinEdit13")->setValue(99);                         // byte 220
    control<QComboBox>("ComboBox1")->setCurrentIndex(0);      // byte 172
    spin("wages")->setValue(0x1234);                          // bytes 71, 72
    control<QCheckBox>("CheckBox3")->setChecked(true);        // byte 84
    control<QCheckBox>("CheckBox1")->setChecked(true);        // bound to no byte
    spin("datesus3")->setValue(97);                           // byte 184
    save();
    QVERIFY(recorder.errors.isEmpty());
    const Bytes after = file();
    // Nationality goes from 7 to 4, so byte 8 changes and its high byte 9 does not. Wages go from
    // 5000 (0x1388) to 0x1234, which changes both 71 and 72. CheckBox1 was ticked as well and adds
    // no offset.
    QCOMPARE(changed(before, after, 0), (std::vector<std::size_t>{8, 10, 25, 28, 71, 72, 84, 172, 184, 220}));
    const std::size_t p = slot_.positions[0];
    QCOMPARE(int(after[p + 8]), 4);
    QCOMPARE(int(after[p + 10]), 13);
    QCOMPARE(int(after[p + 25]), 80);
    // Four ratings share this byte, two bits each. Setting rg_right to 2 puts 10 in the top pair;
    // the other three pairs must come through as they were, so Save has to merge the rating into
    // the byte.
    QCOMPARE(int(after[p + 28]), 0b10'10'01'00);
    // Wages are stored low byte first.
    QCOMPARE(int(after[p + 71]), 0x34);
    QCOMPARE(int(after[p + 72]), 0x12);
    QCOMPARE(int(after[p + 84]), 1);
    QCOMPARE(int(after[p + 172]), 0);
    QCOMPARE(int(after[p + 184]), 97);
    QCOMPARE(int(after[p + 220]), 99);
  }

  void loadThenSaveWithNoChangeLeavesTheFile() {
    showAndSelect("JOSé ÁVILA");
    load();
    const Bytes before = file();
    save();
    // Loading and saving values that are within their ranges must give back the same bytes,
    // including those bound to no control.
    QCOMPARE(file(), before);
  }

  // Teams 0 and 2 are nations both called England (letter case aside), team 1
  // a club called England too. Load selects the entry that carries the stored
  // number (none for the club), so Save with no change writes the same bytes.
  // The game saved player 0 with a longer name since the index was built:
  // every later player now starts three bytes on from where it is indexed.
  void loadThroughAnIndexTheFileNoLongerFitsShowsTheMessageAndFillsNothing() {
    showAndSelect("BO JONES");
    Bytes rewritten = file();
    // Byte 2 is the low byte of the first name's length and the name starts at byte 4. "Joe" has
    // length 3, so the length becomes 6 and the three letters go in at byte 7. The indexes are not
    // rebuilt, so BO JONES is still looked up at his old start.
    const std::size_t nameLength = rewritten[2];
    rewritten[2] = static_cast<std::uint8_t>(nameLength + 3);
    rewritten.insert(rewritten.begin() + static_cast<std::ptrdiff_t>(4 + nameLength), {'x', 'y', 'z'});
    fb::test::writeFile(slot_.playerData, rewritten);
    load();
    QCOMPARE(recorder.messages, QStringList{"The savegame has changed since it was opened; open it again."});
    QVERIFY(recorder.errors.isEmpty());
    // The controls still have the values they were built with, so the load was given up before it
    // filled anything.
    QCOMPARE(spin("se_Caps")->value(), 0);
    QCOMPARE(spin("SpinEdit1")->value(), 1);
    QCOMPARE(nations()->selectedRow(), -1);
    save();
    // The failed load is remembered: Save refuses instead of writing the untouched controls over
    // the selected player.
    QCOMPARE(recorder.messages.last(), QString("This player could not be loaded, so it is not saved. Load it again."));
    QCOMPARE(file(), rewritten);
  }

  // Caps 12 loaded; another program sets 201; Save asks, and writes only on Yes.
  void saveOverAChangeSinceTheLoadAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the other program's change") << false;
    QTest::newRow("Yes writes the shown caps back") << true;
  }
  void saveOverAChangeSinceTheLoadAsksFirst() {
    QFETCH(bool, yes);
    showAndSelect("JOE SMITH");
    load();
    Bytes changedOutside = file();
    slot_.set(changedOutside, 0, fb::player::caps, 201);
    fb::test::writeFile(slot_.playerData, changedOutside);
    // The answer has to be set before save(), because the question is asked and answered inside
    // that call.
    recorder.answer = yes;
    save();
    QCOMPARE(
        recorder.questions,
        QStringList{"This player has been changed by another program since it was loaded. Save over that change?"});
    QVERIFY(recorder.errors.isEmpty());
    if (!yes) {
      QCOMPARE(file(), changedOutside);
      return;
    }
    // Answering Yes writes the controls, not an old copy of the record. The other controls match
    // the file already, so caps is the one byte that differs, back from 201 to 12.
    QCOMPARE(changed(changedOutside, file(), 0), (std::vector<std::size_t>{fb::player::caps.offset}));
    QCOMPARE(int(file()[slot_.positions[0] + fb::player::caps.offset]), 12);
    // The file now holds what the window shows: the next Save asks nothing.
    save();
    // The count stays at 1 because a save makes the written record the new state to compare
    // against.
    QCOMPARE(recorder.questions.size(), 1);
  }

  void twoTeamsWithOneName_data() {
    QTest::addColumn<int>("nationality");
    // The team number the nation box should select, or -1 for no selection.
    QTest::addColumn<int>("selected");
    QTest::newRow("the second of two nations") << 2 << 2;
    QTest::newRow("a club named like a nation") << 1 << -1;
  }

  void twoTeamsWithOneName() {
    QFETCH(int, nationality);
    QFETCH(int, selected);
    auto list = ::players();
    list[0].block[fb::player::nationality.offset] = static_cast<std::uint8_t>(nationality);
    writeSlot(list, {{"England", true}, {"England", false}, {"ENGLAND", true}, {"Wales", true}});
    showAndSelect("JOE SMITH");
    load();
    QVERIFY(recorder.errors.isEmpty());
    // The record number is read only when a row is selected; without one there is no number to
    // dereference. Comparing numbers rather than names is what tells team 2 from team 0.
    QCOMPARE(nations()->selectedRow() < 0 ? -1 : int(*nations()->selectedRecordNumber()), selected);
    const Bytes before = file();
    save();
    QCOMPARE(changed(before, file(), 0), std::vector<std::size_t>{});
  }

  // Stored values outside a control's range show clamped, and the next Save
  // writes what is shown; a list value outside the list leaves its byte.
  void loadClampsAndSaveWritesTheClampedValues() {
    auto list = ::players();
    Bytes& block = list[0].block;
    // Not each value here is out of range for its control: suspensionDay 0 is allowed, and
    // birthYear 255 shows as 2155, below the limit of 2500. These two must come back unchanged.
    const struct {
      fb::Field field;
      std::uint8_t stored;
    } odd[] = {
        {fb::player::skillField(4), 0}, {fb::player::skillField(7), 101}, {fb::player::condition, 0},
        {fb::player::birthDay, 0},      {fb::player::birthMonth, 13},     {fb::player::contractDay, 40},
        {fb::player::suspensionDay, 0}, {fb::player::domesticBans, 250},  {fb::player::transferStatus, 6},
        {fb::player::injury, 78},       {fb::player::birthYear, 255},     {fb::player::winBonus, 2},
    };
    for (const auto& o : odd) block[o.field.offset] = o.stored;
    block[fb::player::wages.offset] = 0;
    block[fb::player::wages.offset + 1] = 0;
    writeSlot(list);
    showAndSelect("JOE SMITH");
    load();
    QCOMPARE(spin("SpinEdit5")->value(), 1);
    QCOMPARE(spin("SpinEdit8")->value(), 100);
    QCOMPARE(spin("condition")->value(), 1);
    QCOMPARE(spin("gebdat1")->value(), 1);
    QCOMPARE(spin("gebdat2")->value(), 12);
    QCOMPARE(spin("contrdat1")->value(), 31);
    QCOMPARE(spin("datesus1")->value(), 0);
    QCOMPARE(spin("dombans")->value(), 99);
    QCOMPARE(spin("wages")->value(), 1);
    QCOMPARE(spin("gebdat3")->value(), 2155);
    // The stored 2 counts as unchecked, so the next Save turns byte 83 into 0.
    QVERIFY(!control<QCheckBox>("CheckBox2")->isChecked());
    // A number past the end of the list clears both selection and text, unlike the "Unknown" of a
    // fresh window.
    QCOMPARE(control<QComboBox>("ComboBox2")->currentIndex(), -1);
    QCOMPARE(control<QComboBox>("ComboBox2")->currentText(), QString());
    QCOMPARE(control<QComboBox>("ComboBox1")->currentIndex(), -1);
    QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), QString());

    const Bytes before = file();
    save();
    const Bytes after = file();
    const std::size_t p = slot_.positions[0];
    // The clamped values are written back, such as 13 to 12 for the month at 24 and 101 to 100 for
    // the skill at 215. Missing from the list are the transfer status and the injury, which have
    // no selection to write, and byte 72, since wages of 1 leave the high byte 0.
    QCOMPARE(changed(before, after, 0), (std::vector<std::size_t>{23, 24, 71, 79, 83, 168, 181, 212, 215}));
    QCOMPARE(int(after[p + 23]), 1);
    QCOMPARE(int(after[p + 24]), 12);
    QCOMPARE(int(after[p + 71]), 1);
    QCOMPARE(int(after[p + 79]), 31);
    QCOMPARE(int(after[p + 83]), 0);
    QCOMPARE(int(after[p + 168]), 1);
    QCOMPARE(int(after[p + 181]), 99);
    QCOMPARE(int(after[p + 212]), 1);
    QCOMPARE(int(after[p + 215]), 100);
  }

  void yearsAndPeriodOutBeyondTheirBytesStoreTheNearest() {
    showAndSelect("JOE SMITH");
    load();
    // Years are stored less 1900 and held to 0..255: 2500 would be 600 and becomes 255, 12 would
    // be negative and becomes 0. The period of 1000 is cut to 255 in the same way.
    spin("gebdat3")->setValue(2500);
    spin("contrdat3")->setValue(12);
    spin("periodout")->setValue(1000);
    const Bytes before = file();
    save();
    const Bytes after = file();
    QCOMPARE(changed(before, after, 0), (std::vector<std::size_t>{25, 81, 174}));
    const std::size_t p = slot_.positions[0];
    QCOMPARE(int(after[p + 25]), 255);
    QCOMPARE(int(after[p + 81]), 0);
    QCOMPARE(int(after[p + 174]), 255);
  }

  void typedValuesAreClampedWhenTheFieldIsLeft() {
    form->show();
    form->activateWindow();
    // Focus changes reach the boxes only while the window is active, and the clamping below hangs
    // on a focus change.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // se_Caps is on the first page, which is hidden when the window opens; a hidden box can't take
    // the focus.
    control<QTabWidget>("TabbedNotebook1")->setCurrentIndex(0);
    auto* caps = spin("se_Caps");
    caps->setFocus();
    caps->selectAll();
    QTest::keyClicks(caps, "300");
    // The text may go past the maximum while it is being typed; it is corrected to 255 when the
    // focus moves on.
    QCOMPARE(caps->text(), QString("300"));
    spin("se_Goals")->setFocus();
    QCOMPARE(caps->text(), QString("255"));
    QCOMPARE(caps->value(), 255);
  }

  void typedTextInAListBoxLeavesItsByte() {
    showAndSelect("JOE SMITH");
    load();
    auto* injuries = control<QComboBox>("ComboBox1");
    injuries->setFocus();
    injuries->lineEdit()->selectAll();
    QTest::keyClicks(injuries->lineEdit(), "sore");
    // The load had selected entry 21. Typing a text that is no entry drops the selection, and with
    // no index Save has nothing to store for the injury.
    QCOMPARE(injuries->currentIndex(), -1);
    QCOMPARE(injuries->currentText(), QString("sore"));
    const Bytes before = file();
    save();
    QCOMPARE(file(), before);
  }

  void saveWithoutLoadCopiesTheShownValuesOntoTheSelectedPlayer() {
    showAndSelect("JOE SMITH");
    load();
    // Selecting another name does not load it, so the controls still hold Joe Smith's values when
    // Save writes to Bo Jones.
    QVERIFY(players()->selectName("BO JONES"));
    spin("SpinEdit1")->setValue(64);
    const Bytes before = file();
    save();
    // Both players were written with the same block, so copying all the values over shows up as
    // just the edited skill.
    QCOMPARE(changed(before, file(), 4), (std::vector<std::size_t>{208}));
    QCOMPARE(int(file()[slot_.positions[4] + 208]), 64);
  }

  void theWindowSaysWhoseValuesItShows() {
    form->show();
    QCOMPARE(control<QLabel>("lbl_shown")->text(), QString("No player loaded"));
    QVERIFY(players()->selectName("JOE SMITH"));
    load();
    const QString shown = control<QLabel>("lbl_shown")->text();
    // The start of the text is fixed here; what follows "savegame " is left open.
    QVERIFY2(shown.startsWith("Shown: JOE SMITH\nsavegame "), qPrintable(shown));
    // Reshown on the same savegame, the values and the line stay for "Save without Load".
    form->hide();
    form->show();
    QCOMPARE(control<QLabel>("lbl_shown")->text(), shown);
  }

  void anotherOpenClearsTheValuesOfTheLastSavegame() {
    showAndSelect("JOE SMITH");
    load();
    // Makes sure the load moved at least one value off its initial state; otherwise the checks
    // after the new opening could pass without anything being cleared.
    QVERIFY(spin("se_Caps")->value() != 0 || spin("SpinEdit1")->value() != 1);
    form->hide();
    // The form tells a new savegame by this counter, not by the paths, which stay the same here.
    ++fb::savegameContext().openCount;  // File > Open savegame, Ok
    form->show();
    QCOMPARE(spin("se_Caps")->value(), 0);
    QCOMPARE(spin("SpinEdit1")->value(), 1);
    // The reset goes back to the initial values, not to the minimums: datesus1 allows 0 but starts
    // at 1.
    QCOMPARE(spin("datesus1")->value(), 1);
    QCOMPARE(spin("wages")->value(), 1);
    QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), QString("none"));
    QCOMPARE(control<QLabel>("lbl_shown")->text(), QString("No player loaded"));
  }

  void withoutASelectedPlayerLoadAndSaveDoNothing() {
    form->show();
    players()->selectRow(-1);
    spin("se_Caps")->setValue(99);
    const Bytes before = file();
    load();
    save();
    // The 99 would have been replaced had load() read any player. With no selection both buttons
    // return without a message, unlike a save after a failed load.
    QCOMPARE(spin("se_Caps")->value(), 99);
    QCOMPARE(file(), before);
    QVERIFY(recorder.errors.isEmpty());
    QVERIFY(recorder.messages.isEmpty());
  }

  // A club is no nationality in the list: Load selects nothing, and Save
  // then leaves the nationality's bytes as they are.
  void aNationalityNotInTheListLeavesNoSelectionAndItsBytes() {
    auto list = ::players();
    list[0].block[fb::player::nationality.offset] = 1;  // Rovers, a club
    writeSlot(list);
    // Another player is loaded first so that a nation is selected. The later -1 then shows that
    // loading the club's number clears the old selection.
    showAndSelect("JOSé ÁVILA");
    load();
    QCOMPARE(nations()->currentText(), QString("brazil"));
    QVERIFY(players()->selectName("JOE SMITH"));
    load();
    QVERIFY(recorder.errors.isEmpty());
    QCOMPARE(nations()->selectedRow(), -1);
    const Bytes before = file();
    spin("se_Goals")->setValue(5);
    save();
    // Goals go from 4 to 5 at byte 14. The nationality's bytes 8 and 9 are not in the list, so a
    // missing selection is not stored as some default team.
    QCOMPARE(changed(before, file(), 0), (std::vector<std::size_t>{14}));
  }

  void aNationalityPastTheTeamIndexStopsLoadAndChangesNoControl() {
    auto list = ::players();
    list[4].block[fb::player::nationality.offset] = 9;  // one past the last of the nine teams
    // Caps of 200 differ from the 12 shown for the player loaded before, so a load that filled
    // some controls before failing would be seen.
    list[4].block[fb::player::caps.offset] = 200;
    writeSlot(list);
    showAndSelect("JOSé ÁVILA");
    load();
    QVERIFY(players()->selectName("BO JONES"));
    const Bytes before = file();
    load();
    // The team lookup has to fail before the first control is set; the checks that follow find the
    // earlier player's nation, caps and skill unchanged.
    QCOMPARE(recorder.errors, QStringList{"Read beyond end of file"});
    QCOMPARE(nations()->currentText(), QString("brazil"));
    QCOMPARE(spin("se_Caps")->value(), 12);
    QCOMPARE(spin("SpinEdit1")->value(), 50);
    QCOMPARE(file(), before);
    // The controls still show the other player: Save must not write them here.
    save();
    QCOMPARE(recorder.messages, QStringList{"This player could not be loaded, so it is not saved. Load it again."});
    QCOMPARE(file(), before);
  }

  void aMissingFileShowsFileNotFound() {
    showAndSelect("JOE SMITH");
    // Removed after the showing, because the list comes from the index and the player must be
    // selectable.
    std::filesystem::remove(slot_.playerData);
    load();
    save();
    // One error from two clicks: the load reports the missing file, while the save is refused with
    // a message before it gets to the file.
    QCOMPARE(recorder.errors, QStringList{"File not found"});
    QCOMPARE(recorder.messages, QStringList{"This player could not be loaded, so it is not saved. Load it again."});
    QCOMPARE(spin("se_Caps")->value(), 0);
  }

  void aMissingIndexFailsTheShowing() {
    std::filesystem::remove(slot_.playerIndex);
    form->show();
    QCOMPARE(recorder.errors, QStringList{"File not found"});
    // Nations are filled before players, so the missing player index leaves the five nations in
    // place and the player list empty.
    QCOMPARE(nations()->NameList::count(), 5);
    QCOMPARE(players()->count(), 0);
  }

  // With FIELDBOOK_SCREENSHOT_DIR=DIR: the four pages with a player of a sample
  // slot loaded, as PNGs, for looking at the window.
  void screenshots() {
    const QString out = fb::test::screenshotDirectory();
    if (out.isEmpty()) QSKIP(fb::test::noScreenshotDirectory);
    fb::sample::SampleOptions options;
    // This replaces the small slot in the same directory; slot_ still describes the old files, so
    // file() and changed() are of no use in this test.
    fb::sample::writeSampleSavegame(dir_->path().string(), options);
    const auto files = fb::savegameFiles(dir_->path().string(), options.slot);
    fb::NoProgress none;
    // Both indexes must be built before the form is shown, since the showing reads the lists from
    // them.
    fb::buildPlayerIndex(files.playerDataPath, files.playerIndexPath, none);
    fb::buildTeamIndex(files.teamDataPath, files.teamIndexPath, options.release, none);
    fb::savegameContext().setFiles(files);
    form->show();
    players()->selectRow(players()->NameList::count() / 3);
    load();
    QVERIFY(recorder.errors.isEmpty());
    auto* notebook = control<QTabWidget>("TabbedNotebook1");
    for (int page = 0; page < notebook->count(); ++page) {
      notebook->setCurrentIndex(page);
      // Runs the event loop briefly so the newly chosen page is laid out and painted before it is
      // grabbed.
      QTest::qWait(50);
      QVERIFY(form->grab().save(out + "/player-editor-" + QString::number(page + 1) + ".png"));
    }
  }
};

FIELDBOOK_GUI_TEST_MAIN(PlayerEditorTest)
#include "tst_playereditor.moc"
