// fieldbook-cli's round trip and import: every value show prints goes back
// through set, export goes back through import unchanged, an imported change
// is byte for byte the same change made with set, and one faulty row writes
// nothing at all.

#include "cli/ImportRows.h"
#include "cli/UsageError.h"
#include "runtime/ByteFile.h"
#include "savegame/IndexFiles.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/TeamLayout.h"
#include "runtime/Cp1252.h"
#include "support/CliSlot.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <fstream>
#include <optional>
#include <span>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fb {
namespace {

using test::lines;
using test::Result;
using test::Slot;

constexpr Release allReleases[] = {Release::v156, Release::v200, Release::Italian};

// Looks up in the index where a record starts in its data file. kind is the singular the commands
// take; whatever is neither "player" nor "team" is read from the manager index, so a misspelt or
// plural kind gives a manager's position instead of an error.
std::uint32_t recordPosition(const Slot& slot, const std::string& kind, std::uint32_t number) {
  if (kind == "player") return readPlayerIndexRecord(slot.files.playerIndexPath, number).recordPosition;
  if (kind == "team") return readTeamIndexRecord(slot.files.teamIndexPath, number).recordPosition;
  return readManagerIndexRecord(slot.files.managerIndexPath, number).recordPosition;
}

const std::string& dataPath(const Slot& slot, const std::string& kind) {
  if (kind == "player") return slot.files.playerDataPath;
  if (kind == "team") return slot.files.teamDataPath;
  return slot.files.managerDataPath;
}

/// Stores @p value in @p field of a record, as the game (or another tool) might have.
void poke(const Slot& slot, const std::string& kind, std::uint32_t number, const Field& field, std::int64_t value) {
  // Goes straight to the data file, past the range checks of set, which is what lets a test store
  // values set would refuse. The index is untouched and still has to match, as it supplies the
  // position. Closing the file puts the bytes in place before the next command opens it.
  rt::ByteFile file(dataPath(slot, kind), rt::ByteFile::Mode::ReadWrite);
  writeField(file, recordPosition(slot, kind, number), field, value);
  file.close();
}

std::string writeText(const test::TempDir& dir, const std::string& name, const std::string& text) {
  const std::string path = dir.file(name);
  test::writeFile(path, test::Bytes(text.begin(), text.end()));
  return path;
}

/// Element @p i of a list as show prints it ("[1,2,3]").
std::string listElement(const std::string& list, std::size_t i) {
  // Starts behind the bracket and steps over i commas. For "[10,20,30]" and i = 1 the comma at 3
  // moves start to 4, the next comma is at 6, and "20" comes out. i must lie within the list: past
  // its end, find returns npos, the + 1 wraps to 0 and the search begins again at the bracket.
  std::size_t start = 1;
  for (std::size_t k = 0; k < i; ++k) start = list.find(',', start) + 1;
  return list.substr(start, list.find_first_of(",]", start) - start);
}

/// @p line with the value of "key" replaced by @p value.
std::string withJsonValue(std::string line, const std::string& key, const std::string& value) {
  // The 3 covers both quotes and the colon. In {"caps":12,"wages":5} the key is found at 1, so the
  // value starts at 1 + 4 + 3 = 8 and ends at the comma at 10. The key has to be present, or start
  // is computed from npos and points at unrelated text.
  const std::size_t start = line.find("\"" + key + "\":") + key.size() + 3;
  std::size_t end = start;
  if (line[start] == '[') {
    // A list is replaced up to and including its bracket, because the commas inside it would end
    // it too early under the rule for single values. That rule in turn does not suit a string
    // holding a comma or a brace.
    end = line.find(']', start) + 1;
  } else {
    end = line.find_first_of(",}", start);
  }
  return line.replace(start, end - start, value);
}

// ---------------------------------------------------------------------------
// Round trip

TEST(CliRoundTrip, EveryShownValueOfEveryRecordIsTakenBackBySetWithoutAByteChanged) {
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    Slot slot(release, 40);
    const auto before = slot.snapshot();
    for (const std::string kind : {"player", "team", "manager"}) {
      for (const std::uint32_t number : {0u, 7u, 39u}) {
        SCOPED_TRACE(kind + " " + std::to_string(number));
        std::vector<std::string> assignments{"set", kind, std::to_string(number)};
        for (const auto& [field, value] : slot.show(kind, number)) {
          // number already stands in the command, and name is not handed to set. Read-only fields
          // such as club do stay in the list, so the test also relies on set accepting them with
          // the value they hold.
          if (field != "number" && field != "name") assignments.push_back(field + "=" + value);
        }
        const Result result = slot.run(assignments);
        EXPECT_EQ(result.status, 0) << result.err;
      }
    }
    // The sample holds flags as 0 or 1 and ratings as one bit per pair, so
    // writing each value back writes the bytes that were there.
    EXPECT_TRUE(slot.changes(before).empty());
  }
}

// One row: stored is written into field directly, then assignment is given to set. The two must
// tell the same value, as the text after "=" is also what show is expected to print.
struct StoredValue {
  std::string kind;
  std::uint32_t number;
  Field field;
  std::int64_t stored;
  std::string assignment;  ///< the value as show prints it
};

TEST(CliRoundTrip, ValuesTheGameStoresOutsideTheEditorsRangesAreTakenBackAsTheyAre) {
  const StoredValue rows[] = {
      {"team", 3, team::homeColor1, 3, "homeColor1=3"},
      {"team", 3, team::awayColor2, 5, "awayColor2=5"},
      {"team", 4, team::popularity, 0, "popularity=0"},
      {"team", 4, team::supporters, 0, "supporters=0"},
      {"team", 4, team::formation, 200, "formation=200"},
      {"player", 5, player::wages, 0, "wages=0"},
      {"player", 5, player::condition, 0, "condition=0"},
      {"player", 5, player::injury, 90, "injury=90"},
      {"player", 5, player::skillField(16), 0, "pace=0"},
      {"player", 5, player::nationality, 1, "nationality=1"},      // not a national team
      {"player", 5, player::nationality, 700, "nationality=700"},  // past the team index
      {"manager", 6, manager::reputation, 0, "reputation=0"},
      {"manager", 6, manager::style, 9, "style=9"},
  };
  Slot slot;
  for (const StoredValue& row : rows) {
    SCOPED_TRACE(row.assignment);
    poke(slot, row.kind, row.number, row.field, row.stored);
    // Taken after the poke, so the comparison below sees what set wrote and not the stored value
    // itself.
    const auto before = slot.snapshot();
    const std::string shown = row.assignment.substr(row.assignment.find('=') + 1);
    const auto fields = slot.show(row.kind, row.number);
    const auto it = fields.find(row.assignment.substr(0, row.assignment.find('=')));
    // pace is no field of its own in what show prints but element 16 of skills, so no entry is
    // found for it and only set is checked.
    if (it != fields.end()) {
      EXPECT_EQ(it->second, shown);  // a skill shows inside its list
    }
    const Result result = slot.run({"set", row.kind, std::to_string(row.number), row.assignment});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(slot.changes(before).empty());
  }
  // Out of range stays out of range for any other record.
  const Result other = slot.run({"set", "player", "6", "condition=0"});
  // Player 5 may keep a condition of 0 because that is what he holds; the same assignment on
  // player 6 would be a change and meets the range 1..100. The exemption hangs on the record's
  // present value, not on the field.
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("condition: 0 is out of range (1..100)"), std::string::npos) << other.err;
}

TEST(CliRoundTrip, ColourCodesThreeToFiveAndNoWagesAreValuesOfTheirFields) {
  Slot slot;
  // No value is poked in first here, unlike in the test above: these colours have to be accepted
  // as ordinary values of their fields, on a team as the sample has it, and not merely as values
  // already there.
  for (const std::string assignment : {"homeColor1=3", "homeColor2=4", "awayColor1=5"}) {
    const Result result = slot.run({"set", "team", "9", assignment});
    EXPECT_EQ(result.status, 0) << result.err;
  }
  EXPECT_EQ(slot.show("team", 9).at("homeColor2"), "4");
  const Result added = slot.run({"add-player", "Ann", "Lee"});
  ASSERT_EQ(added.status, 0) << added.err;
  ASSERT_EQ(slot.run({"open"}).status, 0);
  const std::string number = lines(added.out).at(0);
  EXPECT_EQ(slot.show("player", std::stoul(number)).at("wages"), "0");
  EXPECT_EQ(slot.run({"set", "player", number, "wages=0"}).status, 0);
  // Player 3 comes from the sample, so for him 0 is a new value rather than the one held, which
  // shows that it lies in the range.
  EXPECT_EQ(slot.run({"set", "player", "3", "wages=0"}).status, 0);
}

TEST(CliRoundTrip, AReadOnlyFieldGivenTheValueItHoldsIsNoEdit) {
  Slot slot;
  const auto player = slot.show("player", 2);
  const auto team = slot.show("team", 2);
  std::string squad = team.at("squad");
  const auto before = slot.snapshot();
  // club and capsFixByte, squad and manager are given exactly as show printed them, the squad as
  // one bracketed list in a single argument. set has to compare with the stored value before it
  // refuses a read-only field; the import test for faulty rows has the opposite case, a changed
  // club.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"set", "player", "2", "club=" + player.at("club"), "capsFixByte=" + player.at("capsFixByte")},
           {"set", "team", "2", "squad=" + squad, "manager=" + team.at("manager")}}) {
    const Result result = slot.run(args);
    EXPECT_EQ(result.status, 0) << result.err;
  }
  EXPECT_TRUE(slot.changes(before).empty());
}

// ---------------------------------------------------------------------------
// Import: what export writes goes back unchanged

TEST(CliImport, WhatExportWritesImportsAsNoChangeInEveryReleaseAndForm) {
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    Slot slot(release, 60);
    test::TempDir files;
    const auto before = slot.snapshot();
    for (const std::string kind : {"players", "teams", "managers"}) {
      for (const bool csv : {false, true}) {
        SCOPED_TRACE(kind + (csv ? " csv" : " json"));
        std::vector<std::string> exportArgs{"export", kind};
        if (csv) exportArgs.push_back("--csv");
        const std::string path = writeText(files, kind + (csv ? ".csv" : ".jsonl"), slot.run(exportArgs).out);
        std::vector<std::string> importArgs{"import", kind, path};
        if (csv) importArgs.push_back("--csv");
        // Builds the dry run's arguments from a copy, so that importArgs is still without
        // --dry-run for the real import after it.
        const Result dry = slot.run([&] {
          auto a = importArgs;
          a.push_back("--dry-run");
          return a;
        }());
        EXPECT_EQ(dry.status, 0) << dry.err;
        EXPECT_EQ(dry.out, "");
        const Result imported = slot.run(importArgs);
        EXPECT_EQ(imported.status, 0) << imported.err;
        EXPECT_EQ(imported.out, "");
      }
    }
    EXPECT_TRUE(slot.changes(before).empty());
  }
}

// ---------------------------------------------------------------------------
// Import: the same bytes as set

struct ImportCase {
  std::string name;
  std::string kind;  ///< players, teams, managers
  bool csv;
  std::string file;                            ///< the import file's text
  std::vector<std::vector<std::string>> sets;  ///< the same changes as set commands
  // May be left empty, in which case the dry run is checked for its status and for writing nothing
  // but not for its text.
  std::vector<std::string> dryRun;             ///< the lines --dry-run prints
};

TEST(CliImport, AChangedFileIsByteForByteTheSameChangesMadeWithSet) {
  // Read from to fill the cases and never written to. Its values fit the slots made later because
  // those start from the same sample.
  Slot probe;
  const auto p3 = probe.show("player", 3);
  const auto p8 = probe.show("player", 8);
  const auto t5 = probe.show("team", 5);
  // Two managers who lead clubs, and one who leads a national team only.
  std::vector<std::uint32_t> clubManagers;
  std::uint32_t nationalOnly = 0;
  for (std::uint32_t m = 0; m < 600 && (clubManagers.size() < 2 || nationalOnly == 0); ++m) {
    const auto shown = probe.show("manager", m);
    if (shown.at("club") != "null" && clubManagers.size() < 2) clubManagers.push_back(m);
    if (shown.at("club") == "null" && shown.at("nationalTeam") != "null" && nationalOnly == 0) nationalOnly = m;
  }
  ASSERT_EQ(clubManagers.size(), 2u);
  const std::string a = std::to_string(clubManagers[0]);
  const std::string b = std::to_string(clubManagers[1]);
  const std::string clubA = probe.show("manager", clubManagers[0]).at("club");
  const std::string clubB = probe.show("manager", clubManagers[1]).at("club");
  const std::string repA = probe.show("manager", clubManagers[0]).at("reputation");

  // The whole export line of player 3 with three fields changed, JSON.
  const std::string exportedLine = lines(probe.run({"show", "player", "3"}).out).at(0);
  std::string changedLine = withJsonValue(exportedLine, "caps", "9");
  changedLine = withJsonValue(changedLine, "wages", "0");
  // Puts 2 in place of the first rating and keeps the text from index 2 on: "[1,0,1]" becomes
  // "[2,0,1]". This takes the first rating to be a single digit, as does oldGoalkeeper below.
  changedLine = withJsonValue(changedLine, "positionRatings",
                              "[2" + p3.at("positionRatings").substr(2));  // goalkeeper, the first
  const std::string oldGoalkeeper = p3.at("positionRatings").substr(1, 1);

  // The files also carry values that are no change, and sets leaves those out: player 8's own
  // caps, player 3's own pace taken from element 16 of his skills, the manager of team 5, written
  // as an empty cell when there is none. -2147483648 is the lowest 32-bit signed number. In the
  // trade, each row asks for a club that the other manager leads when the import starts, and the
  // result must equal two set commands run one after the other.
  const ImportCase cases[] = {
      {"json line of player 3",
       "players",
       false,
       changedLine + "\n",
       {{"set", "player", "3", "caps=9", "wages=0", "goalkeeper=2"}},
       {"player 3 goalkeeper: " + oldGoalkeeper + " → 2", "player 3 wages: " + p3.at("wages") + " → 0",
        "player 3 caps: " + p3.at("caps") + " → 9"}},
      {"csv, CRLF, quoted cells, some columns",
       "players",
       true,
       "number,caps,\"pace\",winBonus\r\n8,\"" + p8.at("caps") + "\",55,1\r\n3,12,\"" +
           listElement(p3.at("skills"), 16) + "\",0\r\n",
       {{"set", "player", "8", "pace=55", "winBonus=1"}, {"set", "player", "3", "caps=12", "winBonus=0"}},
       {}},
      {"teams: colour 3 and a balance",
       "teams",
       true,
       "number,homeColor1,startingBalance,manager\n5,3,-2147483648," +
           (t5.at("manager") == "null" ? std::string() : t5.at("manager")) + "\n",
       {{"set", "team", "5", "homeColor1=3", "startingBalance=-2147483648"}},
       {"team 5 homeColor1: " + t5.at("homeColor1") + " → 3",
        "team 5 startingBalance: " + t5.at("startingBalance") + " → -2147483648"}},
      {"managers trade clubs",
       "managers",
       false,
       "{\"number\":" + a + ",\"club\":" + clubB + ",\"reputation\":1}\n{\"number\":" + b + ",\"club\":" + clubA +
           "}\n",
       {{"set", "manager", a, "club=" + clubB, "reputation=1"}, {"set", "manager", b, "club=" + clubA}},
       {"manager " + a + " club: " + clubA + " → " + clubB, "manager " + a + " reputation: " + repA + " → 1",
        "manager " + b + " club: " + clubB + " → " + clubA}},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    Slot imported;
    Slot set;
    ASSERT_EQ(imported.snapshot(), set.snapshot());  // the sample is the same every time
    test::TempDir files;
    const std::string path = writeText(files, "in", c.file);
    std::vector<std::string> args{"import", c.kind, path};
    if (c.csv) args.push_back("--csv");

    const auto before = imported.snapshot();
    auto dryArgs = args;
    dryArgs.push_back("--dry-run");
    const Result dry = imported.run(dryArgs);
    ASSERT_EQ(dry.status, 0) << dry.err;
    if (!c.dryRun.empty()) {
      // Changes in file order within a record: the ratings come before the wages.
      std::vector<std::string> expected = c.dryRun;
      std::vector<std::string> got = lines(dry.out);
      // Sorted on both sides, so this compares which lines appear and leaves their order to the
      // next test.
      std::sort(expected.begin(), expected.end());
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, expected) << dry.out;
    }
    EXPECT_TRUE(imported.changes(before).empty());

    const Result result = imported.run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(imported.changes(before).empty());
    for (const auto& command : c.sets) {
      const Result done = set.run(command);
      ASSERT_EQ(done.status, 0) << done.err;
    }
    const auto byImport = imported.snapshot();
    const auto bySet = set.snapshot();
    // The loop goes over the files of bySet, so a file that only the import created would go
    // unseen without this count.
    ASSERT_EQ(byImport.size(), bySet.size());
    for (const auto& [name, bytes] : bySet) EXPECT_SAME_BYTES(byImport.at(name), bytes) << name;
  }
}

TEST(CliImport, DryRunListsEachChangeOnItsOwnLineInFileOrder) {
  Slot slot;
  const auto p1 = slot.show("player", 1);
  test::TempDir files;
  const std::string path =
      writeText(files, "p.csv",
                "number,internationalBans,caps\n1,7,201\n0," + slot.show("player", 0).at("internationalBans") + "," +
                    slot.show("player", 0).at("caps") + "\n");
  const Result dry = slot.run({"import", "players", path, "--csv", "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  // caps is listed before internationalBans although the columns come the other way round, so a
  // record's changes do not follow the order of the columns. Player 0's row repeats what he holds
  // and adds no line.
  EXPECT_EQ(dry.out, "player 1 caps: " + p1.at("caps") +
                         " → 201\nplayer 1 internationalBans: " + p1.at("internationalBans") + " → 7\n");
}

// ---------------------------------------------------------------------------
// Import: all or nothing

struct FaultyImport {
  std::string name;
  std::string kind;
  bool csv;
  std::string badRow;  ///< follows one good row that changes player 0: line 3 in CSV, line 2 in JSON
  std::string message;
};

TEST(CliImport, OneFaultyRowAndNothingIsWritten) {
  Slot slot;
  const std::string shownName = slot.show("player", 1).at("name");
  // show prints the name as a JSON string; dropping the first and last character leaves the text
  // between the quotes, with any escapes as they are. It can therefore be put back between quotes
  // in the "renamed" row.
  const std::string nameOf1 = shownName.substr(1, shownName.size() - 2);
  // Columns count from 1: in {"number":1,"caps":077} the zero is character 20. The list case gives
  // pace once by name and once inside skills, where it is element 16; both address the same field,
  // so the row is refused even though no key repeats. The "twice" case applies the same rule
  // across rows: a record may stand in one row only.
  const FaultyImport rows[] = {
      {"out of range", "players", true, "1,256", "in line 3: caps: 256 is out of range (0..255)"},
      {"not a number", "players", true, "1,x", "line 3: caps: 'x' is not a number"},
      {"no such record", "players", true, "150,3", "line 3: there is no player 150"},
      {"twice", "players", true, "0,5", "line 3: player 0 is on line 2 too"},
      {"cells", "players", true, "1,2,3", "line 3: 3 cells, but the header has 2"},
      {"unknown field", "players", false, "{\"number\":1,\"curentSkill\":3}",
       "line 2: unknown player field 'curentSkill' (did you mean 'currentSkill'?)"},
      {"read-only changed", "players", false, "{\"number\":1,\"club\":65000}", "line 2: club cannot be set"},
      {"renamed", "players", false, "{\"number\":1,\"name\":\"X" + nameOf1 + "\",\"caps\":1}",
       "line 2: the name 'X" + nameOf1 + "' is not the name of player 1"},
      {"broken json", "players", false, "{\"number\":1,\"caps\":}", "line 2: a value expected"},
      {"fraction", "players", false, "{\"number\":1,\"caps\":1.5}", "line 2: a whole number expected"},
      {"no number", "players", false, "{\"caps\":1}", "line 2: the row has no number"},
      {"not a national team", "players", false, "{\"number\":1,\"nationality\":1}", "is not a national team"},
      {"unterminated quote", "players", true, "1,\"3", "line 3: a quoted cell does not end"},
      // JSON is typed: a number in quotes is a string, and a leading zero is no JSON number.
      {"number as a string", "players", false, "{\"number\":1,\"caps\":\"77\"}",
       "line 2: caps: \"77\" is a string, not a number"},
      {"leading zero", "players", false, "{\"number\":1,\"caps\":077}",
       "line 2: a number with a leading zero is not JSON (column 20)"},
      {"record number as a string", "players", false, "{\"number\":\"1\",\"caps\":3}",
       "line 2: the number \"1\" is a string, not a record number"},
      {"key twice", "players", false, "{\"number\":1,\"caps\":3,\"caps\":4}",
       "line 2: the key \"caps\" is given twice"},
      {"a list and its element", "players", false,
       "{\"number\":1,\"pace\":3,\"skills\":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]}",
       "line 2: skills[16] (pace) is given twice"},
      {"name not a string", "players", false, "{\"number\":1,\"name\":5}",
       "line 2: the name is a number, not a string"},
  };
  for (const FaultyImport& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir files;
    // The good row asks for 99 caps for player 0. An import that wrote row by row would have
    // stored that before reaching the faulty row, and the snapshot would show it.
    const std::string text =
        row.csv ? "number,caps\n0,99\n" + row.badRow + "\n" : "{\"number\":0,\"caps\":99}\n" + row.badRow + "\n";
    const std::string path = writeText(files, "in", text);
    const auto before = slot.snapshot();
    std::vector<std::string> args{"import", row.kind, path};
    if (row.csv) args.push_back("--csv");
    const Result result = slot.run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(slot.changes(before).empty());
  }
}

TEST(CliImport, ALinkMoveRefusedAfterEarlierRowsWritesNothing) {
  Slot slot;
  // A manager who leads a national team only, and another who leads a club.
  std::optional<std::uint32_t> national, club;
  // An optional tells "not found yet" apart from manager 0. The two conditions exclude each other,
  // so two different managers come out.
  for (std::uint32_t m = 0; m < 600 && (!national || !club); ++m) {
    const auto shown = slot.show("manager", m);
    if (!national && shown.at("club") == "null" && shown.at("nationalTeam") != "null") national = m;
    if (!club && shown.at("club") != "null") club = m;
  }
  ASSERT_TRUE(national && club);
  const std::string theirNationalTeam = slot.show("manager", *national).at("nationalTeam");
  test::TempDir files;
  // The first row is fine on its own; the second asks for another manager's
  // national team as a club, which only the link check at writing refuses.
  const std::string bad = writeText(files, "bad.csv",
                                    "number,reputation,club\n" + std::to_string(*national) + ",1," +
                                        slot.show("manager", *national).at("club") + "\n" + std::to_string(*club) +
                                        ",2," + theirNationalTeam + "\n");
  const auto before = slot.snapshot();
  // The dry run has to refuse as well: it must go through the link check and not stop at reading
  // the rows.
  for (const bool dryRun : {true, false}) {
    std::vector<std::string> args{"import", "managers", bad, "--csv"};
    if (dryRun) args.push_back("--dry-run");
    const Result result = slot.run(args);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("bad.csv line 3: club: team " + theirNationalTeam + " is led by manager"),
              std::string::npos)
        << result.err;
  }
  EXPECT_TRUE(slot.changes(before).empty());
}

TEST(CliImport, OptionsAndFilesAreChecked) {
  Slot slot;
  const auto before = slot.snapshot();
  // Status 1 is expected for a file that is not there, 2 for a command line that makes no sense,
  // such as --dry-run with a command that takes none or import without a file.
  const Result missing = slot.run({"import", "players", slot.dir().file("nothing.csv"), "--csv"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("File not found"), std::string::npos) << missing.err;
  const Result dryElsewhere = slot.run({"export", "players", "--dry-run"});
  EXPECT_EQ(dryElsewhere.status, 2);
  EXPECT_NE(dryElsewhere.err.find(
                "--dry-run belongs to set, swap, add-player, fix-caps, fill-stadiums, import, undo and restore"),
            std::string::npos)
      << dryElsewhere.err;
  EXPECT_EQ(slot.run({"import", "players"}).status, 2);
  EXPECT_TRUE(slot.changes(before).empty());
}

TEST(CliImport, NoneIsNullAndTheStringNullIsAString) {
  Slot slot;
  std::optional<std::uint32_t> withClub;
  for (std::uint32_t m = 0; m < 600 && !withClub; ++m) {
    if (slot.show("manager", m).at("club") != "null") withClub = m;
  }
  ASSERT_TRUE(withClub);
  const std::string number = std::to_string(*withClub);
  test::TempDir files;
  const auto before = slot.snapshot();
  const Result asString =
      slot.run({"import", "managers", writeText(files, "s.jsonl", "{\"number\":" + number + ",\"club\":\"null\"}\n")});
  EXPECT_EQ(asString.status, 2);
  EXPECT_NE(asString.err.find("line 1: club: \"null\" is a string, not a number"), std::string::npos) << asString.err;
  EXPECT_TRUE(slot.changes(before).empty());
  // null takes the link away, as set club=null does.
  Slot set;
  // The bare null is a value of its own and stands for no club; a second slot given club=null
  // through set shows which bytes that has to change.
  const Result asNull =
      slot.run({"import", "managers", writeText(files, "n.jsonl", "{\"number\":" + number + ",\"club\":null}\n")});
  ASSERT_EQ(asNull.status, 0) << asNull.err;
  ASSERT_EQ(set.run({"set", "manager", number, "club=null"}).status, 0);
  EXPECT_EQ(slot.show("manager", *withClub).at("club"), "null");
  const auto byImport = slot.snapshot();
  for (const auto& [name, bytes] : set.snapshot()) EXPECT_SAME_BYTES(byImport.at(name), bytes) << name;
}

TEST(CliImport, TheHistoryTellsTheChangesInTheFilesOrder) {
  // A row that moves a link and one that does not, in both orders: the link
  // move is written through its own path, but the history keeps the rows' order.
  Slot probe;
  std::optional<std::uint32_t> withClub, other;
  // The first manager with a club becomes withClub. other is the first one not taken for that,
  // with or without a club, so the two are different managers.
  for (std::uint32_t m = 0; m < 600 && (!withClub || !other); ++m) {
    const bool hasClub = probe.show("manager", m).at("club") != "null";
    if (hasClub && !withClub) withClub = m;
    else if (!other) other = m;
  }
  ASSERT_TRUE(withClub && other);
  const std::string club = probe.show("manager", *withClub).at("club");
  const std::string reputation = probe.show("manager", *other).at("reputation");
  const std::string moves = "{\"number\":" + std::to_string(*withClub) + ",\"club\":null}\n";
  const std::string plain = "{\"number\":" + std::to_string(*other) + ",\"reputation\":1}\n";
  const std::string movesLine = "manager " + std::to_string(*withClub) + " club: " + club + " → null";
  const std::string plainLine = "manager " + std::to_string(*other) + " reputation: " + reputation + " → 1";
  for (const bool linkFirst : {true, false}) {
    SCOPED_TRACE(linkFirst ? "link first" : "link last");
    // Each order gets a fresh slot, since the old club and reputation in the expected lines were
    // read from an unchanged one.
    Slot slot;
    test::TempDir files;
    const Result result =
        slot.run({"import", "managers", writeText(files, "m.jsonl", linkFirst ? moves + plain : plain + moves)});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string history = slot.run({"history"}).out;
    const std::string expected = linkFirst ? movesLine + "; " + plainLine : plainLine + "; " + movesLine;
    EXPECT_NE(history.find("import managers"), std::string::npos) << history;
    EXPECT_NE(history.find(expected), std::string::npos) << history;
  }
}

TEST(CliImport, ASpreadsheetsCsvImportsAsTheExportDoes) {
  Slot slot;
  // A player whose name has a letter beyond ASCII that Windows-1252 has.
  std::uint32_t number = 0;
  std::string name;
  // number stays at the player found, or reaches 150 when none fits, which the assertion after the
  // loop catches.
  for (; number < 150; ++number) {
    const std::string shown = slot.show("player", number).at("name");
    name = shown.substr(1, shown.size() - 2);
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and never
    // reach 0x80. A backslash rules a name out because show prints it as JSON, where one marks an
    // escape and the text would not be the name itself.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
        rt::encodeCp1252(name) && name.find('\\') == std::string::npos)
      break;
  }
  ASSERT_LT(number, 150u);
  const std::string cp1252 = *rt::encodeCp1252(name);
  const std::string n = std::to_string(number);
  Slot set;
  ASSERT_EQ(set.run({"set", "player", n, "caps=201"}).status, 0);
  struct Form {
    std::string name;
    std::string text;
  };
  // Three ways a spreadsheet may save the same row: UTF-8 behind a byte order mark, tab-separated,
  // and Windows-1252 bytes inside a quoted cell. In each the separator has to be found from the
  // file itself, as no option names it.
  const Form forms[] = {
      {"semicolons, CRLF, UTF-8 with its mark", "\xEF\xBB\xBFnumber;name;caps\r\n" + n + ";" + name + ";201\r\n"},
      {"tabs", "number\tname\tcaps\n" + n + "\t" + name + "\t201\n"},
      {"Windows-1252, semicolons", "number;name;caps\r\n" + n + ";\"" + cp1252 + "\";201\r\n"},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    Slot imported;
    test::TempDir files;
    const Result result = imported.run({"import", "players", writeText(files, "in.csv", form.text), "--csv"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto byImport = imported.snapshot();
    for (const auto& [file, bytes] : set.snapshot()) EXPECT_SAME_BYTES(byImport.at(file), bytes) << file;
  }
  // A name that is not the record's, from a file read as Windows-1252, says so.
  test::TempDir files;
  const auto before = slot.snapshot();
  // The name arrives as Windows-1252 bytes but is quoted back in UTF-8, which is why the message
  // is compared with name and not with cp1252. The added note tells how the bytes were read, as a
  // wrong reading could also make a name differ.
  const Result other =
      slot.run({"import", "players",
                writeText(files, "in.csv", "number;name;caps\r\n" + n + ";X" + cp1252 + ";201\r\n"), "--csv"});
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("in.csv line 2: the name 'X" + name + "' is not the name of player " + n), std::string::npos)
      << other.err;
  EXPECT_NE(other.err.find("(the file is not UTF-8 and was read as Windows-1252)"), std::string::npos) << other.err;
  EXPECT_TRUE(slot.changes(before).empty());
}

TEST(CliImport, ADuplicateColumnIsRefusedBeforeAnyRow) {
  Slot slot;
  test::TempDir files;
  const auto before = slot.snapshot();
  const Result result =
      slot.run({"import", "players", writeText(files, "d.csv", "number,caps,wages,caps\n1,3,100,4\n"), "--csv"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("d.csv line 1: the column \"caps\" is given twice"), std::string::npos) << result.err;
  EXPECT_TRUE(slot.changes(before).empty());
}

TEST(CliImport, RowsInAnyOrderAreCheckedAgainstTheDataFile) {
  Slot slot;
  const std::vector<std::string> exported = lines(slot.run({"export", "players"}).out);
  std::string reversed;
  for (auto line = exported.rbegin(); line != exported.rend(); ++line) reversed += *line + "\n";
  test::TempDir files;
  const std::string path = writeText(files, "reversed.jsonl", reversed);
  const auto before = slot.snapshot();
  const Result unchanged = slot.run({"import", "players", path});
  EXPECT_EQ(unchanged.status, 0) << unchanged.err;
  EXPECT_TRUE(slot.changes(before).empty());

  // The game renames player 70 (one letter of his name part): the index no
  // longer names the record, and the rows after the jump to it say so.
  const std::uint32_t position = readPlayerIndexRecord(slot.files.playerIndexPath, 70).recordPosition;
  rt::ByteFile data(slot.files.playerDataPath, rt::ByteFile::Mode::ReadWrite);
  // The name part lies ahead of the record position, and the byte at position - 2 is taken as its
  // last letter. Reading moves the file position on by one, hence the second seek before the
  // write.
  data.seek(position - 2);
  const std::uint8_t last = data.readU8();
  data.seek(position - 2);
  // Picks a letter that is sure to differ, so the file changes whatever the name ended in.
  data.writeU8(last == 'a' ? 'b' : 'a');
  data.close();
  const auto renamed = slot.snapshot();
  for (const bool dryRun : {false, true}) {
    std::vector<std::string> args{"import", "players", path};
    if (dryRun) args.push_back("--dry-run");
    // The same file was imported without complaint a moment ago; what has changed is the savegame.
    // The refusal is therefore status 1, not the 2 of a faulty file.
    const Result refused = slot.run(args);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("The savegame has changed since it was opened"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
  }
  EXPECT_TRUE(slot.changes(renamed).empty());
}

TEST(CliImport, StandardInputIsReadAsAFile) {
  Slot slot;
  test::TempDir files;
  const std::string input = writeText(files, "in.csv", "number,caps\n4,201\n");
  const std::string out = files.file("out.txt");
  const std::string err = files.file("err.txt");
  // Starts the real program, because standard input has to be redirected for it: runProgram gets
  // the paths of the files to use for output, errors and input. Slot folder and release go in
  // front of the arguments given. Each call reads in.csv anew, so rewriting that file decides what
  // the next run is fed.
  const auto runWithInput = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {slot.dir().path().string(), "3", "--release", std::string(releaseText(slot.release()))});
    const int status = test::runProgram(FIELDBOOK_CLI_EXE, args, out, err, input);
    const auto text = [](const test::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
    return Result{status, text(test::readFile(out)), text(test::readFile(err))};
  };
  const std::string caps = slot.show("player", 4).at("caps");
  const auto before = slot.snapshot();
  const Result dry = runWithInput({"import", "players", "-", "--csv", "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, "player 4 caps: " + caps + " → 201\n");
  EXPECT_TRUE(slot.changes(before).empty());
  const Result faulty = [&] {
    writeText(files, "in.csv", "number,caps\n4,256\n");
    return runWithInput({"import", "players", "-", "--csv"});
  }();
  EXPECT_EQ(faulty.status, 2);
  EXPECT_NE(faulty.err.find("standard input line 2: caps: 256 is out of range (0..255)"), std::string::npos)
      << faulty.err;
  writeText(files, "in.csv", "number,caps\n4,201\n");
  const Result done = runWithInput({"import", "players", "-", "--csv"});
  ASSERT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(slot.show("player", 4).at("caps"), "201");
}

#ifndef _WIN32
TEST(CliImport, APipeIsStreamedLikeAFile) {
  // A FIFO: what a shell's <(…) or /dev/stdin in a pipeline hands over; no
  // size to read, no going back.
  Slot slot;
  test::TempDir files;
  const std::string fifo = files.file("rows");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string caps = slot.show("player", 9).at("caps");
  // The writer waits for the import to open its end, a few seconds at most:
  // an import that never opens it fails the test instead of hanging it.
  std::thread writer([&] {
    int end = -1;
    // A thousand tries 10 ms apart give the import about ten seconds. Opened with O_NONBLOCK, a
    // FIFO no one reads yet refuses the writer at once instead of blocking, and that is what makes
    // the retries, and giving up, possible.
    for (int tries = 0; end < 0 && tries < 1000; ++tries) {
      end = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (end < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (end < 0) return;
    const std::string row = "{\"number\":9,\"caps\":201}\n";
    // The row is far below the size a pipe takes in one go, so a single write is enough. Closing
    // the end afterwards is what tells the reader that no more rows follow.
    EXPECT_EQ(::write(end, row.data(), row.size()), static_cast<ssize_t>(row.size()));
    ::close(end);
  });
  const Result dry = slot.run({"import", "players", fifo, "--dry-run"});
  // Must come before the assertion: a failing ASSERT leaves the function, and destroying a thread
  // that was not joined ends the whole program.
  writer.join();
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, "player 9 caps: " + caps + " → 201\n");
}
#endif

// ---------------------------------------------------------------------------
// The readers

/// A cell as the reader gave it, kept past the next row.
struct ReadCell {
  cli::ImportCell::Type type;
  std::string key;
  std::string text;
  std::int64_t number;
  std::vector<std::int64_t> list;
};
// An owning copy of an ImportRow: readRows hands the same row object to the reader again and
// again, so what it shows may be gone after the next call.
struct ReadRow {
  std::uint64_t line;
  std::vector<ReadCell> cells;
  bool sameKeys;
};

/// Hands @p text to the reader @p piece bytes at a time, as a pipe might.
cli::ReadBytes piecesOf(const std::string& text, std::size_t piece) {
  // The returned function may be copied, and the shared offset keeps its copies at one common
  // place in the text. The text itself is captured by value, so a temporary may be passed in.
  auto at = std::make_shared<std::size_t>(0);
  return [text, piece, at](std::span<char> out) {
    // The smallest of piece, the room in out and what is left. Five bytes in pieces of 2 come as
    // 2, 2, 1, then 0, and 0 is the sign that the text has ended.
    const std::size_t n = std::min({piece, out.size(), text.size() - *at});
    std::memcpy(out.data(), text.data() + *at, n);
    *at += n;
    return n;
  };
}

std::vector<ReadRow> readRows(const std::string& text, cli::ImportFormat format, std::size_t piece = 1 << 20) {
  cli::ImportReader reader(piecesOf(text, piece), format);
  std::vector<ReadRow> rows;
  cli::ImportRow row;
  while (reader.next(row)) {
    ReadRow& kept = rows.emplace_back(ReadRow{row.line, {}, row.sameKeys});
    for (const cli::ImportCell& cell : row.cells) {
      // A list's numbers are fetched through the row the cell belongs to. They are copied here, as
      // are key and text, before next fills the row anew.
      const auto list = row.list(cell);
      kept.cells.push_back({cell.type, std::string(cell.key), std::string(cell.text), cell.number,
                            std::vector<std::int64_t>(list.begin(), list.end())});
    }
  }
  return rows;
}

std::vector<ReadRow> readCsv(const std::string& text, std::size_t piece = 1 << 20) {
  return readRows(text, cli::ImportFormat::Csv, piece);
}
std::vector<ReadRow> readJson(const std::string& text, std::size_t piece = 1 << 20) {
  return readRows(text, cli::ImportFormat::JsonLines, piece);
}

/// The message a read of @p text gives, or "" when it reads.
std::string readError(const std::string& text, cli::ImportFormat format) {
  try {
    readRows(text, format);
  } catch (const cli::UsageError& error) {
    return error.what();
  }
  return "";
}

TEST(CliImportRows, CsvReadsExportsFormAndRfc4180) {
  const std::string text =
      "\xEF\xBB\xBFnumber,name,caps\r\n"
      "1,\"Smith, \"\"Jr.\"\"\",3\r\n"
      "\r\n"
      "2,\"two\r\nlines\",\"4\"\n"
      "3,plain,5";
  // Whole, and a byte at a time: a row, a quoted line break or a CR LF cut
  // between two reads reads the same.
  for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{1}, std::size_t{2}}) {
    SCOPED_TRACE(piece);
    const auto rows = readCsv(text, piece);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].line, 2u);
    EXPECT_EQ(rows[0].cells[1].key, "name");
    EXPECT_EQ(rows[0].cells[1].text, "Smith, \"Jr.\"");
    EXPECT_EQ(rows[0].cells[1].type, cli::ImportCell::Type::Text);
    EXPECT_EQ(rows[1].cells[1].text, "two\r\nlines");
    EXPECT_EQ(rows[1].cells[2].text, "4");
    EXPECT_EQ(rows[2].line, 6u);
    EXPECT_EQ(rows[2].cells[2].text, "5");
    EXPECT_FALSE(rows[0].sameKeys);
    EXPECT_TRUE(rows[2].sameKeys);
  }
  EXPECT_TRUE(readCsv("").empty());
  EXPECT_TRUE(readCsv("number,caps\r\n").empty());
}

TEST(CliImportRows, CsvTakesTheSeparatorOfItsHeaderLine) {
  struct Case {
    std::string text;
    std::vector<std::string> cells;  ///< of the one row
  };
  const Case cases[] = {
      {"number;name;caps\r\n7;\"Smith; Jr.\";3\r\n", {"7", "Smith; Jr.", "3"}},
      {"number\tname\tcaps\n7\tSmith, Jr.\t3\n", {"7", "Smith, Jr.", "3"}},
      {"number,name,caps\n7,Smith; Jr.,3\n", {"7", "Smith; Jr.", "3"}},
      {"\"a;b\",c\n1,2\n", {"1", "2"}},    // a separator in quotes does not count
      {"number\n7\n", {"7"}},              // one column: no separator at all
      {"number\tcaps\n7\t\n", {"7", ""}},  // a tab that separates is no blank
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto rows = readCsv(c.text);
    ASSERT_EQ(rows.size(), 1u);
    std::vector<std::string> got;
    for (const ReadCell& cell : rows[0].cells) got.push_back(cell.text);
    EXPECT_EQ(got, c.cells);
  }
}

TEST(CliImportRows, CsvThatIsNotUtf8IsReadAsWindows1252) {
  // "João" as a spreadsheet on Windows saves plain CSV: ã is 0xE3.
  {
    // Pieces of 3 bytes make the reader decide on the encoding with little of the text at hand.
    // \xE3 begins a three-byte sequence in UTF-8 but is followed by a plain o, which rules UTF-8
    // out.
    cli::ImportReader reader(piecesOf("number;name\r\n4;Jo\xE3o\r\n5;\"\x80 \"\"x\"\"\"\r\n", 3),
                             cli::ImportFormat::Csv);
    cli::ImportRow row;
    ASSERT_TRUE(reader.next(row));
    EXPECT_EQ(row.cells[1].text, "Jo\xC3\xA3o");
    ASSERT_TRUE(reader.next(row));
    // 0x80 is the euro sign in Windows-1252 and takes three bytes in UTF-8. A cell may thus grow
    // while it is converted, and the doubled quotes still have to be undone.
    EXPECT_EQ(row.cells[1].text, "\xE2\x82\xAC \"x\"");  // the euro sign, in quotes
    EXPECT_TRUE(reader.readAsWindows1252());
  }
  {
    cli::ImportReader reader(piecesOf("number,name\n4,Jo\xC3\xA3o\n", 5), cli::ImportFormat::Csv);
    cli::ImportRow row;
    ASSERT_TRUE(reader.next(row));
    EXPECT_EQ(row.cells[1].text, "Jo\xC3\xA3o");
    EXPECT_FALSE(reader.readAsWindows1252());
  }
  // UTF-8 first and something else after is neither.
  EXPECT_EQ(readError("number,name\n4,Jo\xC3\xA3o\n5,Jo\xE3o\n", cli::ImportFormat::Csv),
            "line 3: the text is not UTF-8, though the lines before it are");
  // A byte order mark says UTF-8.
  EXPECT_EQ(readError("\xEF\xBB\xBFnumber,name\n4,Jo\xE3o\n", cli::ImportFormat::Csv),
            "line 2: the text is not UTF-8, though the lines before it are");
}

TEST(CliImportRows, FaultyCsvIsRefusedNamingItsLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"a,b\n1,\"x\"y\n", "line 2: text after a quoted cell"},
      {"a,b\n1,x\"y\n", "line 2: a quote inside an unquoted cell"},
      {"a,b\n\n1,\"x\ny\n", "line 3: a quoted cell does not end"},
      {"a,b\n1,2,3\n", "line 2: 3 cells, but the header has 2"},
      {"number,caps,number\n1,2,3\n", "line 1: the column \"number\" is given twice"},
      {"\xFF\xFEn\0u\0", "line 1: the file is UTF-16 text; save it as UTF-8 (a spreadsheet's \"CSV UTF-8\")"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(readError(text, cli::ImportFormat::Csv), message);
  }
}

TEST(CliImportRows, JsonLinesGiveTypedCells) {
  const auto rows = readJson(
      "{\"number\":4,\"name\":\"Jo\\u00e3o \\\"J\\\" \\\\ \\ud83d\\ude00\\n\",\"club\":null,\"skills\":[1, -2,3],"
      "\"squad\":[],\"startingBalance\":-5,\"nationality\":\"null\",\"big\":99999999999999999999}\r\n\n  \n{}\n");
  ASSERT_EQ(rows.size(), 2u);
  const auto& cells = rows[0].cells;
  ASSERT_EQ(cells.size(), 8u);
  using Type = cli::ImportCell::Type;
  EXPECT_EQ(cells[0].type, Type::Number);
  EXPECT_EQ(cells[0].number, 4);
  EXPECT_EQ(cells[1].type, Type::String);
  EXPECT_EQ(cells[1].text, "Jo\xC3\xA3o \"J\" \\ \xF0\x9F\x98\x80\n");
  EXPECT_EQ(cells[2].type, Type::Null);
  EXPECT_EQ(cells[3].type, Type::List);
  EXPECT_EQ(cells[3].list, (std::vector<std::int64_t>{1, -2, 3}));
  EXPECT_EQ(cells[4].type, Type::List);
  EXPECT_TRUE(cells[4].list.empty());
  EXPECT_EQ(cells[5].number, -5);
  // A string that reads "null" is a string.
  EXPECT_EQ(cells[6].type, Type::String);
  EXPECT_EQ(cells[6].text, "null");
  // Twenty digits do not fit in 64 bits. The reader still gives a Number and keeps its digits in
  // text, so the value is neither cut short nor refused at this stage.
  EXPECT_EQ(cells[7].type, Type::Number);
  EXPECT_EQ(cells[7].text, "99999999999999999999");
  // The two blank lines were passed over but counted, and an empty object still counts as a row.
  EXPECT_EQ(rows[1].line, 4u);
}

TEST(CliImportRows, JsonIsStrict) {
  const std::pair<std::string, std::string> cases[] = {
      {"[1]", "line 1: '{' expected (column 1)"},
      {"{\"a\":1", "line 1: '}' expected (column 7)"},
      {"{\"a\":1} x", "line 1: text after the object (column 9)"},
      {"{\"a\":\"\\q\"}", "line 1: unknown escape '\\q' (column 7)"},
      {"{\"a\":\"\\ud83d\"}", "line 1: a broken surrogate pair (column 13)"},
      {"{a:1}", "line 1: a key in quotes expected (column 2)"},
      {"{\"a\":077}", "line 1: a number with a leading zero is not JSON (column 6)"},
      {"{\"a\":-01}", "line 1: a number with a leading zero is not JSON (column 7)"},
      {"{\"a\":1.5}", "line 1: a whole number expected (column 7)"},
      {"{\"a\":1e3}", "line 1: a whole number expected (column 7)"},
      {"{\"a\":+1}", "line 1: a value expected: a number, a string, a list or null (column 6)"},
      {"{\"a\":true}", "line 1: a value expected: a number, a string, a list or null (column 6)"},
      {"{\"a\":[1,\"2\"]}", "line 1: a list holds whole numbers only (column 9)"},
      {"{\"a\":{}}", "line 1: a value expected: a number, a string, a list or null (column 6)"},
      {"{\"a\":1,}", "line 1: a key in quotes expected (column 8)"},
      {"{\"a\":\"x\ty\"}", "line 1: a control character in a string (write it as an escape) (column 8)"},
      {"{\"a\":\"Jo\xE3o\"}", "line 1: the text is not UTF-8 (column 9)"},
      {"{\"a\":\"\xC0\xAF\"}", "line 1: the text is not UTF-8 (column 7)"},  // an overlong '/'
      {"{\"a\":nul}", "line 1: a value expected: a number, a string, a list or null (column 6)"},
      {"{\"caps\":1,\"goals\":2,\"caps\":3}", "line 1: the key \"caps\" is given twice"},
      {"\n\n{\"a\":1,\"a\":1}", "line 3: the key \"a\" is given twice"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(readError(text, cli::ImportFormat::JsonLines), message);
  }
}

TEST(CliImportRows, ALineLongerThanTheLimitIsRefusedNotHeld) {
  // One line of 1 MiB and one byte, handed over a piece at a time: refused
  // when the limit is passed, whatever follows.
  const std::string longLine = "{\"number\":1,\"name\":\"" + std::string(cli::longestImportLine, 'a') + "\"}";
  const std::string text = "{\"number\":0}\n" + longLine + "\n{\"number\":2}\n";
  EXPECT_EQ(readError(text, cli::ImportFormat::JsonLines), "line 2: the line is longer than 1 MiB");
  EXPECT_EQ(readError("number,name\n1," + std::string(cli::longestImportLine, 'a') + "\n", cli::ImportFormat::Csv),
            "line 2: the row is longer than 1 MiB");
  // No closing quote turns up before the limit, and this gets its own message: a forgotten quote
  // makes all that follows part of one cell.
  EXPECT_EQ(readError("number,name\n1,\"" + std::string(cli::longestImportLine, 'a'), cli::ImportFormat::Csv),
            "line 2: a quoted cell does not end within 1 MiB");
  // Just below the limit is read.
  const std::string fits = "{\"number\":1,\"name\":\"" + std::string(cli::longestImportLine - 22, 'a') + "\"}";
  // 20 characters stand before the name and 2 after it, so a name 22 short of the limit fills the
  // line exactly. The line break does not count towards the length.
  ASSERT_EQ(fits.size(), cli::longestImportLine);
  // Two such lines in a row, in pieces of 4096 bytes: the limit holds for each line, not for the
  // text as a whole, and a line may be spread over many reads.
  EXPECT_EQ(readJson(fits + "\n" + fits, 4096).size(), 2u);
}

}  // namespace
}  // namespace fb
