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
#include "support/CliSlot.h"

#include <gtest/gtest.h>

namespace fb {
namespace {

using test::lines;
using test::Result;
using test::Slot;

constexpr Release allReleases[] = {Release::v156, Release::v200, Release::Italian};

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
  std::size_t start = 1;
  for (std::size_t k = 0; k < i; ++k) start = list.find(',', start) + 1;
  return list.substr(start, list.find_first_of(",]", start) - start);
}

/// @p line with the value of "key" replaced by @p value.
std::string withJsonValue(std::string line, const std::string& key, const std::string& value) {
  const std::size_t start = line.find("\"" + key + "\":") + key.size() + 3;
  std::size_t end = start;
  if (line[start] == '[') {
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
    const auto before = slot.snapshot();
    const std::string shown = row.assignment.substr(row.assignment.find('=') + 1);
    const auto fields = slot.show(row.kind, row.number);
    const auto it = fields.find(row.assignment.substr(0, row.assignment.find('=')));
    if (it != fields.end()) {
      EXPECT_EQ(it->second, shown);  // a skill shows inside its list
    }
    const Result result = slot.run({"set", row.kind, std::to_string(row.number), row.assignment});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(slot.changes(before).empty());
  }
  // Out of range stays out of range for any other record.
  const Result other = slot.run({"set", "player", "6", "condition=0"});
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("condition: 0 is out of range (1..100)"), std::string::npos) << other.err;
}

TEST(CliRoundTrip, ColourCodesThreeToFiveAndNoWagesAreValuesOfTheirFields) {
  Slot slot;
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
  EXPECT_EQ(slot.run({"set", "player", "3", "wages=0"}).status, 0);
}

TEST(CliRoundTrip, AReadOnlyFieldGivenTheValueItHoldsIsNoEdit) {
  Slot slot;
  const auto player = slot.show("player", 2);
  const auto team = slot.show("team", 2);
  std::string squad = team.at("squad");
  const auto before = slot.snapshot();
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
        const Result dry = slot.run([&] { auto a = importArgs; a.push_back("--dry-run"); return a; }());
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
  std::string kind;                                  ///< players, teams, managers
  bool csv;
  std::string file;                                  ///< the import file's text
  std::vector<std::vector<std::string>> sets;        ///< the same changes as set commands
  std::vector<std::string> dryRun;                   ///< the lines --dry-run prints
};

TEST(CliImport, AChangedFileIsByteForByteTheSameChangesMadeWithSet) {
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
  changedLine = withJsonValue(changedLine, "positionRatings",
                              "[2" + p3.at("positionRatings").substr(2));  // goalkeeper, the first
  const std::string oldGoalkeeper = p3.at("positionRatings").substr(1, 1);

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
       "number,caps,\"pace\",winBonus\r\n8,\"" + p8.at("caps") + "\",55,1\r\n3,12,\"" + listElement(p3.at("skills"), 16) + "\",0\r\n",
       {{"set", "player", "8", "pace=55", "winBonus=1"}, {"set", "player", "3", "caps=12", "winBonus=0"}},
       {}},
      {"teams: colour 3 and a balance",
       "teams",
       true,
       "number,homeColor1,startingBalance,manager\n5,3,-2147483648," + (t5.at("manager") == "null" ? std::string()
                                                                                                 : t5.at("manager")) +
           "\n",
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
    ASSERT_EQ(byImport.size(), bySet.size());
    for (const auto& [name, bytes] : bySet) EXPECT_SAME_BYTES(byImport.at(name), bytes) << name;
  }
}

TEST(CliImport, DryRunListsEachChangeOnItsOwnLineInFileOrder) {
  Slot slot;
  const auto p1 = slot.show("player", 1);
  test::TempDir files;
  const std::string path =
      writeText(files, "p.csv", "number,internationalBans,caps\n1,7,201\n0," + slot.show("player", 0).at("internationalBans") +
                                    "," + slot.show("player", 0).at("caps") + "\n");
  const Result dry = slot.run({"import", "players", path, "--csv", "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, "player 1 caps: " + p1.at("caps") + " → 201\nplayer 1 internationalBans: " +
                         p1.at("internationalBans") + " → 7\n");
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
  const std::string nameOf1 = shownName.substr(1, shownName.size() - 2);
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
  };
  for (const FaultyImport& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir files;
    const std::string text = row.csv ? "number,caps\n0,99\n" + row.badRow + "\n"
                                     : "{\"number\":0,\"caps\":99}\n" + row.badRow + "\n";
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
  const Result missing = slot.run({"import", "players", slot.dir().file("nothing.csv"), "--csv"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("File not found"), std::string::npos) << missing.err;
  const Result dryElsewhere = slot.run({"export", "players", "--dry-run"});
  EXPECT_EQ(dryElsewhere.status, 2);
  EXPECT_NE(dryElsewhere.err.find("--dry-run belongs to set, swap, add-player, fix-caps, fill-stadiums, import, undo and restore"),
            std::string::npos) << dryElsewhere.err;
  EXPECT_EQ(slot.run({"import", "players"}).status, 2);
  EXPECT_TRUE(slot.changes(before).empty());
}

// ---------------------------------------------------------------------------
// The readers

TEST(CliImportRows, CsvReadsExportsFormAndRfc4180) {
  const auto rows = cli::readCsv(
      "\xEF\xBB\xBFnumber,name,caps\r\n"
      "1,\"Smith, \"\"Jr.\"\"\",3\r\n"
      "\r\n"
      "2,\"two\r\nlines\",\"4\"\n"
      "3,plain,5");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].line, 2u);
  EXPECT_EQ(rows[0].cells[1], (std::pair<std::string, std::string>{"name", "Smith, \"Jr.\""}));
  EXPECT_EQ(rows[1].cells[1].second, "two\r\nlines");
  EXPECT_EQ(rows[1].cells[2].second, "4");
  EXPECT_EQ(rows[2].line, 6u);
  EXPECT_EQ(rows[2].cells[2].second, "5");
  EXPECT_TRUE(cli::readCsv("").empty());
  EXPECT_THROW(cli::readCsv("a,b\n1,\"x\"y\n"), cli::UsageError);
  EXPECT_THROW(cli::readCsv("a,b\n1,x\"y\n"), cli::UsageError);
}

TEST(CliImportRows, JsonLinesDecodeEscapesListsAndNull) {
  const auto rows = cli::readJsonLines(
      "{\"number\":4,\"name\":\"Jo\\u00e3o \\\"J\\\" \\\\ \\ud83d\\ude00\\n\",\"club\":null,\"skills\":[1, 2,3],"
      "\"squad\":[],\"startingBalance\":-5}\r\n\n  \n{}\n");
  ASSERT_EQ(rows.size(), 2u);
  const auto& cells = rows[0].cells;
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[1].second, "Jo\xC3\xA3o \"J\" \\ \xF0\x9F\x98\x80\n");
  EXPECT_EQ(cells[2].second, "null");
  EXPECT_EQ(cells[3].second, "1,2,3");
  EXPECT_EQ(cells[4].second, "");
  EXPECT_EQ(cells[5].second, "-5");
  EXPECT_EQ(rows[1].line, 4u);
  for (const std::string bad : {"[1]", "{\"a\":1", "{\"a\":1} x", "{\"a\":\"\\q\"}", "{\"a\":\"\\ud83d\"}", "{a:1}"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(cli::readJsonLines(bad), cli::UsageError);
  }
}

}  // namespace
}  // namespace fb
