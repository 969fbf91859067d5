// The player swap window driven through its controls: choosing a team shows
// its squad in squad order, "Swap" exchanges the two selected players in the
// files and in the lists, and without two players and two teams says what it
// needs and writes nothing. Squads of an earlier savegame go with it.
//
// With FIELDBOOK_SCREENSHOT_DIR set, the window with two squads is saved there
// as playerswap.png.

#include "savegame/SavegameContext.h"
#include "gui/support/GuiTest.h"
#include "gui/support/WindowTest.h"
#include "platform/Messages.h"
#include "platform/NameList.h"
#include "savegame/PlayerLayout.h"
#include "savegame/TeamLayout.h"
#include "support/UtilitySlot.h"
#include "windows/TPSwapForm.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

using fb::test::Bytes;
using fb::test::Slot;

// QTest::addColumn and QFETCH carry the release inside a QVariant, which needs the type declared
// as a metatype. The macro has to stand at global scope, before the first use in a _data function.
Q_DECLARE_METATYPE(fb::Release)

namespace {

/// Five players (list names upper-case a to z only: "ÉMILE DUPRé"); teams out
/// of alphabetical order:
/// "Zebra Town" (0) holds 3, 0, 4; "athletic" (1) holds 1, 2; "Mid City" (2) none.
struct Savegame {
  // Keeps the bytes as first written (teams.bytes, players.bytes) next to access to the files as
  // they are now (teamBytes(), playerBytes()). Tests compare the two to prove that nothing, or
  // nothing else, was written.
  Slot slot;

  // The accented letters are single Latin-1 bytes given as hex escapes. An escape runs on through
  // every following hex digit, so "\xC9mile" works only because m is not one; a name going on with
  // a to f would need its literal split.
  explicit Savegame(fb::Release release)
      : slot(release, {{"Joe", "Smith"}, {"", "Pele"}, {"Ann", "Lee"}, {"\xC9mile", "Dupr\xE9"}, {"Bo", "Ek"}},
             std::vector<std::string>{"Zebra Town", "athletic", "Mid City"}) {
    // Squads list player numbers, counted from 0 in the order of the names above, and have to be
    // set before write() puts the files on disk.
    slot.setSquad(0, {3, 0, 4});
    slot.setSquad(1, {1, 2});
    slot.setSquad(2, {});
    slot.write();
    // The window finds its files through this shared context, so a Savegame has to exist before
    // form->show(). openCount is left as it is; only the test that plays another open raises it.
    auto& context = fb::savegameContext();
    const fb::PlayerSwapFiles files = slot.swapFiles();
    context.teamIndexPath = files.teamIndexPath;
    context.teamDataPath = files.teamDataPath;
    context.playerIndexPath = files.playerIndexPath;
    context.playerDataPath = files.playerDataPath;
    context.version = std::string(fb::releaseText(release));
    context.savegameOpened = true;
    context.indexesBuilt = true;
  }
};

// Returns the names in row order, so comparing the result checks the order as well as the content.
QStringList texts(const QListWidget* list) {
  QStringList out;
  for (int row = 0; row < list->count(); ++row) out << list->item(row)->text();
  return out;
}

}  // namespace

// QObject has to come first among the bases, as moc requires. The savegame stays empty until a
// test emplaces it for the release it wants; squadEntry() and club() read through it and may be
// called only after that.
class PlayerSwapTest : public QObject, fb::test::WindowFixture<TPSwapForm> {
  Q_OBJECT

  std::optional<Savegame> savegame;
  fb::platform::NameComboBox* teamBox(const char* name) const { return control<fb::platform::NameComboBox>(name); }
  QListWidget* squad(const char* name) const { return control<QListWidget>(name); }

  /// Chooses the team called @p team in @p box as the user would.
  void choose(const char* box, const QString& team) {
    // The box is sorted, so the row is not the team number: "athletic" is team 1 but sits in row
    // 0. Looking it up by name keeps the tests free of that mapping.
    const int row = teamBox(box)->names().findName(team);
    // QVERIFY returns from this helper only: an unknown team is recorded as a failure and never
    // chosen, but the calling test goes on.
    QVERIFY(row >= 0);
    teamBox(box)->choose(row);
  }
  // Takes list rows, that is positions in the squads, not player numbers. It checks nothing
  // itself, since some callers expect a message instead of a swap.
  void swap(int rowA, int rowB) {
    squad("ListBox1")->setCurrentRow(rowA);
    squad("ListBox2")->setCurrentRow(rowB);
    control<QPushButton>("Button2")->click();
  }
  // Reads entry i of a squad from the file as it is now. The record's start comes from the layout
  // first written, so this holds only while no record has changed its length; the field's offset
  // depends on the release.
  std::uint16_t squadEntry(std::size_t team, std::size_t i) const {
    const Bytes file = savegame->slot.teamBytes();
    const std::size_t at =
        savegame->slot.teams.positions[team] + fb::team::squadEntryField(savegame->slot.release, i).offset;
    // Low byte first; << binds tighter than |, so the bytes 02 01 give 2 + 256 = 258.
    return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
  }
  // The team number stored in the player's own record, which a swap has to keep in step with the
  // squad entries in the team file.
  std::uint16_t club(std::size_t player) const {
    const Bytes file = savegame->slot.playerBytes();
    const std::size_t at = savegame->slot.players.positions[player] + fb::player::club.offset;
    return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
  }

private slots:
  // Qt Test calls this before every test function and again for every data row, so no selection or
  // list content carries over from one case to the next.
  void init() { createWindow(); }
  // The window goes first, while the savegame it was showing still exists.
  void cleanup() {
    destroyWindow();
    savegame.reset();
  }

  void windowHasItsCaptionAndControls() {
    QCOMPARE(form->windowTitle(), QString("UBRA PlayerSwap"));
    QCOMPARE(form->size(), QSize(404, 246));
    QCOMPARE(control<QLabel>("lbl_title")->text(), QString("PlayerSwap"));
    QCOMPARE(control<QLabel>("Label1")->text(), QString("Team A"));
    QCOMPARE(control<QLabel>("Label2")->text(), QString("Team B"));
    QCOMPARE(control<QPushButton>("Button2")->text(), QString("Swap"));
    QVERIFY(teamBox("ComboBox1")->sorted());
    QVERIFY(teamBox("ComboBox2")->sorted());
    QVERIFY(!squad("ListBox1")->isSortingEnabled());
  }

  void showingFillsBothTeamBoxesSortedWithoutSelection() {
    savegame.emplace(fb::Release::v200);
    form->show();
    for (const char* box : {"ComboBox1", "ComboBox2"}) {
      QStringList shown;
      // The qualified call picks the text() of the NameList base.
      for (int row = 0; row < teamBox(box)->names().count(); ++row) shown << teamBox(box)->NameList::text(row);
      // The order ignores case: by plain character codes "athletic" would come last, after "Zebra
      // Town".
      QCOMPARE(shown, (QStringList{"athletic", "Mid City", "Zebra Town"}));
      QCOMPARE(teamBox(box)->selectedRow(), -1);
    }
    // One TIndex per team, shared by both boxes.
    QCOMPARE(teamBox("ComboBox1")->indexObject(0), teamBox("ComboBox2")->indexObject(0));
    // Row 0 is "athletic", the second team in the file; the record number leads from a sorted row
    // back to team 1.
    QCOMPARE(teamBox("ComboBox1")->recordNumber(0), std::uint16_t{1});
  }

  void choosingATeamShowsItsSquadInSquadOrder_data() {
    QTest::addColumn<fb::Release>("release");
    QTest::newRow("v2.00") << fb::Release::v200;
    QTest::newRow("v1.56") << fb::Release::v156;
    QTest::newRow("Italian") << fb::Release::Italian;
  }
  void choosingATeamShowsItsSquadInSquadOrder() {
    // QFETCH finds the column by the variable's name, so it has to match the "release" given to
    // addColumn.
    QFETCH(fb::Release, release);
    savegame.emplace(release);
    form->show();
    choose("ComboBox1", "Zebra Town");
    choose("ComboBox2", "athletic");
    QCOMPARE(texts(squad("ListBox1")), (QStringList{"ÉMILE DUPRé", "JOE SMITH", "BO EK"}));
    QCOMPARE(texts(squad("ListBox2")), (QStringList{"PELE", "ANN LEE"}));
    // A team without players has to empty the list rather than leave the squad of "athletic"
    // standing.
    choose("ComboBox2", "Mid City");
    QCOMPARE(squad("ListBox2")->count(), 0);
    QVERIFY(recorder.errors.isEmpty());
  }

  void swapTradesTheSelectedPlayersInFilesAndLists_data() { choosingATeamShowsItsSquadInSquadOrder_data(); }
  void swapTradesTheSelectedPlayersInFilesAndLists() {
    QFETCH(fb::Release, release);
    savegame.emplace(release);
    form->show();
    choose("ComboBox1", "Zebra Town");
    choose("ComboBox2", "athletic");
    squad("ListBox1")->setCurrentRow(2);
    squad("ListBox2")->setCurrentRow(1);
    QVERIFY(fb::test::saveScreenshot(form.get(), "playerswap.png"));

    // Both rows are the last in their lists: entry 2 of {3, 0, 4} and entry 1 of {1, 2}.
    // Afterwards the squads are {3, 0, 2} and {1, 4}, and the two players' clubs have changed to
    // match.
    swap(2, 1);  // BO EK (player 4) of Zebra Town for ANN LEE (player 2) of athletic
    QVERIFY(recorder.errors.isEmpty());
    QCOMPARE(texts(squad("ListBox1")), (QStringList{"ÉMILE DUPRé", "JOE SMITH", "ANN LEE"}));
    QCOMPARE(texts(squad("ListBox2")), (QStringList{"PELE", "BO EK"}));
    QCOMPARE(squadEntry(0, 2), std::uint16_t{2});
    QCOMPARE(squadEntry(1, 1), std::uint16_t{4});
    QCOMPARE(club(4), std::uint16_t{1});
    QCOMPARE(club(2), std::uint16_t{0});

    // The same entries swap back, and both files are as they were but for the
    // two clubs, which keep the last team each player moved to.
    swap(2, 1);
    QCOMPARE(texts(squad("ListBox1")), (QStringList{"ÉMILE DUPRé", "JOE SMITH", "BO EK"}));
    // Comparing the whole file shows that neither swap touched anything in it beyond the two squad
    // entries.
    QVERIFY_SAME_BYTES(savegame->slot.teamBytes(), savegame->slot.teams.bytes);
    QCOMPARE(club(4), std::uint16_t{0});
    QCOMPARE(club(2), std::uint16_t{1});
  }

  void theSameTeamOnBothSidesReordersItsSquad() {
    savegame.emplace(fb::Release::v200);
    form->show();
    choose("ComboBox1", "Zebra Town");
    choose("ComboBox2", "Zebra Town");
    // Entries 0 and 2 of one squad trade places, {3, 0, 4} becoming {4, 0, 3}. Both lists show
    // that squad, so both have to follow, and both clubs end up as team 0.
    swap(0, 2);
    const QStringList reordered{"BO EK", "JOE SMITH", "ÉMILE DUPRé"};
    QCOMPARE(texts(squad("ListBox1")), reordered);
    QCOMPARE(texts(squad("ListBox2")), reordered);
    QCOMPARE(squadEntry(0, 0), std::uint16_t{4});
    QCOMPARE(squadEntry(0, 2), std::uint16_t{3});
    QCOMPARE(club(3), std::uint16_t{0});
    QCOMPARE(club(4), std::uint16_t{0});
    // Choosing the team again shows what the file now holds.
    choose("ComboBox1", "Zebra Town");
    QCOMPARE(texts(squad("ListBox1")), reordered);
  }

  void swapWithoutTwoSelectedPlayersSaysSoAndWritesNothing() {
    savegame.emplace(fb::Release::v156);
    form->show();
    choose("ComboBox1", "Zebra Town");
    choose("ComboBox2", "athletic");
    squad("ListBox1")->setCurrentRow(1);
    squad("ListBox2")->clearSelection();
    // Clicked directly, because swap() would first select a row in each list.
    control<QPushButton>("Button2")->click();
    QCOMPARE(recorder.messages, QStringList{"Select a player of team A and a player of team B first."});
    QVERIFY_SAME_BYTES(savegame->slot.teamBytes(), savegame->slot.teams.bytes);
    QVERIFY_SAME_BYTES(savegame->slot.playerBytes(), savegame->slot.players.bytes);
  }

  void aLongSquadNameShowsWholeAsATooltip() {
    savegame.emplace(fb::Release::v200);
    form->show();
    choose("ComboBox1", "Zebra Town");
    const QListWidget* list = squad("ListBox1");
    // Without a horizontal scroll bar a name wider than the list is cut off, and the tooltip is
    // where it can be read in full.
    QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    for (int row = 0; row < list->count(); ++row) QCOMPARE(list->item(row)->toolTip(), list->item(row)->text());
    swap(0, 1);
    QCOMPARE(list->item(0)->toolTip(), list->item(0)->text());
  }

  void anotherOpenTakesTheOldSquadsAway() {
    savegame.emplace(fb::Release::v200);
    form->show();
    choose("ComboBox1", "Zebra Town");
    choose("ComboBox2", "athletic");
    form->hide();
    // Paths and files stay the same, so the raised count alone tells the window that its squads
    // belong to an earlier open. Without it the lists survive hiding and showing, as the next test
    // checks.
    ++fb::savegameContext().openCount;  // File > Open savegame, Ok
    form->show();
    QCOMPARE(squad("ListBox1")->count(), 0);
    QCOMPARE(squad("ListBox2")->count(), 0);
  }

  void aNewShowingKeepsTheSquadsButSwapSaysItNeedsTheTeams() {
    savegame.emplace(fb::Release::v200);
    form->show();
    choose("ComboBox1", "Zebra Town");
    choose("ComboBox2", "athletic");
    form->hide();
    form->show();
    QCOMPARE(texts(squad("ListBox1")), (QStringList{"ÉMILE DUPRé", "JOE SMITH", "BO EK"}));
    // Showing fills the boxes anew and drops their selection, while the lists keep their names.
    // Players can then be selected with no team chosen, which is the state the swap below meets.
    QCOMPARE(teamBox("ComboBox1")->selectedRow(), -1);
    swap(0, 0);
    QVERIFY(recorder.errors.isEmpty());
    QCOMPARE(recorder.messages, QStringList{"Choose team A and team B first."});
    QVERIFY_SAME_BYTES(savegame->slot.teamBytes(), savegame->slot.teams.bytes);
    QVERIFY_SAME_BYTES(savegame->slot.playerBytes(), savegame->slot.players.bytes);
    QCOMPARE(texts(squad("ListBox1")), (QStringList{"ÉMILE DUPRé", "JOE SMITH", "BO EK"}));
  }

  // The game saved a longer first name (of team 0, or of player 0) since the
  // indexes were built: "athletic" and its players 1 and 2 moved on by three
  // bytes. Choosing the team shows the message and lists no player.
  void aSquadTheIndexesNoLongerFitShowsTheMessageAndNoNames_data() {
    QTest::addColumn<bool>("teamFile");
    QTest::newRow("team file rewritten") << true;
    QTest::newRow("player file rewritten") << false;
  }
  void aSquadTheIndexesNoLongerFitShowsTheMessageAndNoNames() {
    QFETCH(bool, teamFile);
    savegame.emplace(fb::Release::v200);
    form->show();
    // Fills the list first, so that the count of 0 at the end proves the old names were removed.
    choose("ComboBox1", "Zebra Town");
    const auto& context = fb::savegameContext();
    const std::string& path = teamFile ? context.teamDataPath : context.playerDataPath;
    Bytes rewritten = fb::test::readFile(path);
    // The first record holds its name's length at byte 2 and the text from byte 4. With a length
    // of 10, 13 is stored and the three letters go in at byte 14, right behind the old name,
    // moving all later records on by three.
    const std::size_t nameLength = rewritten[2];
    rewritten[2] = static_cast<std::uint8_t>(nameLength + 3);
    rewritten.insert(rewritten.begin() + static_cast<std::ptrdiff_t>(4 + nameLength), {'x', 'y', 'z'});
    fb::test::writeFile(path, rewritten);
    choose("ComboBox1", "athletic");
    QCOMPARE(recorder.messages, QStringList{"The savegame has changed since it was opened; open it again."});
    QVERIFY(recorder.errors.isEmpty());
    QCOMPARE(squad("ListBox1")->count(), 0);
  }

  void aMissingTeamIndexShowsTheErrorBox() {
    savegame.emplace(fb::Release::v200);
    // Removed after the savegame is written but before the window is shown, because showing is
    // what reads the team index.
    QFile::remove(QString::fromStdString(fb::savegameContext().teamIndexPath));
    form->show();
    QCOMPARE(recorder.errors, QStringList{"File not found"});
  }
};

// The test class with its Q_OBJECT lives in this .cpp, so moc's output has to be included here,
// after the class definition.
FIELDBOOK_GUI_TEST_MAIN(PlayerSwapTest)
#include "tst_playerswap.moc"
