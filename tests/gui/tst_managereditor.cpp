// The manager editor driven through its controls: lists as shown, Load, Save
// with the link moves, the speed buttons, and the refusals, each Save checked
// against both files whole.

#include "gui/support/GuiTest.h"
#include "gui/support/WindowTest.h"
#include "support/ByteBuilder.h"
#include "support/ManagerSavegame.h"

#include "savegame/SavegameContext.h"
#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"
#include "savegame/IndexFiles.h"
#include "windows/TMeditForm.h"
#include "platform/Messages.h"
#include "platform/NameList.h"
#include "platform/SpinEdit.h"
#include "savegame/ManagerLayout.h"
#include "savegame/TeamLayout.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <utility>

using fb::platform::NameComboBox;
using fb::platform::NameListBox;
using fb::platform::SpinEdit;
using fb::test::Bytes;
using fb::test::ManagerSavegame;

namespace {

// Stands for "no team" in a manager record and for "no manager" in a team record. The form reports
// the same state as -1 from loadedClub() and loadedNationalTeam(), so the two must not be compared
// directly.
constexpr std::uint16_t none = fb::team::none;

// Team numbers. Zulu, Delta and Echo are countries, Zulu first in the file,
// so the nationality list (file order) differs from the sorted lists.
enum TeamNo : std::uint16_t { Alpha, Bravo, Charlie, Zulu, Delta, Echo };
// The values are positions in sampleManagers and also record numbers in the file, so the order
// here and there must match. Free is the one without any team and shows as " Agent", with a
// leading space for his empty first name.
enum ManagerNo : std::uint16_t { Joe, Quinn, Free };

/// What a row of the Save table does between Load and Save.
enum Action : int { ClubToBravo, ClearClub, NoChange, ClubToDelta, NationalToEcho };

// Each entry has a name, the number of the manager who leads the team, and 1 for a country or 0
// for a club. The manager links must agree with sampleManagers: Alpha names Joe, and Joe's club is
// Alpha.
const std::vector<fb::test::TeamSpec> sampleTeams{{"Alpha", Joe, 0}, {"Bravo", Quinn, 0}, {"Charlie", none, 0},
                                                  {"Zulu", none, 1}, {"Delta", Joe, 1},   {"Echo", none, 1}};
// The numbers after the two names are nationality, club, national team, years, reputation,
// formation and style. Quinn's reputation of 0 lies below the control's minimum of 1 on purpose;
// saveMovesLinks allows for it.
const std::vector<fb::test::ManagerSpec> sampleManagers{
    {"Joe", "Smith", Delta, Alpha, Delta, 5, 50, 8, 1},
    {"Quinn", "Quade", Echo, Bravo, none, 12, 0, 16, 2},
    {"", "Agent", Zulu, none, none, 0, 1, 0, 0},
};

}  // namespace

// Every test works on real files in a temporary directory through the form's own controls. For the
// expected result it copies the images kept in game_, patches single fields in the copy and
// compares both files whole, so a byte written anywhere else fails too. The form finds the files
// through the global savegame context, and it refills its lists only when it is shown.
class TestManagerEditor : public QObject, fb::test::WindowFixture<TMeditForm> {
  Q_OBJECT

private:
  // The files of game_ lie in this directory, so it must outlive game_; cleanup releases them in
  // that order.
  std::unique_ptr<fb::test::TempDir> dir_;
  // Holds the file images as they were generated. Tests patch copies and never these, which keeps
  // them valid as the starting point.
  std::unique_ptr<ManagerSavegame> game_;

  // Writes a new savegame and points the global context at it, but leaves the window alone. Once
  // the window exists, a call must be followed by showForm(), or the lists still show the previous
  // savegame.
  void openSavegame(fb::Release release, const std::vector<fb::test::ManagerSpec>& managers = sampleManagers,
                    const std::vector<fb::test::TeamSpec>& teams = sampleTeams) {
    game_ = std::make_unique<ManagerSavegame>(*dir_, release, teams, managers);
    fb::SavegameContext& context = fb::savegameContext();
    context.managerDataPath = game_->files.managerDataPath;
    context.managerIndexPath = game_->files.managerIndexPath;
    context.teamDataPath = game_->files.teamDataPath;
    context.teamIndexPath = game_->files.teamIndexPath;
    context.version = std::string(fb::releaseText(release));
    context.savegameOpened = true;
    context.indexesBuilt = true;
  }

  // show() does nothing on a window that is already visible, so it is hidden first. Showing it
  // again reloads the lists and forgets the loaded manager.
  void showForm() {
    form->hide();
    form->show();
  }

  // Returns the first row with exactly this text, so of two equal names it finds the earlier one.
  // A name that is missing gives -1, which the callers pass on and which clears the selection.
  int rowOf(fb::platform::NameList& list, const QString& text) {
    for (int row = 0; row < list.count(); ++row) {
      if (list.text(row) == text) return row;
    }
    return -1;
  }

  // Only moves the selection. The form goes on treating the manager loaded before as the loaded
  // one until Load is clicked.
  void selectManager(const QString& name) {
    auto* list = control<NameListBox>("lbx_manager");
    list->selectRow(rowOf(*list, name));
  }

  void load(const QString& name) {
    selectManager(name);
    control<QPushButton>("btn_load")->click();
  }

  void chooseTeam(const char* listName, const QString& team) {
    auto* list = control<NameComboBox>(listName);
    list->choose(rowOf(*list, team));
  }

  void save() { control<QPushButton>("btn_save")->click(); }

  void expectFiles(const Bytes& managers, const Bytes& teams) {
    QVERIFY_SAME_BYTES(fb::test::readFile(game_->files.managerDataPath), managers);
    QVERIFY_SAME_BYTES(fb::test::readFile(game_->files.teamDataPath), teams);
  }

  // Compares with the images of the last openSavegame() call. It doesn't fit after openSample(),
  // which writes other files and leaves game_ as it was.
  void expectFilesUnchanged() { expectFiles(game_->managerData, game_->teamData); }

private slots:
  // The savegame has to be in the context before the window is shown, because showing reads the
  // index files.
  void init() {
    dir_ = std::make_unique<fb::test::TempDir>();
    openSavegame(fb::Release::v200);
    createWindow();
    form->show();
  }

  // Runs in the reverse order of init: the window goes before the files it works on, and the
  // directory goes last.
  void cleanup() {
    destroyWindow();
    game_.reset();
    dir_.reset();
  }

  void windowHasItsControlsInPlace() {
    QCOMPARE(form->windowTitle(), QString("UBRA ManagerEditor"));
    QCOMPARE(form->size(), QSize(480, 365));
    struct Place {
      const char* name;
      QRect rect;
    };
    const Place places[] = {
        {"lbx_manager", {208, 8, 153, 113}}, {"btn_load", {376, 40, 89, 33}},      {"btn_save", {376, 88, 89, 33}},
        {"sbt_club", {216, 168, 25, 25}},    {"sbt_national", {216, 216, 25, 25}}, {"se_years", {64, 311, 49, 24}},
        {"se_repu", {272, 264, 49, 24}},     {"Bevel1", {16, 136, 449, 217}},
    };
    for (const auto& p : places) QCOMPARE(control<QWidget>(p.name)->geometry(), p.rect);
    struct ListPlace {
      const char* name;
      QPoint at;
    };
    const ListPlace lists[] = {{"cbx_team", {64, 168}},
                               {"cbx_national", {64, 216}},
                               {"cbx_nation", {64, 264}},
                               {"cbx_form", {272, 168}},
                               {"cbx_style", {272, 216}}};
    // For the combo boxes only the position and the width are fixed; their height is not compared.
    for (const auto& l : lists) {
      auto* list = control<QComboBox>(l.name);
      QCOMPARE(list->pos(), l.at);
      QCOMPARE(list->width(), 145);
      QVERIFY(!list->isEditable());
      QCOMPARE(list->view()->sizeHintForRow(0), 15);
    }
    // Each list and spin edit has its caption just above it.
    const std::pair<const char*, QString> captions[] = {
        {"cbx_team", "Club"},          {"cbx_national", "National team"},
        {"cbx_nation", "Nationality"}, {"se_years", "Years as Manager"},
        {"cbx_form", "Formation"},     {"cbx_style", "Style"},
        {"se_repu", "Reputation"}};
    const QList<QLabel*> labels = form->findChildren<QLabel*>();
    for (const auto& [name, text] : captions) {
      // Captions are found by place and text instead of object name. For se_years at (64, 311) the
      // label must sit at exactly (64, 295).
      const QPoint above = control<QWidget>(name)->pos() - QPoint(0, 16);
      const bool found = std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) {
        return label->pos() == above && label->text() == text;
      });
      QVERIFY2(found, name);
    }
    QCOMPARE(control<SpinEdit>("se_years")->minValue(), 0);
    // The control accepts far more than the file can hold; yearsAbove255StoreAs255 shows what Save
    // makes of it.
    QCOMPARE(control<SpinEdit>("se_years")->maxValue(), 2500);
    QCOMPARE(control<SpinEdit>("se_repu")->minValue(), 1);
    QCOMPARE(control<SpinEdit>("se_repu")->maxValue(), 255);
    // From here to the end of the function this local variable hides the fixture's window of the
    // same name.
    auto* form = control<QComboBox>("cbx_form");
    // 17 entries are the indexes 0 to 16, so a stored 17 is the first formation without an entry.
    // For the three styles that value is 3.
    QCOMPARE(form->count(), 17);
    QCOMPARE(form->itemText(0), QString("Ultra Defensive"));
    QCOMPARE(form->itemText(16), QString("All out Attack"));
    auto* style = control<QComboBox>("cbx_style");
    QCOMPARE(style->count(), 3);
    QCOMPARE(style->itemText(2), QString("Long ball"));
    QVERIFY(!control<QToolButton>("sbt_club")->icon().isNull());
  }

  void showFillsTheListsInTheirOrders() {
    auto texts = [](fb::platform::NameList& list) {
      QStringList out;
      for (int row = 0; row < list.count(); ++row) out << list.text(row);
      return out;
    };
    auto* managers = control<NameListBox>("lbx_manager");
    QCOMPARE(texts(*managers), QStringList({" Agent", "Joe Smith", "Quinn Quade"}));
    // A row is not a record number: " Agent" sorts to row 0 but is record 2 in the file.
    QCOMPARE(managers->recordNumber(0), std::uint16_t(Free));
    auto* nation = control<NameComboBox>("cbx_nation");
    QCOMPARE(texts(*nation), QStringList({"Zulu", "Delta", "Echo"}));
    QCOMPARE(nation->recordNumber(0), std::uint16_t(Zulu));
    auto* club = control<NameComboBox>("cbx_team");
    auto* national = control<NameComboBox>("cbx_national");
    const QStringList sorted{"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Zulu"};
    QCOMPARE(texts(*club), sorted);
    QCOMPARE(texts(*national), sorted);
    // Compares the objects themselves and not their texts: on every row the two team lists must
    // give the same index object.
    for (int row = 0; row < club->names().count(); ++row) QVERIFY(club->indexObject(row) == national->indexObject(row));
    QCOMPARE(club->recordNumber(5), std::uint16_t(Zulu));
    for (auto* list : {static_cast<fb::platform::NameList*>(managers), static_cast<fb::platform::NameList*>(nation),
                       static_cast<fb::platform::NameList*>(club), static_cast<fb::platform::NameList*>(national)}) {
      // Filling the lists selects nothing, so a Load right after showing has no manager to work
      // on.
      QCOMPARE(list->selectedRow(), -1);
    }
    // The team record's manager field depends on the release: offset 26 for v200 and 24 for
    // Italian. The form works it out when it is shown, hence the showForm() after the second
    // savegame is opened.
    QCOMPARE(form->shownTeamManagerOffset(), 26);
    openSavegame(fb::Release::Italian);
    showForm();
    QCOMPARE(form->shownTeamManagerOffset(), 24);
  }

  void loadShowsTheStoredManager() {
    load("Joe Smith");
    QVERIFY(recorder.errors.isEmpty());
    QCOMPARE(control<QComboBox>("cbx_nation")->currentText(), QString("Delta"));
    QCOMPARE(control<QComboBox>("cbx_team")->currentText(), QString("Alpha"));
    QCOMPARE(control<QComboBox>("cbx_national")->currentText(), QString("Delta"));
    QCOMPARE(control<SpinEdit>("se_years")->value(), 5);
    QCOMPARE(control<SpinEdit>("se_repu")->value(), 50);
    QCOMPARE(control<QComboBox>("cbx_form")->currentIndex(), 8);
    QCOMPARE(control<QComboBox>("cbx_style")->currentIndex(), 1);
    QCOMPARE(form->loadedClub(), int(Alpha));  // team numbers, not list positions
    // Delta tells the two kinds of number apart: it is team 4 in the file but row 3 in the sorted
    // list.
    QCOMPARE(form->loadedNationalTeam(), int(Delta));

    // Loading a manager without teams over Joe must clear Joe's club and national team from the
    // window, not just leave them standing.
    load(" Agent");
    QCOMPARE(control<QComboBox>("cbx_team")->currentIndex(), -1);
    QCOMPARE(form->loadedClub(), -1);
    QCOMPARE(form->loadedNationalTeam(), -1);
    QCOMPARE(control<QComboBox>("cbx_nation")->currentText(), QString("Zulu"));
    expectFilesUnchanged();
  }

  // The second message is the number of the team held before in the list that changed, or -1 for
  // none. Joe moving from Alpha gives "0"; Quinn gives "-1" because he had no national team,
  // although his club is 1. Clearing a club or changing nothing gives no message.
  void saveMovesLinks_data() {
    QTest::addColumn<QString>("manager");
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("messages");
    QTest::addRow("club A to B, B led by Q") << "Joe Smith" << int(ClubToBravo) << QStringList{"first line", "0"};
    QTest::addRow("club none to B") << " Agent" << int(ClubToBravo) << QStringList{"first line", "-1"};
    QTest::addRow("club taken away") << "Joe Smith" << int(ClearClub) << QStringList{};
    QTest::addRow("club taken away without club") << " Agent" << int(ClearClub) << QStringList{};
    QTest::addRow("save without change") << "Joe Smith" << int(NoChange) << QStringList{};
    QTest::addRow("club set to his national team") << "Joe Smith" << int(ClubToDelta) << QStringList{"first line", "0"};
    QTest::addRow("national team none to E") << "Quinn Quade" << int(NationalToEcho) << QStringList{"first line", "-1"};
  }

  void saveMovesLinks() {
    QFETCH(QString, manager);
    QFETCH(int, action);
    QFETCH(QStringList, messages);
    const std::uint16_t m = manager == "Joe Smith" ? Joe : manager == "Quinn Quade" ? Quinn : Free;
    Bytes managers = game_->managerData;
    Bytes teams = game_->teamData;
    const auto& clubField = fb::manager::club;
    const std::uint16_t club = sampleManagers[m].club;
    load(manager);
    // Each case makes the choice in the window and patches the expected images to match. Only the
    // final content counts, not the order in which Save writes the fields.
    switch (action) {
      case ClubToBravo:
        chooseTeam("cbx_team", "Bravo");
        game_->setManagerField(managers, m, clubField, Bravo);
        // A club has one manager, so taking Bravo also takes it from Quinn. For Joe that makes
        // four changes: Joe's club becomes Bravo, Quinn's club none, Bravo's manager Joe and
        // Alpha's manager none. Agent had no club, so the last one falls away.
        game_->setManagerField(managers, Quinn, clubField, none);
        game_->setTeamManager(teams, Bravo, m);
        if (club != none) game_->setTeamManager(teams, club, none);
        break;
      case ClearClub:
        // The button only empties the choice; the files change with Save. For a manager without a
        // club nothing is left to write.
        control<QToolButton>("sbt_club")->click();
        QCOMPARE(control<QComboBox>("cbx_team")->currentIndex(), -1);
        if (club != none) {
          game_->setManagerField(managers, m, clubField, none);
          game_->setTeamManager(teams, club, none);
        }
        break;
      case ClubToDelta:
        // Delta already names Joe as its manager, through his national team. Save ends with Joe
        // having no club and Alpha having no manager, while Delta's link and his national team
        // stay as they were.
        chooseTeam("cbx_team", "Delta");
        game_->setManagerField(managers, m, clubField, none);
        game_->setTeamManager(teams, club, none);
        break;
      case NationalToEcho:
        chooseTeam("cbx_national", "Echo");
        // Echo had no manager and Quinn no national team, so there is no old link to undo and two
        // fields are enough.
        game_->setManagerField(managers, m, fb::manager::nationalTeam, Echo);
        game_->setTeamManager(teams, Echo, m);
        break;
      default: break;
    }
    // Quinn's stored reputation 0 shows as 1, and Save stores the 1.
    if (m == Quinn) game_->setManagerField(managers, Quinn, fb::manager::reputation, 1);
    // Drops whatever Load recorded, so the lists below hold only what Save reports.
    recorder.clear();
    // What both files hold while each message is up: the whole move, written.
    std::vector<std::pair<Bytes, Bytes>> whileShown;
    recorder.whileShown = [&](const QString&) {
      whileShown.emplace_back(fb::test::readFile(game_->files.managerDataPath),
                              fb::test::readFile(game_->files.teamDataPath));
    };
    save();
    // The callback refers to local variables of this test, so it must be removed before they go
    // out of scope.
    recorder.whileShown = nullptr;
    QCOMPARE(recorder.errors, QStringList{});
    QCOMPARE(recorder.messages, messages);
    expectFiles(managers, teams);
    // Two messages leave two snapshots to compare. The rows without messages leave none, and the
    // loop does nothing.
    for (const auto& [managerFile, teamFile] : whileShown) {
      QVERIFY_SAME_BYTES(managerFile, managers);
      QVERIFY_SAME_BYTES(teamFile, teams);
    }
    // Save ends with a Load: the window shows what is stored now.
    const std::size_t at = game_->managerPositions[m] + clubField.offset;
    // The field is two bytes with the low byte first: 1 followed by 0 reads as 1, which is Bravo.
    // It comes from the expected image, which has just been found equal to the file.
    const auto storedClub = static_cast<std::uint16_t>(managers[at] | managers[at + 1] << 8);
    const QString shownClub = storedClub == none ? QString() : QString::fromStdString(sampleTeams[storedClub].name);
    QCOMPARE(control<QComboBox>("cbx_team")->currentText(), shownClub);
  }

  // Another slot's files were saved over this one's since the index was
  // built: the record where the index puts Joe is now a "Jim Smith".
  void loadThroughAnIndexTheFileNoLongerFitsShowsTheMessageAndFillsNothing() {
    Bytes rewritten = game_->managerData;
    // The letters of "Joe" start at byte 4, so replacing bytes 5 and 6 gives "Jim". The length
    // stays the same and no later record moves, which leaves the name as the only sign that the
    // index is out of date.
    rewritten[4 + 1] = 'i';
    rewritten[4 + 2] = 'm';
    fb::test::writeFile(game_->files.managerDataPath, rewritten);
    load("Joe Smith");
    QCOMPARE(recorder.messages, QStringList{"The savegame has changed since it was opened; open it again."});
    QVERIFY(recorder.errors.isEmpty());
    QCOMPARE(control<QComboBox>("cbx_team")->currentIndex(), -1);
    QCOMPARE(control<QComboBox>("cbx_nation")->currentIndex(), -1);
    QCOMPARE(control<SpinEdit>("se_years")->value(), 0);
    // Save has to refuse as well, with its own wording, because no manager was loaded. The file
    // keeps the rewritten bytes.
    save();
    QCOMPARE(recorder.messages.last(),
             QString("The savegame has changed since it was opened. Nothing was written; open it again."));
    expectFiles(rewritten, game_->teamData);
  }

  // Years 5 loaded; another program stores 9; Save asks, writes only on Yes.
  void saveOverAChangeSinceTheLoadAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the other program's change") << false;
    QTest::newRow("Yes writes the shown years back") << true;
  }
  void saveOverAChangeSinceTheLoadAsksFirst() {
    QFETCH(bool, yes);
    load("Joe Smith");
    Bytes changedOutside = game_->managerData;
    game_->setManagerField(changedOutside, Joe, fb::manager::yearsAsManager, 9);
    fb::test::writeFile(game_->files.managerDataPath, changedOutside);
    // The recorder gives this answer to the question, so it must be set before Save asks.
    recorder.answer = yes;
    save();
    QCOMPARE(recorder.questions, QStringList{"This manager has been changed by another program since it was "
                                             "loaded. Save over that change?"});
    QVERIFY(recorder.errors.isEmpty());
    // The window still shows 5 years. Yes writes the 5 back over the 9, which restores the
    // original image exactly; No leaves the 9 in the file.
    expectFiles(yes ? game_->managerData : changedOutside, game_->teamData);
    if (yes) {
      save();  // Save ended with a Load: nothing to ask now
      QCOMPARE(recorder.questions.size(), 1);
    }
  }

  // Two clubs called "Rovers" (teams 0 and 1, led by Joe and Quinn) and two
  // nations called "Zulu" (teams 2 and 3). Load selects the entries that carry
  // the stored numbers, so Save keeps them and moves only the links of the
  // manager's own team.
  void twoTeamsWithOneName_data() {
    QTest::addColumn<bool>("clearClub");
    QTest::addRow("save without change") << false;
    QTest::addRow("club taken away") << true;
  }

  void twoTeamsWithOneName() {
    QFETCH(bool, clearClub);
    const std::vector<fb::test::TeamSpec> teams{
        {"Rovers", Joe, 0}, {"Rovers", Quinn, 0}, {"Zulu", none, 1}, {"ZULU", none, 1}};
    // The nationalities 2 and 3 point at two countries whose names differ only in case. Quinn uses
    // the second of each pair, so a search by name that stopped at the first match would be
    // caught.
    const std::vector<fb::test::ManagerSpec> managers{
        {"Joe", "Smith", 2, 0, none, 5, 50, 8, 1},
        {"Quinn", "Quade", 3, 1, none, 12, 40, 16, 2},
    };
    openSavegame(fb::Release::v200, managers, teams);
    showForm();
    load("Quinn Quade");
    // Picking the first "Rovers" would give 0 here, and the next Save would then move Joe's club
    // link.
    QCOMPARE(control<NameComboBox>("cbx_team")->selectedRecordNumber(), std::optional<std::uint16_t>(1));
    QCOMPARE(control<NameComboBox>("cbx_nation")->selectedRecordNumber(), std::optional<std::uint16_t>(3));
    QCOMPARE(form->loadedClub(), 1);
    Bytes managerImage = game_->managerData;
    Bytes teamImage = game_->teamData;
    if (clearClub) {
      control<QToolButton>("sbt_club")->click();
      game_->setManagerField(managerImage, Quinn, fb::manager::club, none);
      game_->setTeamManager(teamImage, 1, none);  // Quinn's Rovers; Joe's keep Joe
    }
    save();
    QCOMPARE(recorder.errors, QStringList{});
    QCOMPARE(recorder.messages, QStringList{});
    expectFiles(managerImage, teamImage);
  }

  void italianSaveWritesTheTeamManagerAt24() {
    openSavegame(fb::Release::Italian);
    showForm();
    load("Joe Smith");
    chooseTeam("cbx_team", "Charlie");
    save();
    QCOMPARE(recorder.messages, QStringList({"first line", "0"}));
    Bytes managers = game_->managerData;
    Bytes teams = game_->teamData;
    game_->setManagerField(managers, Joe, fb::manager::club, Charlie);
    game_->setTeamManager(teams, Alpha, none);
    game_->setTeamManager(teams, Charlie, Joe);
    expectFiles(managers, teams);
    const auto p = game_->teamPositions[Charlie];
    // Looks at byte 24 of the team record directly, so the offset is checked without relying on
    // setTeamManager, which built the expected image.
    QCOMPARE(teams[p + 24], std::uint8_t(Joe));
  }

  void yearsAbove255StoreAs255() {
    load("Joe Smith");
    // 2500 is the most the control accepts, but the file keeps the years in one byte. Save caps
    // the value at 255; cutting it to its low byte would have stored 196.
    control<SpinEdit>("se_years")->setValue(2500);
    save();
    Bytes managers = game_->managerData;
    game_->setManagerField(managers, Joe, fb::manager::yearsAsManager, 255);
    expectFiles(managers, game_->teamData);
    QCOMPARE(control<SpinEdit>("se_years")->value(), 255);
  }

  // A nationality that is no country, and a formation and style past the
  // ends of their lists, show as no selection; Save then leaves their bytes.
  void valuesWithoutAnEntryAreLeftAsStored() {
    auto managers = sampleManagers;
    // Alpha is a club, so it is missing from the nationality list, which holds only countries.
    managers[Free].nationality = Alpha;
    managers[Free].formation = 17;
    managers[Free].style = 3;
    openSavegame(fb::Release::v156, managers);
    showForm();
    load(" Agent");
    QCOMPARE(control<QComboBox>("cbx_nation")->currentIndex(), -1);
    QCOMPARE(control<QComboBox>("cbx_form")->currentIndex(), -1);
    QCOMPARE(control<QComboBox>("cbx_style")->currentIndex(), -1);
    // Changes one field so that Save has something to write, which shows that the three fields
    // without a selection keep their bytes even then.
    control<SpinEdit>("se_repu")->setValue(99);
    save();
    QVERIFY(recorder.errors.isEmpty());
    Bytes expected = game_->managerData;
    game_->setManagerField(expected, Free, fb::manager::reputation, 99);
    expectFiles(expected, game_->teamData);
  }

  // Load stops at a nationality of none ("Read beyond end of file"); the
  // manager counts as not loaded, so Save moves no link from stale choices.
  void failedLoadLeavesNothingToSave() {
    auto managers = sampleManagers;
    managers[Quinn].nationality = none;
    openSavegame(fb::Release::v200, managers);
    showForm();
    // Joe is loaded first so that his choices are in the window when loading Quinn fails. A Save
    // that trusted those choices would give Joe's teams to Quinn.
    load("Joe Smith");
    load("Quinn Quade");
    QCOMPARE(recorder.errors, QStringList{"Read beyond end of file"});
    save();
    QCOMPARE(recorder.messages, QStringList{"Load the manager before saving it"});
    expectFilesUnchanged();
  }

  void loadOrSaveWithoutManagerReadsAndWritesNothing() {
    load("Joe Smith");
    control<NameListBox>("lbx_manager")->selectRow(-1);
    // 77 is not a stored value, so finding it afterwards shows that the failed Load left the
    // controls alone.
    control<SpinEdit>("se_years")->setValue(77);
    control<QPushButton>("btn_load")->click();
    QCOMPARE(recorder.errors, QStringList{"List index out of bounds"});
    QCOMPARE(control<SpinEdit>("se_years")->value(), 77);
    control<QPushButton>("btn_save")->click();
    // The recorder was not cleared in between: the first entry comes from Load and the second from
    // Save.
    QCOMPARE(recorder.errors, QStringList({"List index out of bounds", "List index out of bounds"}));
    QVERIFY(recorder.messages.isEmpty());
    expectFilesUnchanged();
  }

  void saveForAnotherManagerThanLoadedWritesNothing() {
    load("Joe Smith");
    chooseTeam("cbx_team", "Charlie");
    // Selecting without loading leaves Joe's values in the window under Quinn's name. Save
    // compares the selection with the loaded manager and refuses.
    selectManager("Quinn Quade");
    save();
    QCOMPARE(recorder.messages, QStringList{"Load the manager before saving it"});
    expectFilesUnchanged();
    // Back on the manager loaded last, the same Save goes through.
    recorder.clear();
    selectManager("Joe Smith");
    save();
    // The choice of Charlie survived the refused Save, so it is written now. "0" is Alpha, the
    // club Joe leaves.
    QCOMPARE(recorder.messages, QStringList({"first line", "0"}));
  }

  void saveAfterShowingAgainWaitsForLoad() {
    load("Joe Smith");
    showForm();
    // Selecting the same manager again is not enough: showing the window dropped the loaded state,
    // and only Load brings it back.
    selectManager("Joe Smith");
    save();
    QCOMPARE(recorder.messages, QStringList{"Load the manager before saving it"});
    expectFilesUnchanged();
  }

  void missingIndexFailsTheShow() {
    // Only the team index is removed. The error is recorded instead of reaching the test, and the
    // manager list still has its three entries.
    std::filesystem::remove(game_->files.teamIndexPath);
    showForm();
    QCOMPARE(recorder.errors, QStringList{"File not found"});
    QCOMPARE(control<NameListBox>("lbx_manager")->count(), 3);
  }

  /// Opens a generated sample slot (long and accented names, 600 teams) with
  /// its indexes built, as the Open dialog would.
  void openSample(fb::Release release) {
    fb::sample::SampleOptions options;
    options.release = release;
    options.players = 50;
    fb::sample::writeSampleSavegame(dir_->path().string(), options);
    fb::SavegameContext& context = fb::savegameContext();
    context.setFiles(fb::savegameFiles(dir_->path().string(), options.slot));
    // The version text must match the release the files were written for, since the form takes the
    // place of the team's manager field from it.
    context.version = std::string(fb::releaseText(release));
    fb::NoProgress progress;
    // Both indexes have to be built before showForm(), which reads them to fill the lists.
    fb::buildManagerIndex(context.managerDataPath, context.managerIndexPath, release, progress);
    fb::buildTeamIndex(context.teamDataPath, context.teamIndexPath, release, progress);
    showForm();
  }

  // In a consistent savegame Load then Save changes no byte of either file,
  // whatever the manager leads.
  void sampleManagersSaveUnchanged() {
    for (const fb::Release release : {fb::Release::v200, fb::Release::Italian}) {
      openSample(release);
      const fb::SavegameContext& context = fb::savegameContext();
      // Read anew for each release, because openSample() writes a different savegame into the same
      // directory.
      const Bytes managers = fb::test::readFile(context.managerDataPath);
      const Bytes teams = fb::test::readFile(context.teamDataPath);
      auto* list = control<NameListBox>("lbx_manager");
      QCOMPARE(list->count(), 600);
      // Every seventh row from 0 to 595 makes 86 of the 600 managers. Each Save works on the file
      // the earlier ones left, so one stray byte would still show at the end.
      for (int row = 0; row < list->count(); row += 7) {
        list->selectRow(row);
        control<QPushButton>("btn_load")->click();
        save();
      }
      // The recorder isn't cleared between the two releases, so this covers every Load and Save so
      // far. A message would mean that a link was moved or a Save was refused.
      QCOMPARE(recorder.errors, QStringList{});
      QCOMPARE(recorder.messages, QStringList{});
      QVERIFY_SAME_BYTES(fb::test::readFile(context.managerDataPath), managers);
      QVERIFY_SAME_BYTES(fb::test::readFile(context.teamDataPath), teams);
    }
  }

  void screenshotOfLoadedManager() {
    const QString dir = fb::test::screenshotDirectory();
    // Without a directory for screenshots the test counts as skipped, not as failed.
    if (dir.isEmpty()) QSKIP(fb::test::noScreenshotDirectory);
    openSample(fb::Release::v200);
    auto* list = control<NameListBox>("lbx_manager");
    // A manager who leads a club and a national team, to show both.
    for (int row = 0; row < list->count(); ++row) {
      list->selectRow(row);
      control<QPushButton>("btn_load")->click();
      // An index of -1 means no team in that list, so both must be at least 0. If no manager had
      // both, the last one loaded would be in the picture.
      if (control<QComboBox>("cbx_team")->currentIndex() >= 0 &&
          control<QComboBox>("cbx_national")->currentIndex() >= 0)
        break;
    }
    QVERIFY(form->grab().save(dir + "/managereditor.png"));
  }
};

FIELDBOOK_GUI_TEST_MAIN(TestManagerEditor)
#include "tst_managereditor.moc"
