/*
 * Checks that editing a manager changes just the bytes it should in two files that point at each
 * other: a manager stores his club and national team, a team stores its manager. The tests build a
 * small savegame, apply the expected changes to copies of its bytes and compare these with the
 * files after saveManager, linkTeam or unlinkTeam has run. Save is driven by a table of cases for
 * each release; link moves, index lookups and Load have tests of their own. Fault injection is
 * state outside the fixture, so tests that count or fail writes touch it only once the fixture is
 * built.
 */
#include "editors/ManagerEdit.h"
#include "editors/ManagerLinks.h"
#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "savegame/IndexFiles.h"
#include "savegame/ManagerLayout.h"
#include "savegame/TeamLayout.h"
#include "support/ByteBuilder.h"
#include "support/ManagerSavegame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fb {
namespace {

using test::Bytes;
using test::ManagerSavegame;

// Marks a missing link in both directions, a manager without a team and a team without a manager.
// It cannot be 0, which is a real team and a real manager.
constexpr std::uint16_t none = team::none;

// Teams and managers of the fixture. Alpha, Bravo and Charlie are clubs,
// Delta and Echo countries. Joe leads Alpha and the Delta national team,
// Quinn leads Bravo, Free leads nothing.
enum TeamNo : std::uint16_t { Alpha, Bravo, Charlie, Delta, Echo };
// The values double as record numbers and as indexes into sampleManagers, so both must keep the
// same order. TeamNo and sampleTeams are tied in the same way.
enum ManagerNo : std::uint16_t { Joe, Quinn, Free };

// The links agree with sampleManagers in both directions (Alpha names Joe, Joe's club is Alpha),
// so the cases start from a consistent savegame.
const std::vector<test::TeamSpec> sampleTeams{
    {"Alpha", Joe, 0}, {"Bravo", Quinn, 0}, {"Charlie", none, 0}, {"Delta", Joe, 1}, {"Echo", none, 1}};
// After the two names come nationality, club, national team, years, reputation, formation and
// style. Nationality is a team number too but makes nobody that team's manager: Free has Delta,
// which Joe leads.
const std::vector<test::ManagerSpec> sampleManagers{
    {"Joe", "Smith", Delta, Alpha, Delta, 5, 50, 8, 1},
    {"Quinn", "Quade", Echo, Bravo, none, 12, 200, 16, 2},
    {"Free", "Agent", Delta, none, none, 0, 1, 0, 0},
};

/// A choice left as Load made it: the stored team, or none. List positions
/// here are simply the team numbers.
TeamChoice unchanged(std::uint16_t stored) {
  // Position and number differ only for none: Charlie gives {2, 2, 2, 2}, none gives {-1, 0xFFFF,
  // -1, 0xFFFF}.
  const int position = stored == none ? -1 : stored;
  return {position, stored, position, stored};
}

// The new choice comes first and the loaded one last, each as list position and team number.
// changed(Alpha, Bravo) gives {1, 1, 0, 0}; the old position, 0, is what the expected messages
// quote.
TeamChoice changed(std::uint16_t from, std::uint16_t to) {
  return {to == none ? -1 : int(to), to, from == none ? -1 : int(from), from};
}

/// What Save gets when the user has changed nothing.
ManagerEdits editsAsLoaded(const test::ManagerSpec& m) {
  // Old and new team are equal in both choices, so saving this result moves no link. The plain
  // values are still written back.
  ManagerEdits e;
  e.values[manager::nationality] = m.nationality;
  e.club = unchanged(m.club);
  e.nationalTeam = unchanged(m.nationalTeam);
  e.values[manager::yearsAsManager] = m.yearsAsManager;
  e.values[manager::reputation] = m.reputation;
  e.values[manager::formation] = m.formation;
  e.values[manager::style] = m.style;
  return e;
}

// One expected value in the manager file. The field is a layout constant such as manager::club;
// finding its bytes is left to setManagerField.
struct ManagerChange {
  std::uint16_t manager;
  const Field* field;
  std::uint16_t value;
};
// One expected manager number in the team file, none for a team that loses its manager.
struct TeamChange {
  std::uint16_t team;
  std::uint16_t manager;
};

// One save and its complete effect: edit is applied on top of editsAsLoaded, and the two change
// lists name what ends up different. Bytes that are not listed must stay as they were, so an empty
// list is a check as well. Messages must match in number and order.
struct SaveCase {
  const char* name;
  std::uint16_t manager;
  std::function<void(ManagerEdits&)> edit;
  std::vector<ManagerChange> managerChanges;
  std::vector<TeamChange> teamChanges;
  std::vector<std::string> messages;
};

const std::vector<SaveCase>& saveCases() {
  // Choosing a new team says two lines, the second being the old list position as text, "-1" for
  // none; taking a team away says nothing. If the chosen team already has a manager, he loses his
  // link too, so moving Joe from Alpha to Bravo touches two managers and two teams.
  static const std::vector<SaveCase> cases{
      {"club A to B, B led by Q",
       Joe,
       [](ManagerEdits& e) { e.club = changed(Alpha, Bravo); },
       {{Joe, &manager::club, Bravo}, {Quinn, &manager::club, none}},
       {{Alpha, none}, {Bravo, Joe}},
       {"first line", "0"}},
      {"club none to B, B led by Q",
       Free,
       [](ManagerEdits& e) { e.club = changed(none, Bravo); },
       {{Free, &manager::club, Bravo}, {Quinn, &manager::club, none}},
       {{Bravo, Free}},
       {"first line", "-1"}},
      {"club none to a team without manager",
       Free,
       [](ManagerEdits& e) { e.club = changed(none, Charlie); },
       {{Free, &manager::club, Charlie}},
       {{Charlie, Free}},
       {"first line", "-1"}},
      {"club taken away",
       Joe,
       [](ManagerEdits& e) { e.club = changed(Alpha, none); },
       {{Joe, &manager::club, none}},
       {{Alpha, none}},
       {}},
      {"club taken away from a manager without club",
       Free,
       [](ManagerEdits& e) { e.club = changed(none, none); },
       {},
       {},
       {}},
      // Step 6 finds Joe himself as Delta's manager and clears the club that
      // step 2 has just written; Alpha is still unlinked.
      {"club set to the national team he leads",
       Joe,
       [](ManagerEdits& e) { e.club = changed(Alpha, Delta); },
       {{Joe, &manager::club, none}},
       {{Alpha, none}},
       {"first line", "0"}},
      {"national team set to the club he leads",
       Joe,
       [](ManagerEdits& e) { e.nationalTeam = changed(Delta, Alpha); },
       {{Joe, &manager::nationalTeam, none}},
       {{Delta, none}},
       {"first line", "3"}},
      {"national team none to E",
       Quinn,
       [](ManagerEdits& e) { e.nationalTeam = changed(none, Echo); },
       {{Quinn, &manager::nationalTeam, Echo}},
       {{Echo, Quinn}},
       {"first line", "-1"}},
      {"club and national team in one save, club first",
       Joe,
       [](ManagerEdits& e) {
         // Alpha is position 0 and Delta position 3, so the messages "0" and then "3" show the
         // club being handled first. That order comes from Save, not from these two assignments.
         e.club = changed(Alpha, Charlie);
         e.nationalTeam = changed(Delta, Echo);
       },
       {{Joe, &manager::club, Charlie}, {Joe, &manager::nationalTeam, Echo}},
       {{Alpha, none}, {Charlie, Joe}, {Delta, none}, {Echo, Joe}},
       {"first line", "0", "first line", "3"}},
      {"save without change", Joe, [](ManagerEdits&) {}, {}, {}, {}},
      {"plain fields",
       Quinn,
       [](ManagerEdits& e) {
         // None of the new values equals Quinn's stored one (Echo, 12, 200, 16, 2), so a field
         // that Save skipped would show up.
         e.values[manager::nationality] = Delta;
         e.values[manager::yearsAsManager] = 40;
         e.values[manager::reputation] = 7;
         e.values[manager::formation] = 3;
         e.values[manager::style] = 0;
       },
       {{Quinn, &manager::nationality, Delta},
        {Quinn, &manager::yearsAsManager, 40},
        {Quinn, &manager::reputation, 7},
        {Quinn, &manager::formation, 3},
        {Quinn, &manager::style, 0}},
       {},
       {}},
      {"years above 255 store 255",
       Joe,
       [](ManagerEdits& e) { e.values[manager::yearsAsManager] = 2500; },
       {{Joe, &manager::yearsAsManager, 255}},
       {},
       {}},
      {"reputation below 1 stores 1, years below 0 store 0",
       Joe,
       [](ManagerEdits& e) {
         // The lower limits differ: reputation -3 becomes 1, years -1 becomes 0. Cutting the
         // numbers to a byte would give 253 and 255 instead.
         e.values[manager::reputation] = -3;
         e.values[manager::yearsAsManager] = -1;
       },
       {{Joe, &manager::yearsAsManager, 0}, {Joe, &manager::reputation, 1}},
       {},
       {}},
      {"no nationality, formation or style chosen leaves their bytes",
       Quinn,
       [](ManagerEdits& e) {
         // An empty value means that no list entry is chosen. Reputation is changed as well, so
         // the case still proves that the save ran.
         e.values[manager::nationality].reset();
         e.values[manager::formation].reset();
         e.values[manager::style].reset();
         e.values[manager::reputation] = 9;
       },
       {{Quinn, &manager::reputation, 9}},
       {},
       {}},
  };
  return cases;
}

class ManagerSave : public ::testing::TestWithParam<Release> {};

// Comparing entire files, not just the edited fields, catches a stray write in a neighbouring
// record or in the other file.
TEST_P(ManagerSave, EachCaseChangesExactlyItsBytesInBothFiles) {
  for (const SaveCase& c : saveCases()) {
    SCOPED_TRACE(c.name);
    // A new savegame for each case keeps the links moved by one from changing what the next starts
    // with.
    test::TempDir dir;
    const ManagerSavegame game(dir, GetParam(), sampleTeams, sampleManagers);
    Bytes expectedManagers = game.managerData;
    Bytes expectedTeams = game.teamData;
    for (const auto& m : c.managerChanges) game.setManagerField(expectedManagers, m.manager, *m.field, m.value);
    for (const auto& t : c.teamChanges) game.setTeamManager(expectedTeams, t.team, t.manager);

    ManagerEdits edits = editsAsLoaded(sampleManagers[c.manager]);
    c.edit(edits);
    std::vector<std::string> said;
    // The same number is passed as selected and as loaded manager, which is what lets the save
    // through; ManagerSaveGuard covers the refusal.
    EXPECT_TRUE(saveManager(game.files, c.manager, c.manager, edits, [&](const std::string& s) { said.push_back(s); }));

    EXPECT_EQ(said, c.messages);
    EXPECT_SAME_BYTES(test::readFile(game.files.managerDataPath), expectedManagers);
    EXPECT_SAME_BYTES(test::readFile(game.files.teamDataPath), expectedTeams);
  }
}

TEST_P(ManagerSave, WithoutChangeWritesOnlyTheManagersPlainFields) {
  test::TempDir dir;
  const ManagerSavegame game(dir, GetParam(), sampleTeams, sampleManagers);
  // The count below must cover the save alone, so this comes after the fixture has written its
  // files.
  rt::fault_injection::clear();
  std::vector<std::string> said;
  ASSERT_TRUE(saveManager(game.files, Joe, Joe, editsAsLoaded(sampleManagers[Joe]),
                          [&](const std::string& s) { said.push_back(s); }));
  // nationality (2 bytes), years, reputation, formation, style: no team byte.
  EXPECT_EQ(rt::fault_injection::writesSeen(), 6);
  EXPECT_TRUE(said.empty());
  // The six writes put back values that were already there, so the bytes show no difference and
  // only the counter tells that they took place.
  EXPECT_SAME_BYTES(test::readFile(game.files.managerDataPath), game.managerData);
  EXPECT_SAME_BYTES(test::readFile(game.files.teamDataPath), game.teamData);
}

INSTANTIATE_TEST_SUITE_P(
    Releases, ManagerSave, ::testing::Values(Release::v156, Release::v200, Release::Italian), [](const auto& info) {
      // GoogleTest appends this to the test name; it accepts only letters, digits and underscores,
      // and each suffix must be unique.
      return std::string(info.param == Release::v156 ? "v156" : info.param == Release::v200 ? "v200" : "Italian");
    });

TEST(ManagerSaveGuard, ForAnotherManagerThanLoadedWritesNothingAndSaysSo) {
  // Two ways to be refused: nothing loaded yet, and a loaded manager other than the selected one.
  const std::optional<std::uint16_t> loaded[] = {std::nullopt, Quinn};
  for (const auto& loadedManager : loaded) {
    test::TempDir dir;
    const ManagerSavegame game(dir, Release::v200, sampleTeams, sampleManagers);
    ManagerEdits edits = editsAsLoaded(sampleManagers[Quinn]);  // Quinn's choices ...
    // A real link change, so a save that went through would alter both files.
    edits.club = changed(Bravo, Charlie);
    rt::fault_injection::clear();
    std::vector<std::string> said;
    // ... while Joe is selected.
    EXPECT_FALSE(saveManager(game.files, Joe, loadedManager, edits, [&](const std::string& s) { said.push_back(s); }));
    EXPECT_EQ(said, std::vector<std::string>{"Load the manager before saving it"});
    // Comparing bytes alone would miss a write of equal values, hence the count.
    EXPECT_EQ(rt::fault_injection::writesSeen(), 0);
    EXPECT_SAME_BYTES(test::readFile(game.files.managerDataPath), game.managerData);
    EXPECT_SAME_BYTES(test::readFile(game.files.teamDataPath), game.teamData);
  }
}

// A failing write throws and nothing is rolled back: Joe's club already reads Bravo, while Alpha
// still names Joe, Bravo still names Quinn and Quinn keeps Bravo as his club.
TEST(ManagerSaveFailure, FailureInsideLinkKeepsTheManagersFieldAndLeavesTheTeamSide) {
  test::TempDir dir;
  const ManagerSavegame game(dir, Release::v200, sampleTeams, sampleManagers);
  ManagerEdits edits = editsAsLoaded(sampleManagers[Joe]);
  edits.club = changed(Alpha, Bravo);
  // Writes: nationality 1-2, club 3-4, then the first byte into Alpha fails.
  rt::fault_injection::failNthWrite(5);
  try {
    saveManager(game.files, Joe, Joe, edits, [](const std::string&) {});
    // FAIL leaves the test by returning, so the checks further down run only after the expected
    // error.
    FAIL() << "no error";
  } catch (const rt::IoError& e) {
    EXPECT_STREQ(e.what(), "Disk full");
  }
  // The fault is not tied to this fixture, so it is cleared before anything else runs.
  rt::fault_injection::clear();
  Bytes expectedManagers = game.managerData;
  game.setManagerField(expectedManagers, Joe, manager::club, Bravo);
  EXPECT_SAME_BYTES(test::readFile(game.files.managerDataPath), expectedManagers);
  EXPECT_SAME_BYTES(test::readFile(game.files.teamDataPath), game.teamData);
}

// ---------------------------------------------------------------------------
// The link moves on their own.

TEST(ManagerLinks, SecondHandleWriteOnTheBytesFJustWroteWins) {
  // Joe already leads Delta as national team, so making it his club meets Joe himself as the old
  // manager. The club is written as Delta through f, then cleared to none through a second handle
  // on the same file. If f held its write back until close, Delta would land last and stay.
  test::TempDir dir;
  const ManagerSavegame game(dir, Release::v200, sampleTeams, sampleManagers);
  {
    rt::ByteFile f(game.files.managerDataPath, rt::ByteFile::Mode::ReadWrite);
    EditedManager joe{f, Joe, game.managerPositions[Joe]};
    linkTeam(game.files, joe, TeamLink::Club, Delta, Alpha, [](const std::string&) {});
    // F goes on writing after the second handle has closed, as Save does.
    writeField(f, joe.position, manager::yearsAsManager, 6);
    // Closed before the file is read back, so the comparison sees everything f has written.
    f.close();
  }
  Bytes expected = game.managerData;
  game.setManagerField(expected, Joe, manager::club, none);
  game.setManagerField(expected, Joe, manager::yearsAsManager, 6);
  EXPECT_SAME_BYTES(test::readFile(game.files.managerDataPath), expected);
}

TEST(ManagerLinks, PathFormsOpenTheirOwnHandle) {
  test::TempDir dir;
  const ManagerSavegame game(dir, Release::Italian, sampleTeams, sampleManagers);
  std::vector<std::string> said;
  // Without an old team nothing is unlinked, and the message quotes "-1". Echo has no manager yet,
  // so no other manager's record changes.
  linkTeam(game.files, Free, TeamLink::NationalTeam, Echo, std::nullopt,
           [&](const std::string& s) { said.push_back(s); });
  // Clears both ends, Quinn's club and Bravo's manager.
  unlinkTeam(game.files, Quinn, TeamLink::Club, Bravo);
  Bytes expectedManagers = game.managerData;
  Bytes expectedTeams = game.teamData;
  game.setManagerField(expectedManagers, Free, manager::nationalTeam, Echo);
  game.setManagerField(expectedManagers, Quinn, manager::club, none);
  game.setTeamManager(expectedTeams, Echo, Free);
  game.setTeamManager(expectedTeams, Bravo, none);
  EXPECT_EQ(said, (std::vector<std::string>{"first line", "-1"}));
  EXPECT_SAME_BYTES(test::readFile(game.files.managerDataPath), expectedManagers);
  EXPECT_SAME_BYTES(test::readFile(game.files.teamDataPath), expectedTeams);
}

TEST(ManagerLinks, ItalianTeamManagerFieldSitsAt24) {
  test::TempDir dir;
  const ManagerSavegame game(dir, Release::Italian, sampleTeams, sampleManagers);
  // Manager 0 (Joe) is replaced by 0xFFFF, so both bytes of the field change and both offsets show
  // up in the list.
  unlinkTeam(game.files, Joe, TeamLink::Club, Alpha);
  const auto p = game.teamPositions[Alpha];
  EXPECT_EQ(test::differingOffsets(game.teamData, test::readFile(game.files.teamDataPath)),
            (std::vector<std::size_t>{p + 24, p + 25}));
}

// The index builders walk the fixture's files themselves: with "Italian" the
// manager walk must advance 38 bytes, or every manager after the first is
// found at a wrong offset and the move below hits the wrong bytes.
TEST(ManagerLinks, ItalianMoveThroughBuiltIndexesHitsTheRightManagers) {
  test::TempDir dir;
  const ManagerSavegame game(dir, Release::Italian, sampleTeams, sampleManagers);
  // A copy with its own index paths: the move uses the indexes built here, while the data files
  // stay those of the fixture.
  ManagerFiles files = game.files;
  files.managerIndexPath = dir.file("built-mgdata.idx");
  files.teamIndexPath = dir.file("built-tmdata.idx");
  NoProgress progress;
  buildManagerIndex(files.managerDataPath, files.managerIndexPath, Release::Italian, progress);
  buildTeamIndex(files.teamDataPath, files.teamIndexPath, Release::Italian, progress);

  // Free takes Bravo from Quinn, the last-but-one manager.
  linkTeam(files, Free, TeamLink::Club, Bravo, std::nullopt, [](const std::string&) {});
  Bytes expectedManagers = game.managerData;
  Bytes expectedTeams = game.teamData;
  game.setManagerField(expectedManagers, Free, manager::club, Bravo);
  game.setManagerField(expectedManagers, Quinn, manager::club, none);
  game.setTeamManager(expectedTeams, Bravo, Free);
  EXPECT_SAME_BYTES(test::readFile(files.managerDataPath), expectedManagers);
  EXPECT_SAME_BYTES(test::readFile(files.teamDataPath), expectedTeams);
}

TEST(ManagerLinks, LookupsReadTheIndexRecords) {
  test::TempDir dir;
  const ManagerSavegame game(dir, Release::v156, sampleTeams, sampleManagers);
  EXPECT_EQ(getMfpos(game.files.managerIndexPath, Free), game.managerPositions[Free]);
  EXPECT_EQ(getTfpos(game.files.teamIndexPath, Echo), game.teamPositions[Echo]);
  EXPECT_EQ(getTname(game.files.teamIndexPath, Charlie), "Charlie");
  try {
    // The lookup gives none no special treatment: 0xFFFF counts as a record number far past the
    // five teams, so the read fails. Callers have to test for none first.
    getTname(game.files.teamIndexPath, none);
    FAIL() << "no error";
  } catch (const rt::IoError& e) {
    EXPECT_STREQ(e.what(), "Read beyond end of file");
  }
}

// ---------------------------------------------------------------------------
// Load.

TEST(ManagerLoad, ShowsTheStoredValuesAndTheLinkedTeamsNames) {
  test::TempDir dir;
  auto managers = sampleManagers;
  managers[Free].club = Alpha;  // team 0 is a real team; only 0xFFFF is none
  // Load returns what is stored, without the limits that Save applies: 0 stays 0 here, though
  // saving it would store 1.
  managers[Free].reputation = 0;
  managers[Free].formation = 17;  // past the end of the list
  const ManagerSavegame game(dir, Release::Italian, sampleTeams, managers);

  const ManagerEditValues joe = loadManager(game.files, Joe);
  EXPECT_EQ(joe[manager::nationality], Delta);
  EXPECT_EQ(joe.teamName(manager::nationality), "Delta");
  EXPECT_EQ(joe.teamName(manager::club), "Alpha");
  EXPECT_EQ(joe.teamName(manager::nationalTeam), "Delta");
  EXPECT_EQ(joe[manager::yearsAsManager], 5);
  EXPECT_EQ(joe[manager::reputation], 50);
  EXPECT_EQ(joe[manager::formation], 8);
  EXPECT_EQ(joe[manager::style], 1);

  const ManagerEditValues free = loadManager(game.files, Free);
  // Alpha's record still names Joe as its manager. Load goes by the manager's own record and does
  // not compare the two sides.
  EXPECT_EQ(free[manager::club], Alpha);
  EXPECT_EQ(free.teamName(manager::club), "Alpha");
  EXPECT_EQ(free[manager::nationalTeam], none);
  // A missing link yields no name instead of a lookup, which would fail past the end of the index.
  EXPECT_EQ(free.teamName(manager::nationalTeam), std::nullopt);
  EXPECT_EQ(free[manager::reputation], 0);
  EXPECT_EQ(free[manager::formation], 17);
  EXPECT_SAME_BYTES(test::readFile(game.files.managerDataPath), game.managerData);
}

TEST(ManagerLoad, TeamNumberPastTheIndexFails) {
  struct Case {
    const char* name;
    std::uint16_t nationality, club;
  };
  // Each case has one bad number and keeps the other valid. Unlike the two links, nationality is
  // looked up even when it is none; 5 is the first number past teams 0 to 4.
  const Case cases[] = {{"nationality none is looked up", none, Alpha}, {"club past the end", Delta, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    auto managers = sampleManagers;
    managers[Joe].nationality = c.nationality;
    managers[Joe].club = c.club;
    const ManagerSavegame game(dir, Release::v200, sampleTeams, managers);
    try {
      loadManager(game.files, Joe);
      FAIL() << "no error";
    } catch (const rt::IoError& e) {
      EXPECT_STREQ(e.what(), "Read beyond end of file");
    }
  }
}

}  // namespace
}  // namespace fb
