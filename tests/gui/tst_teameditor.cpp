// The team editor driven through its controls: choosing a team loads it,
// "Save" writes exactly the fields of the window, and nothing else.

#include "savegame/SavegameContext.h"
#include "savegame/WriteRefused.h"
#include "windows/TTeamEditForm.h"
#include "gui/support/GuiTest.h"
#include "gui/support/WindowTest.h"
#include "platform/Controls.h"
#include "platform/Messages.h"
#include "platform/NameList.h"
#include "platform/SpinEdit.h"
#include "savegame/IndexFiles.h"
#include "savegame/Progress.h"
#include "savegame/TeamLayout.h"
#include "support/ByteBuilder.h"
#include "support/TeamFixture.h"
#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

using fb::platform::ColorShape;
using fb::platform::SpinEdit;
using fb::test::Bytes;
using fb::test::TeamFile;

// Lets fb::Release be a column type of the test data tables and be read back with QFETCH.
Q_DECLARE_METATYPE(fb::Release)

namespace {

/// A slot with a few teams whose names are out of alphabetical order, and its
/// team index, opened as the current savegame.
struct Savegame {
  // Declared first because the two path initialisers below call dir.file(), and members are
  // constructed in the order of their declaration.
  fb::test::TempDir dir;
  // The file as it was first written. It doesn't follow later changes on disk, so tests use it as
  // the base of their expected bytes.
  TeamFile teams;
  std::string dataPath = dir.file("tmdata3.svg");
  std::string indexPath = dir.file("tmdata.idx");

  // The names are in file order, so "Zebra Town" is record 0, "athletic" 1, "Mid City" 2 and
  // "Borough" 3. Tests pass these numbers to set() but choose teams by name.
  Savegame(fb::Release release, const std::function<void(TeamFile&)>& prepare = {})
      : teams(fb::test::buildTeamFile(release, {"Zebra Town", "athletic", "Mid City", "Borough"})) {
    // Runs before anything is written, so the file, the index and the copy in teams start out in
    // agreement.
    if (prepare) prepare(teams);
    fb::test::writeFile(dataPath, teams.bytes);
    fb::NoProgress progress;
    // The index describes the file as of now. Tests that rewrite the file later do not rebuild it,
    // which is how they get an index that no longer fits.
    fb::buildTeamIndex(dataPath, indexPath, release, progress);
    auto& context = fb::savegameContext();
    context.teamDataPath = dataPath;
    context.teamIndexPath = indexPath;
    context.version = std::string(fb::releaseText(release));
    context.savegameOpened = true;
    context.indexesBuilt = true;
  }
  // Reads from disk on each call, so the result shows what a save has really written.
  Bytes file() const { return fb::test::readFile(dataPath); }
};

/// Stored values every control can show as they are.
void storeInRangeValues(TeamFile& teams, std::size_t t) {
  namespace team = fb::team;
  // The values lie within the ranges and lists of their controls, so a load followed by a save has
  // nothing to limit and must give the same bytes.
  teams.set(t, team::homeColor1, 2);
  teams.set(t, team::homeColor2, 8);
  teams.set(t, team::awayColor1, 45);
  teams.set(t, team::awayColor2, 1);
  teams.set(t, team::popularity, 17);
  teams.set(t, team::flexibility, 3);
  teams.set(t, team::formation, 9);
  teams.set(t, team::style, 1);
  // The upper limit of se_std, so the largest capacity has to survive a load and a save as well.
  teams.set(t, team::stadiumCapacity, 16000000);
  teams.set(t, team::seaters, 20000);
  teams.set(t, team::supporters, 200);
  teams.set(t, team::startingBalance, 1000);
  // The incomes add up to 600 and the one expenditure is 50, giving a profit of 550. With the
  // starting balance of 1000 the balance is 1550, the figures the calculation tests expect.
  const std::int64_t incomes[] = {100, 200, 300, 0, 0};
  for (std::size_t i = 0; i < 5; ++i) teams.set(t, team::incomeFields[i], incomes[i]);
  for (std::size_t i = 0; i < 4; ++i) teams.set(t, team::expenditureFields[i], i == 0 ? 50 : 0);
}

}  // namespace

// Each test gets a new editor window and, in most cases, a Savegame whose files and context have
// to exist before the window is shown, since showing it fills the team list. Choosing a row loads
// that team into the controls, and Button1 saves them. Results are checked by comparing the
// complete file with an expected copy, and through the recorder, which keeps errors, messages and
// questions apart and answers the questions. Several tests change the file behind the editor's
// back between the load and the save.
class TeamEditorTest : public QObject, fb::test::WindowFixture<TTeamEditForm> {
  Q_OBJECT
  SpinEdit* spin(const char* name) const { return control<SpinEdit>(name); }
  fb::platform::NameComboBox* teamList() const { return control<fb::platform::NameComboBox>("ComboBox1"); }
  ColorShape* swatch(const char* name) const { return control<ColorShape>(name); }
  // The swatch keeps its colour code in the property "tag", apart from the colour it paints. A
  // missing property would also read as 0.
  int code(const char* swatchName) const { return swatch(swatchName)->property("tag").toInt(); }

  /// Shows the window (FormShow) and chooses the team called @p name.
  void choose(const QString& name) {
    // Shown first because the list is empty until then and the name could not be found.
    form->show();
    const int row = teamList()->names().findName(name);
    // A failure here returns from this helper alone; the calling test carries on with no team
    // chosen.
    QVERIFY(row >= 0);
    // Setting the row from code starts the load, just as a choice made by the user does.
    teamList()->setCurrentIndex(row);
  }
  void clickSave() { control<QPushButton>("Button1")->click(); }

private slots:
  void init() { createWindow(); }
  void cleanup() { destroyWindow(); }

  void windowHasTheGivenCaptionPagesHintsAndRanges() {
    QCOMPARE(form->windowTitle(), QString("UBRA TeamEditor"));
    QCOMPARE(form->size(), QSize(560, 375));
    QCOMPARE(control<QLabel>("lbl_title")->text(), QString("TeamEditor"));
    QCOMPARE(control<QPushButton>("Button1")->text(), QString("Save"));
    auto* pages = control<QTabWidget>("tnb_team");
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->tabText(0), QString("General"));
    QCOMPARE(pages->tabText(1), QString("Financial"));
    QCOMPARE(pages->tabText(2), QString("Shirts"));
    QCOMPARE(spin("se_pop")->toolTip(), QString("Popularity means : how gladly a player will come to your club !"));
    QCOMPARE(spin("se_flex")->toolTip(),
             QString("Flexibility means : how good will your team respond when you change your system etc."));
    QCOMPARE(spin("se_sup")->toolTip(),
             QString("Number for supporters of your club, 10 = low 200 means : stadium has no seats left !"));

    struct Range {
      const char* name;
      int min, max;
    };
    // A pair of zeros means no limit rather than a fixed zero: other tests set these money fields
    // to values such as -256 and 2147483647.
    const Range ranges[] = {{"se_pop", 1, 20},       {"se_flex", 1, 20},  {"se_sup", 1, 255},  {"se_std", 0, 16000000},
                            {"se_sit", 0, 16000000}, {"se_money1", 0, 0}, {"se_incom1", 0, 0}, {"se_incom5", 0, 0},
                            {"se_expend1", 0, 0},    {"se_expend4", 0, 0}};
    for (const auto& r : ranges) {
      QCOMPARE(spin(r.name)->minValue(), r.min);
      QCOMPARE(spin(r.name)->maxValue(), r.max);
    }
    auto* formation = control<QComboBox>("cbx_form");
    QVERIFY(formation->isEditable());
    // The entries are numbered 0 to 16 and the stored formation is that number, so 17 is the first
    // value without an entry.
    QCOMPARE(formation->count(), 17);
    QCOMPARE(formation->itemText(0), QString("Ultra Defensive"));
    QCOMPARE(formation->itemText(16), QString("All out Attack"));
    auto* style = control<QComboBox>("cbx_style");
    QCOMPARE(style->count(), 3);
    QCOMPARE(style->itemText(2), QString("Long ball"));
    for (const char* result : {"eb_profit", "eb_balance"}) {
      const auto* box = control<QLineEdit>(result);
      QVERIFY(!box->isEnabled());
      QVERIFY(box->isReadOnly());
      // Readable all the same: the text in the colour of enabled text.
      QCOMPARE(box->palette().color(QPalette::Disabled, QPalette::Text),
               box->palette().color(QPalette::Active, QPalette::Text));
    }
    QVERIFY(control<QToolButton>("sb_equal"));
  }

  void showingListsEveryTeamSortedWithoutSelection() {
    Savegame savegame(fb::Release::v200);
    // Leaves the last page in front, so that finding page 0 after the showing proves the window
    // went back to it.
    control<QTabWidget>("tnb_team")->setCurrentIndex(2);
    form->show();
    // Shows the window a second time: the list must be filled anew, not added to, so the count
    // stays at 4.
    form->hide();
    form->show();
    QCOMPARE(control<QTabWidget>("tnb_team")->currentIndex(), 0);
    auto* list = teamList();
    QCOMPARE(list->names().count(), 4);
    QStringList shown;
    for (int row = 0; row < list->names().count(); ++row) shown << list->text(row);
    // Sorted without regard to case. By character code the capital B of "Borough" would come
    // before the small a of "athletic".
    QCOMPARE(shown, (QStringList{"athletic", "Borough", "Mid City", "Zebra Town"}));
    // The row is the place in the sorted list and the record number the place in the file:
    // "athletic" is in row 0 but is record 1.
    QCOMPARE(list->recordNumber(0), std::uint16_t{1});
    QCOMPARE(list->selectedRow(), -1);
    QVERIFY(recorder.errors.isEmpty());
  }

  void choosingATeamLoadsItsFieldsAndCalculates() {
    Savegame savegame(fb::Release::Italian, [](TeamFile& teams) { storeInRangeValues(teams, 2); });
    choose("Mid City");
    QVERIFY(recorder.errors.isEmpty());
    QCOMPARE(spin("se_pop")->value(), 17);
    QCOMPARE(spin("se_flex")->value(), 3);
    QCOMPARE(spin("se_sup")->value(), 200);
    QCOMPARE(spin("se_std")->value(), 16000000);
    QCOMPARE(spin("se_sit")->value(), 20000);
    // Formation 9 and style 1 are positions in their lists, counted from 0.
    QCOMPARE(control<QComboBox>("cbx_form")->currentText(), QString("Christmas Tree"));
    QCOMPARE(control<QComboBox>("cbx_style")->currentText(), QString("Direct"));
    QCOMPARE(spin("se_money1")->value(), 1000);
    QCOMPARE(spin("se_incom3")->value(), 300);
    // Expenditure is stored as a positive amount and shown negated: 50 in the file appears as -50.
    QCOMPARE(spin("se_expend1")->value(), -50);
    // 100 + 200 + 300 - 50 = 550, and with the starting balance of 1000 the balance is 1550.
    QCOMPARE(control<QLineEdit>("eb_profit")->text(), QString("550"));
    QCOMPARE(control<QLineEdit>("eb_balance")->text(), QString("1550"));
    QCOMPARE(code("ShapeH1"), 2);
    QCOMPARE(code("ShapeO1"), 45);
    // Pairs the stored codes with their colours: 2 is white, 8 red, 45 teal and 1 black.
    QCOMPARE(swatch("ShapeH1")->brushColor(), QColor(255, 255, 255));
    QCOMPARE(swatch("ShapeH2")->brushColor(), QColor(255, 0, 0));
    QCOMPARE(swatch("ShapeO1")->brushColor(), QColor(0, 144, 144));
    QCOMPARE(swatch("ShapeO2")->brushColor(), QColor(0, 0, 0));

    // Copies the stadium capacity into the seats, so 20000 becomes 16000000.
    control<QToolButton>("sb_equal")->click();
    QCOMPARE(spin("se_sit")->value(), 16000000);
  }

  void saveAfterTheGameRewroteItsFileWritesNothing() {
    Savegame savegame(fb::Release::v200);
    choose("athletic");
    // The game rewrites its file meanwhile: the first team's name one letter
    // longer, so every later team starts a byte further on than indexed.
    Bytes rewritten = savegame.teams.bytes;
    const std::size_t nameLength = rewritten[2];
    rewritten[2] = static_cast<std::uint8_t>(nameLength + 1);
    // The length byte and the inserted letter have to change together; with just one of them
    // changed, what follows the name would be read one byte off.
    rewritten.insert(rewritten.begin() + static_cast<std::ptrdiff_t>(4 + nameLength), 'x');
    fb::test::writeFile(savegame.dataPath, rewritten);
    // Gives the save a real change to write, so an untouched file can't be explained by equal
    // values.
    spin("se_pop")->setValue(5);
    clickSave();
    // Reported as a message, not as an error, and without asking whether to save over the change.
    QCOMPARE(recorder.messages, QStringList{QString(fb::savegameChangedMessage)});
    QVERIFY(recorder.errors.isEmpty());
    QCOMPARE(savegame.file(), rewritten);
  }

  // The game rewrote its file since the index was built (the first name one
  // letter longer): choosing a later team shows the message and no values.
  void loadThroughAnIndexTheFileNoLongerFitsShowsTheMessageAndFillsNothing() {
    Savegame savegame(fb::Release::v200, [](TeamFile& teams) { storeInRangeValues(teams, 3); });
    // The window is shown while file and index still agree, so the list is filled before the
    // rewrite makes the index outdated.
    form->show();
    TeamFile rewritten = savegame.teams;
    const std::size_t nameLength = rewritten.bytes[2];
    rewritten.bytes[2] = static_cast<std::uint8_t>(nameLength + 1);
    rewritten.bytes.insert(rewritten.bytes.begin() + static_cast<std::ptrdiff_t>(4 + nameLength), 'x');
    fb::test::writeFile(savegame.dataPath, rewritten.bytes);
    teamList()->setCurrentIndex(teamList()->names().findName("Borough"));
    QCOMPARE(recorder.messages, QStringList{"The savegame has changed since it was opened; open it again."});
    QVERIFY(recorder.errors.isEmpty());
    // Values of a window that has loaded nothing: the lower limits of the two controls. The team's
    // own popularity is 17 and its capacity 16000000, so a load that filled anything would show.
    QCOMPARE(spin("se_pop")->value(), 1);
    QCOMPARE(spin("se_std")->value(), 0);
    clickSave();
    // The first message came from the load, the second from this save, which refuses because no
    // team was loaded.
    QCOMPARE(recorder.messages.size(), 2);  // "could not be loaded", nothing written
    QCOMPARE(savegame.file(), rewritten.bytes);
  }

  // Popularity 17 loaded; another program stores 4; Save asks, writes only on Yes.
  void saveOverAChangeSinceTheLoadAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the other program's change") << false;
    QTest::newRow("Yes writes the shown popularity back") << true;
  }
  void saveOverAChangeSinceTheLoadAsksFirst() {
    QFETCH(bool, yes);
    Savegame savegame(fb::Release::v156, [](TeamFile& teams) { storeInRangeValues(teams, 3); });
    choose("Borough");
    // A copy, so savegame.teams keeps the bytes from before the outside change and can serve as
    // the expected result for Yes.
    TeamFile changedOutside = savegame.teams;
    changedOutside.set(3, fb::team::popularity, 4);
    fb::test::writeFile(savegame.dataPath, changedOutside.bytes);
    // Set before the click, because the question is asked and answered while the save is running.
    recorder.answer = yes;
    clickSave();
    QCOMPARE(recorder.questions,
             QStringList{"This team has been changed by another program since it was loaded. Save over that change?"});
    QVERIFY(recorder.errors.isEmpty());
    if (!yes) {
      QCOMPARE(savegame.file(), changedOutside.bytes);
      return;
    }
    QVERIFY_SAME_BYTES(savegame.teams.bytes, savegame.file());  // only popularity went back to 17
    // The file now holds what the editor wrote, so a second save finds no outside change and the
    // count of questions stays at 1.
    clickSave();
    QCOMPARE(recorder.questions.size(), 1);
  }

  void saveRightAfterLoadKeepsTheFile_data() {
    QTest::addColumn<fb::Release>("release");
    QTest::newRow("v1.56") << fb::Release::v156;
    QTest::newRow("v2.00") << fb::Release::v200;
    QTest::newRow("Italian") << fb::Release::Italian;
  }
  void saveRightAfterLoadKeepsTheFile() {
    QFETCH(fb::Release, release);
    // Record 1 is "athletic", the team chosen next. Its values fit the controls, so any byte that
    // differs afterwards comes from the save itself.
    Savegame savegame(release, [](TeamFile& teams) { storeInRangeValues(teams, 1); });
    choose("athletic");
    clickSave();
    QVERIFY(recorder.errors.isEmpty());
    QVERIFY(recorder.messages.isEmpty());
    QVERIFY_SAME_BYTES(savegame.file(), savegame.teams.bytes);
  }

  void sampleTeamsSaveBackUnchanged_data() { saveRightAfterLoadKeepsTheFile_data(); }
  void sampleTeamsSaveBackUnchanged() {
    QFETCH(fb::Release, release);
    fb::test::TempDir dir;
    fb::sample::SampleOptions options;
    options.release = release;
    // Must be the same slot number that savegameFiles is given below, or the paths would not lead
    // to the files written here.
    options.slot = 4;
    options.players = 300;
    options.teams = 40;
    options.managers = 40;
    fb::sample::writeSampleSavegame(dir.path().string(), options);
    const fb::SavegameFiles files = fb::savegameFiles(fb::withTrailingBackslash(dir.path().string()), 4);
    fb::NoProgress progress;
    // The team index alone is built, after the sample files exist and before the window is shown
    // and reads it.
    fb::buildTeamIndex(files.teamDataPath, files.teamIndexPath, release, progress);
    auto& context = fb::savegameContext();
    context.setFiles(files);
    context.version = std::string(fb::releaseText(release));
    const Bytes before = fb::test::readFile(files.teamDataPath);

    form->show();
    QCOMPARE(teamList()->names().count(), 40);
    // Showing leaves no row selected, so choosing row 0 also counts as a change and loads its
    // team. The file is compared once after the loop, which is enough: a byte changed by any of
    // the 40 saves would normally still differ.
    for (int row = 0; row < teamList()->names().count(); ++row) {
      teamList()->setCurrentIndex(row);
      clickSave();
    }
    QVERIFY(recorder.errors.isEmpty());
    QVERIFY_SAME_BYTES(before, fb::test::readFile(files.teamDataPath));
  }

  void saveWritesTheChangedControlsAndNothingElse() {
    Savegame savegame(fb::Release::v200, [](TeamFile& teams) { storeInRangeValues(teams, 3); });
    choose("Borough");
    spin("se_pop")->setValue(20);
    spin("se_sup")->setValue(126);
    spin("se_std")->setValue(54321);
    // Clicked after the capacity was changed, so the seats take the new 54321 and not the loaded
    // 16000000.
    control<QToolButton>("sb_equal")->click();
    QCOMPARE(spin("se_sit")->value(), 54321);
    control<QComboBox>("cbx_form")->setEditText("All out Attack");  // typed as the entry reads
    // The expected bytes below leave the style alone: text that matches no entry has no number to
    // store.
    control<QComboBox>("cbx_style")->setEditText("Tiki-taka");      // typed, no entry: byte stays
    spin("se_money1")->setValue(-256);
    spin("se_incom5")->setValue(77);
    spin("se_expend2")->setValue(1000);
    control<QTabWidget>("tnb_team")->setCurrentIndex(2);
    // A step follows the colour table and does not simply add or subtract one; from 45 the left
    // button goes round to 1, and from 1 the right button goes back to 45.
    QTest::mouseClick(swatch("ShapeH1"), Qt::LeftButton);   // 2 → 6
    QTest::mouseClick(swatch("ShapeH2"), Qt::RightButton);  // 8 → 7
    QTest::mouseClick(swatch("ShapeO1"), Qt::LeftButton);   // 45 → 1
    QTest::mouseClick(swatch("ShapeO2"), Qt::RightButton);  // 1 → 45
    QCOMPARE(code("ShapeH1"), 6);
    QCOMPARE(swatch("ShapeH1")->brushColor(), QColor(255, 128, 128));
    clickSave();
    QVERIFY(recorder.errors.isEmpty());

    // Starts from the original bytes and sets the changed fields alone, so a stray write anywhere
    // in the file fails the comparison.
    TeamFile expected = savegame.teams;
    namespace team = fb::team;
    expected.set(3, team::homeColor1, 6);
    expected.set(3, team::homeColor2, 7);
    expected.set(3, team::awayColor1, 1);
    expected.set(3, team::awayColor2, 45);
    expected.set(3, team::popularity, 20);
    // "All out Attack" is the last of the 17 entries, number 16. Typing the text of an entry
    // counts the same as picking it.
    expected.set(3, team::formation, 16);
    expected.set(3, team::stadiumCapacity, 54321);
    expected.set(3, team::seaters, 54321);
    expected.set(3, team::supporters, 126);
    expected.set(3, team::startingBalance, -256);
    expected.set(3, team::otherIncome, 77);
    // The sign is turned on the way out as well: 1000 in the control is stored as -1000.
    expected.set(3, team::playerBonuses, -1000);
    const Bytes after = savegame.file();
    QVERIFY_SAME_BYTES(expected.bytes, after);
    const std::size_t bonuses = savegame.teams.positions[3] + team::playerBonuses.offset;
    // Checks the byte order apart from the fixture's own set(): -1000 is 0xFFFFFC18, stored with
    // the lowest byte first as 18 FC FF FF.
    QVERIFY_SAME_BYTES(Bytes(after.begin() + bonuses, after.begin() + bonuses + 4), (Bytes{0x18, 0xFC, 0xFF, 0xFF}));
  }

  void calculateRunsOnlyWhenAskedOrOnLoad() {
    Savegame savegame(fb::Release::v156, [](TeamFile& teams) { storeInRangeValues(teams, 0); });
    choose("Zebra Town");
    spin("se_incom4")->setValue(1000);
    // Still the profit worked out at the load; changing an income does not recalculate by itself.
    QCOMPARE(control<QLineEdit>("eb_profit")->text(), QString("550"));
    control<QPushButton>("bt_calc")->click();
    // 550 + 1000 = 1550, and the starting balance of 1000 makes 2550.
    QCOMPARE(control<QLineEdit>("eb_profit")->text(), QString("1550"));
    QCOMPARE(control<QLineEdit>("eb_balance")->text(), QString("2550"));
    spin("se_incom1")->setValue(2147483647);
    // With no starting balance the balance has to equal the profit, so the next two results show
    // the same wrapped figure.
    spin("se_money1")->setValue(0);
    control<QPushButton>("bt_calc")->click();  // 32-bit wrap-around
    // 2147483647 + 200 + 300 + 1000 − 50 wraps past the largest 32-bit amount.
    QCOMPARE(control<QLineEdit>("eb_profit")->text(), QString("-2147482199"));
    QCOMPARE(control<QLineEdit>("eb_balance")->text(), QString("-2147482199"));
  }

  void saveWithNoTeamChosenWritesNothing() {
    Savegame savegame(fb::Release::v200, [](TeamFile& teams) { storeInRangeValues(teams, 0); });
    choose("Zebra Town");
    // An unsaved change that would reach the file if the save still went to the team chosen
    // before.
    spin("se_pop")->setValue(5);
    form->hide();
    form->show();  // the list is refilled without a selection; the controls keep the team
    QCOMPARE(teamList()->selectedRow(), -1);
    QCOMPARE(spin("se_pop")->value(), 5);
    // With no row selected the save does nothing and says nothing, unlike a save after a failed
    // load, which shows a message.
    clickSave();
    QVERIFY_SAME_BYTES(savegame.file(), savegame.teams.bytes);
    QVERIFY(recorder.errors.isEmpty());
    QVERIFY(recorder.messages.isEmpty());
  }

  void valuesWithoutAnEntryAreShownNeutrallyAndKeptUnlessChanged() {
    Savegame savegame(fb::Release::v156, [](TeamFile& teams) {
      storeInRangeValues(teams, 2);
      // put() writes the raw byte here. The byte is the colour code plus 127: 127 gives code 0,
      // 131 gives 4 and 255 gives 128.
      teams.put(teams.positions[2] + fb::team::homeColor1.offset, 1, 127);  // code 0
      teams.put(teams.positions[2] + fb::team::homeColor2.offset, 1, 131);  // code 4, black in the table
      teams.put(teams.positions[2] + fb::team::awayColor1.offset, 1, 255);  // code 128
      // One past the last formation, 16. The style of 250 is likewise beyond its three entries.
      teams.set(2, fb::team::formation, 17);
      teams.set(2, fb::team::style, 250);
      teams.set(2, fb::team::popularity, 0);  // shown limited, saved limited
    });
    choose("Mid City");
    // A code without a colour is painted transparent and named in the tooltip, so the user can
    // still tell what is stored.
    QCOMPARE(swatch("ShapeH1")->brushColor(), QColor(Qt::transparent));
    QVERIFY(swatch("ShapeH1")->toolTip().contains("0"));
    QCOMPARE(swatch("ShapeH2")->brushColor(), QColor(0, 0, 0));
    QVERIFY(swatch("ShapeO1")->toolTip().contains("128"));
    QCOMPARE(control<QComboBox>("cbx_form")->currentIndex(), -1);
    QCOMPARE(control<QComboBox>("cbx_form")->currentText(), QString());
    // The stored 0 is below the range of 1 to 20 and is shown as 1.
    QCOMPARE(spin("se_pop")->value(), 1);

    QTest::mouseClick(swatch("ShapeO1"), Qt::MiddleButton);  // 128 → 1
    QCOMPARE(code("ShapeO1"), 1);
    // Code 1 has a colour of its own, so the tooltip that named the unknown code is gone.
    QVERIFY(swatch("ShapeO1")->toolTip().isEmpty());
    clickSave();

    TeamFile expected = savegame.teams;
    // Two fields differ: the clicked colour and the popularity, which is saved as the limited 1.
    // The other colours without an entry, formation 17 and style 250 keep their stored bytes
    // because their controls were not changed.
    expected.set(2, fb::team::awayColor1, 1);
    expected.set(2, fb::team::popularity, 1);
    QVERIFY_SAME_BYTES(expected.bytes, savegame.file());
  }

  void swatchButtonsFollowTheSteppingRule() {
    Savegame savegame(fb::Release::v200, [](TeamFile& teams) {
      storeInRangeValues(teams, 0);
      // Starts from code 4, which is in the colour table but lies outside the usual steps.
      teams.set(0, fb::team::homeColor1, 4);
    });
    choose("Zebra Town");
    struct Click {
      Qt::MouseButton button;
      int code;
    };
    // Each row gives the code expected after its click, and the clicks build on one another. The
    // middle button keeps 4, the left one goes 4 to 2 to 6, and the right one returns 6 to 2 to 1
    // and then goes round to 45.
    const Click clicks[] = {{Qt::MiddleButton, 4}, {Qt::LeftButton, 2},  {Qt::LeftButton, 6},
                            {Qt::RightButton, 2},  {Qt::RightButton, 1}, {Qt::RightButton, 45}};
    for (const auto& click : clicks) {
      QTest::mouseClick(swatch("ShapeH1"), click.button);
      QCOMPARE(code("ShapeH1"), click.code);
    }
    QCOMPARE(swatch("ShapeH1")->brushColor(), QColor(0, 144, 144));
    QTest::mouseClick(swatch("ShapeH1"), Qt::BackButton);  // not one of the three
    QCOMPARE(code("ShapeH1"), 45);
  }

  void aMissingTeamFileShowsTheErrorBox() {
    Savegame savegame(fb::Release::v200);
    form->show();
    // Removed after the showing, so the list is already filled and it is the load of the chosen
    // team that fails.
    QFile::remove(QString::fromStdString(savegame.dataPath));
    teamList()->setCurrentIndex(0);
    QCOMPARE(recorder.errors, QStringList{"File not found"});
  }

  // Regression: after a failed load the controls still showed the team
  // before, and Save wrote that team's values into the chosen one.
  void saveAfterAFailedLoadWritesNothing() {
    Savegame savegame(fb::Release::v156, [](TeamFile& teams) {
      storeInRangeValues(teams, 0);
      storeInRangeValues(teams, 3);
    });
    choose("Zebra Town");  // team 0 loads
    // Cut the file inside the last team's block: "Borough" can no longer be read.
    const std::size_t cut = savegame.teams.positions[3] + fb::team::popularity.offset;
    Bytes shortened(savegame.teams.bytes.begin(), savegame.teams.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    fb::test::writeFile(savegame.dataPath, shortened);
    teamList()->setCurrentIndex(teamList()->names().findName("Borough"));
    QCOMPARE(recorder.errors, QStringList{"Read beyond end of file"});
    QCOMPARE(spin("se_pop")->value(), 17);  // still team 0's values

    clickSave();
    QCOMPARE(savegame.file(), shortened);
    // The save explains itself with one message and adds no error to the one from the load.
    QCOMPARE(recorder.messages.size(), 1);
    QCOMPARE(recorder.errors.size(), 1);
  }

  /// With FIELDBOOK_SCREENSHOT_DIR set to a directory, saves the three pages
  /// (the shirts in four different colours) for a person to look at.
  void screenshots() {
    const QString directory = fb::test::screenshotDirectory();
    if (directory.isEmpty()) QSKIP(fb::test::noScreenshotDirectory);
    Savegame savegame(fb::Release::v200, [](TeamFile& teams) {
      // Stores loadable values first, then puts four different colours over them for the picture
      // of the shirts page.
      storeInRangeValues(teams, 2);
      teams.set(2, fb::team::homeColor1, 28);
      teams.set(2, fb::team::homeColor2, 18);
      teams.set(2, fb::team::awayColor1, 8);
      teams.set(2, fb::team::awayColor2, 2);
    });
    choose("Mid City");
    auto* pages = control<QTabWidget>("tnb_team");
    // In the order of the tabs, because the page number picks the name.
    const char* names[] = {"team-general.png", "team-financial.png", "team-shirts.png"};
    for (int page = 0; page < 3; ++page) {
      // The page has to be in front before the grab, which draws the window as it currently looks.
      pages->setCurrentIndex(page);
      QVERIFY(form->grab().save(directory + "/" + names[page]));
    }
  }
};

FIELDBOOK_GUI_TEST_MAIN(TeamEditorTest)
#include "tst_teameditor.moc"
