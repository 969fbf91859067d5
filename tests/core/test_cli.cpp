// fieldbook-cli over sample slots: every command, the bytes each writing
// command changes (the whole slot compared before and after), and the errors
// that must write nothing.

#include "cli/Cli.h"
#include "cli/ProgressBar.h"
#include "cli/RecordOutput.h"
#include "editors/EditorRanges.h"
#include "editors/ManagerEdit.h"
#include "editors/PlayerEdit.h"
#include "editors/TeamEdit.h"
#include "runtime/ByteFile.h"
#include "runtime/Cp1252.h"
#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"
#include "savegame/IndexFiles.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/TeamFile.h"
#include "savegame/TeamLayout.h"
#include "support/ByteBuilder.h"
#include "support/CliSlot.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace fb {
namespace {

using test::Bytes;

// Tests that loop over this array build a new Slot for each release, because part of the layout
// depends on it: team::managerField and team::squadEntryField take the release, and so do the
// manager and team index builders. Tests that create a Slot without naming a release run on its
// default alone, so a change to release-dependent code is covered only by the looping tests.
constexpr Release allReleases[] = {Release::v156, Release::v200, Release::Italian};

using test::ErrorRow;
using test::jsonFields;
using test::lines;
using test::Result;
using test::Slot;

/// The bytes of the @p kind record at @p position that the named field or element occupies.
std::set<std::size_t> namedBytes(const std::string& kind, std::uint32_t position, const std::string& name,
                                 Release release) {
  // Offsets are collected as positions in the whole data file, record position plus field offset,
  // so they compare directly with what Slot::changes reports. A name that matches nothing leaves
  // the set empty, and the set test treats that as a mistake in its own table.
  std::set<std::size_t> out;
  const auto addField = [&](const Field& f) {
    // The end is exclusive: a field at offset 10 whose end() is 12 adds position + 10 and position
    // + 11.
    for (std::uint32_t i = f.offset; i < f.end(); ++i) out.insert(position + i);
  };
  // Generic because the field tables passed in need not share one type; anything that iterates as
  // Field will do. It doesn't stop at the first match, so if a name occurred twice the bytes of
  // both fields would be added.
  const auto addNamed = [&](const auto& fields) {
    for (const Field& f : fields) {
      if (f.name == name) addField(f);
    }
  };
  if (kind == "player") {
    addNamed(player::fields);
    // Several ratings share one byte, two bits each, so naming a single rating allows its whole
    // byte here. This check therefore can't see a neighbour's bits being changed;
    // OneRatingChangesOnlyItsTwoBitsTheWholeListKeepsTheUnusedBits covers that. For the whole list
    // the same byte is added more than once, which the set absorbs.
    for (const auto& slot : player::positionRatingSlots) {
      if (slot.name == name || name == "positionRatings") addField(player::positionRatingBytes[slot.byteIndex]);
    }
    // Only the list name needs this loop. A single skill such as pace is found by its own name in
    // player::fields above.
    if (name == "skills") {
      for (std::size_t i = 0; i < player::skillCount; ++i) addField(player::skillField(i));
    }
  } else if (kind == "team") {
    addNamed(team::commonFields);
    // The manager link sits at a place that depends on the release, so it comes from managerField
    // and not from the common table.
    if (name == "manager") addField(team::managerField(release));
  } else {
    // Whatever is neither "player" nor "team" ends up here, so a misspelt kind would be looked up
    // among the manager fields.
    addNamed(manager::fields);
  }
  return out;
}

// Splits at the first '=': "caps=255" gives "caps". With no '=' in the text, find returns npos and
// the whole text comes back as the name.
std::string fieldName(const std::string& assignment) { return assignment.substr(0, assignment.find('=')); }
// The part after the first '=', "255" for "caps=255". With no '=' the npos + 1 wraps to 0, so the
// whole text is returned and nothing is thrown.
std::string fieldValue(const std::string& assignment) { return assignment.substr(assignment.find('=') + 1); }

// ---------------------------------------------------------------------------
// open

TEST(CliOpen, BuildsTheThreeIndexesAsTheCoreBuildersDoAndWritesNoGameFile) {
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    Slot slot(release);
    // The snapshot already holds the three index files although this test has run no command yet:
    // a Slot comes with them in place. That is why the run further down counts as opening again.
    const auto built = slot.snapshot();
    // The same indexes, built by the core into a directory of their own.
    test::TempDir other;
    NoProgress none;
    // The player builder takes no release, while the manager and team builders do. Passing the
    // wrong one there would give indexes that differ from the slot's own.
    buildPlayerIndex(slot.files.playerDataPath, other.file("pl"), none);
    buildManagerIndex(slot.files.managerDataPath, other.file("mg"), release, none);
    buildTeamIndex(slot.files.teamDataPath, other.file("tm"), release, none);
    EXPECT_SAME_BYTES(built.at("pldata.idx"), test::readFile(other.file("pl")));
    EXPECT_SAME_BYTES(built.at("mgdata.idx"), test::readFile(other.file("mg")));
    EXPECT_SAME_BYTES(built.at("tmdata.idx"), test::readFile(other.file("tm")));

    // Opening again rewrites the indexes byte for byte and touches nothing else.
    const Result again = slot.run({"open"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, "");  // not a terminal: no progress at all
    EXPECT_TRUE(slot.changes(built).empty());
  }
}

// The second argument of run makes the error stream count as a terminal; without it an empty err
// would prove nothing, since no progress is shown off a terminal anyway. The option stands before
// the command in one run and after it in the other, so both places must be accepted.
TEST(CliOpen, NoProgressAndQuietKeepATerminalFreeOfBars) {
  Slot slot(Release::v200, 20);
  for (const char* option : {"--no-progress", "--quiet", "-q"}) {
    SCOPED_TRACE(option);
    const Result opened = slot.run({option, "open"}, true);
    EXPECT_EQ(opened.status, 0);
    EXPECT_EQ(opened.err, "");
    const Result fixed = slot.run({"fix-caps", option}, true);
    EXPECT_EQ(fixed.status, 0);
    EXPECT_EQ(fixed.err, "");
  }
}

// First the three bars of a real open are checked for their order (players, managers, teams) and
// their final value, then a ProgressBar is driven by hand to see one that stops before the end.
TEST(CliOpen, ProgressBarsOnATerminalFollowTheGauges) {
  Slot slot(Release::v200, 150);
  const Result opened = slot.run({"open"}, true);
  ASSERT_EQ(opened.status, 0);
  const auto bars = lines(opened.err);
  ASSERT_EQ(bars.size(), 3u);
  // 150 players: step 1, the gauge stops at 100; 600 managers and teams: step 6, 100.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NE(bars[i].find(i == 0 ? "Player data" : i == 1 ? "Manager data" : "Team data"), std::string::npos);
    EXPECT_EQ(bars[i].substr(bars[i].size() - 5), " 100%") << bars[i];
  }

  std::ostringstream out;
  {
    // The inner block ends the bar's life before the text is read, so that anything its destructor
    // writes is included. After 50 steps the last six characters must be "  50%" and a newline:
    // the number is padded to the width of " 100%", and the line is closed even though the bar
    // stopped half-way.
    cli::ProgressBar bar(out, "Player data");
    for (int i = 0; i < 50; ++i) bar.advance();
    EXPECT_EQ(bar.value(), 50);
  }
  EXPECT_EQ(out.str().substr(out.str().size() - 6), "  50%\n");
}

// ---------------------------------------------------------------------------
// list

TEST(CliList, OneLinePerIndexRecordNumberTabNameInFileOrder) {
  // The expected lines are built from the index file itself, in the order readIndexEntries calls
  // back, so the comparison covers the order as well as the text. Index names are in Windows-1252
  // and are decoded first, because the tool prints them decoded.
  Slot slot;
  const struct {
    std::string kind;
    std::string indexPath;
    IndexKind index;
    std::size_t count;
  } rows[] = {
      {"players", slot.files.playerIndexPath, IndexKind::Player, 150},
      {"teams", slot.files.teamIndexPath, IndexKind::Team, 600},
      {"managers", slot.files.managerIndexPath, IndexKind::Manager, 600},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    const Result listed = slot.run({"list", row.kind});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> expected;
    readIndexEntries(row.indexPath, row.index, [&](const IndexEntry& e) {
      expected.push_back(std::to_string(e.recordNumber) + "\t" + rt::decodeCp1252(e.name));
    });
    // Without this count, an index that yielded no entries would match an empty listing and the
    // test would pass on nothing.
    EXPECT_EQ(expected.size(), row.count);
    EXPECT_EQ(lines(listed.out), expected);
  }
}

// ---------------------------------------------------------------------------
// show: the values the editors' own cores load

TEST(CliShow, PlayerFieldsAreTheValuesThePlayerEditorLoads) {
  Slot slot;
  // The first two records, one from the middle and the last of the 150, so that both ends of the
  // index are covered.
  for (const std::uint32_t n : {0u, 1u, 77u, 149u}) {
    SCOPED_TRACE(n);
    const auto shown = slot.show("player", n);
    const auto index = readPlayerIndexRecord(slot.files.playerIndexPath, n);
    const PlayerEditValues v = loadPlayer(slot.files.playerDataPath, slot.files.teamIndexPath, index.recordPosition);
    EXPECT_EQ(shown.at("number"), std::to_string(n));
    EXPECT_EQ(shown.at("name"), cli::jsonString(rt::decodeCp1252(index.name)));
    // Every single field the editor loads, the flags, years and lists included.
    for (const SchemaField& field : player::schemaFields) {
      // Fields with more than one element are left out here; the ratings and the skills are
      // compared as lists below. The loop runs over the schema, so a field added to it and shown
      // by the editor is checked without touching this test.
      if (editorShows(field) && field.count == 1) {
        EXPECT_EQ(shown.at(std::string(field.name)), std::to_string(*v[field.field()])) << field.name;
      }
    }
    // Builds the text exactly as show prints a list, without blanks: a comma goes before each
    // element but the first, so three values 1, 2, 0 become "[1,2,0]".
    std::string ratings = "[";
    for (std::size_t i = 0; i < v.ratings.size(); ++i) ratings += (i ? "," : "") + std::to_string(v.ratings[i]);
    EXPECT_EQ(shown.at("positionRatings"), ratings + "]");
    std::string skills = "[";
    for (std::size_t i = 0; i < v.skills.size(); ++i) skills += (i ? "," : "") + std::to_string(v.skills[i]);
    EXPECT_EQ(shown.at("skills"), skills + "]");
  }
}

TEST(CliShow, TeamFieldsAreTheStoredValuesTheTeamEditorLoads) {
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    Slot slot(release);
    for (const std::uint32_t n : {0u, 1u, 333u, 599u}) {
      const auto shown = slot.show("team", n);
      const auto index = readTeamIndexRecord(slot.files.teamIndexPath, n);
      const TeamEditValues v = loadTeam(slot.files.teamDataPath, index.recordPosition, release);
      // Every field the editor loads; it shows expenditures negated, the tool as stored.
      for (const SchemaField& field : team::schemaFields) {
        if (!editorShows(field)) continue;
        const std::int64_t loaded = *v[field.field()];
        // Expenditures are recognised by their v2.00 offset whatever release is being tested,
        // because expenditureFields holds plain Fields with a single offset, while a schema field
        // has one for each release. A stored 1200 is loaded as -1200, and negating it again gives
        // the 1200 that show must print.
        const bool negated = std::any_of(team::expenditureFields.begin(), team::expenditureFields.end(),
                                         [&](const Field& f) { return f.offset == field.offset.v200; });
        EXPECT_EQ(shown.at(std::string(field.name)), std::to_string(negated ? -loaded : loaded)) << field.name;
      }
      rt::ByteFile file(slot.files.teamDataPath, rt::ByteFile::Mode::Read);
      std::string squad = "[";
      // The squad is not among the values compared in the loop above, so it is read straight from
      // the data file at the record's position, with the release choosing the layout.
      const auto players = readSquad(file, index.recordPosition, release);
      for (std::size_t i = 0; i < players.size(); ++i) squad += (i ? "," : "") + std::to_string(players[i]);
      EXPECT_EQ(shown.at("squad"), squad + "]");
    }
  }
}

TEST(CliShow, ManagerFieldsAreTheValuesTheManagerEditorLoadsNoneAsNull) {
  Slot slot;
  int withoutClub = 0;
  // Steps of 7 sample 86 of the 600 managers, from 0 to 595, which keeps the number of tool runs
  // down. The sample must include managers without a club, and the count after the loop makes sure
  // it does.
  for (std::uint32_t n = 0; n < 600; n += 7) {
    const auto shown = slot.show("manager", n);
    const ManagerEditValues v = loadManager(slot.managerFiles(), static_cast<std::uint16_t>(n));
    // The "no team" value is an ordinary number in the file but null in the output. The loaded
    // values are wider than the stored ones, so the callers narrow them to 16 bits before the
    // comparison with team::none.
    const auto reference = [](std::uint16_t team) { return team == team::none ? "null" : std::to_string(team); };
    EXPECT_EQ(shown.at("nationality"), std::to_string(*v[manager::nationality]));
    EXPECT_EQ(shown.at("club"), reference(static_cast<std::uint16_t>(*v[manager::club])));
    EXPECT_EQ(shown.at("nationalTeam"), reference(static_cast<std::uint16_t>(*v[manager::nationalTeam])));
    EXPECT_EQ(shown.at("reputation"), std::to_string(*v[manager::reputation]));
    EXPECT_EQ(shown.at("style"), std::to_string(*v[manager::style]));
    // The comparison yields true or false, which adds 1 or 0.
    withoutClub += v[manager::club] == team::none;
  }
  EXPECT_GT(withoutClub, 0);  // the sample has managers without a club: null is covered
}

// ---------------------------------------------------------------------------
// set: only the named bytes change, and show gives back what was set

struct SetRow {
  std::string kind;
  // Counted from 0, as in the index files; the test turns it into a position in the data file
  // through the index of the row's kind.
  std::uint32_t record;
  // Texts of the form FIELD=VALUE, each passed to set as an argument of its own. The same texts
  // tell the test which bytes may change and what show must print afterwards.
  std::vector<std::string> assignments;
  /// What show gives back where it differs from the assignment's own text.
  std::map<std::string, std::string> shownAfter;
};

TEST(CliSet, WritesOnlyTheNamedFieldsAndShowGivesBackWhatWasSet) {
  // Many values sit on the limits that the usage error table checks from the other side, such as
  // birthYear=2155, contractYear=1900, wages=65000 and stadiumCapacity=16000000. The lists appear
  // in both accepted spellings, skills with brackets and positionRatings without; show prints
  // brackets, so the second one needs a shownAfter entry.
  const SetRow rows[] = {
      {"player", 4, {"caps=255", "goals=0", "currentSkill=0", "potentialSkill=255"}, {}},
      {"player", 5, {"birthDay=31", "birthMonth=1", "birthYear=2155", "contractYear=1900"}, {}},
      {"player", 6, {"wages=65000", "periodOut=255", "condition=1", "transferStatus=5", "injury=77"}, {}},
      {"player", 7, {"suspensionDay=0", "suspensionMonth=12", "suspensionYear=99", "domesticBans=99"}, {}},
      {"player", 8, {"winBonus=1", "managerJobRelease=0", "goalBonus=1"}, {}},
      {"player", 9, {"skills=[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,100]"}, {}},
      {"player", 10, {"pace=100", "aggression=1"}, {}},
      {"player", 11, {"positionRatings=2,0,1,2,0,1,2,0,1,2"}, {{"positionRatings", "[2,0,1,2,0,1,2,0,1,2]"}}},
      {"player", 12, {"goalkeeper=2", "centre=1"}, {}},
      {"player", 13, {"nationality=16"}, {}},
      {"team", 2, {"homeColor1=1", "homeColor2=2", "awayColor1=6", "awayColor2=45"}, {}},
      {"team", 3, {"popularity=20", "flexibility=1", "supporters=255", "formation=16", "style=0"}, {}},
      {"team", 4, {"stadiumCapacity=16000000", "seaters=0"}, {}},
      {"team", 5, {"startingBalance=-2147483648", "otherCosts=2147483647", "seasonTickets=-1000", "tvPrizes=0"}, {}},
      {"team", 599, {"playerWages=1430268", "playerBonuses=-5", "playerSales=7", "gateReceipts=8"}, {}},
      {"manager", 1, {"yearsAsManager=255", "reputation=1", "formation=16", "style=2"}, {}},
      {"manager", 599, {"nationality=8", "reputation=255", "yearsAsManager=0"}, {}},
  };
  for (const Release release : allReleases) {
    // One slot serves all rows of a release, so each row starts from what the rows before it have
    // written. That is why the show and the snapshot used for comparison are taken again inside
    // the row loop.
    Slot slot(release);
    for (const SetRow& row : rows) {
      SCOPED_TRACE(std::string(releaseText(release)) + " " + row.kind + " " + std::to_string(row.record) + " " +
                   row.assignments.front());
      const std::string& data = row.kind == "player" ? slot.files.playerDataPath
                                : row.kind == "team" ? slot.files.teamDataPath
                                                     : slot.files.managerDataPath;
      const std::uint32_t position =
          row.kind == "player" ? readPlayerIndexRecord(slot.files.playerIndexPath, row.record).recordPosition
          : row.kind == "team" ? readTeamIndexRecord(slot.files.teamIndexPath, row.record).recordPosition
                               : readManagerIndexRecord(slot.files.managerIndexPath, row.record).recordPosition;
      const auto shownBefore = slot.show(row.kind, row.record);
      const auto before = slot.snapshot();

      std::vector<std::string> args{"set", row.kind, std::to_string(row.record)};
      args.insert(args.end(), row.assignments.begin(), row.assignments.end());
      const Result set = slot.run(args);
      ASSERT_EQ(set.status, 0) << set.err;
      EXPECT_EQ(set.out, "");
      EXPECT_EQ(set.err, "");

      std::set<std::size_t> allowed;
      for (const auto& a : row.assignments) {
        const auto bytes = namedBytes(row.kind, position, fieldName(a), release);
        // Catches a misspelt field in the table itself: with no allowed bytes, the failure would
        // otherwise look like a wrong write by the tool.
        ASSERT_FALSE(bytes.empty()) << a;
        allowed.insert(bytes.begin(), bytes.end());
      }
      auto changed = slot.changes(before);
      // operator[] is used on purpose: if nothing changed in the data file, it gives an empty set
      // where at() would throw. The entry is then erased, so anything left in the map is a file
      // that set had no business touching.
      const auto inData = changed[slot.name(data)];
      changed.erase(slot.name(data));
      EXPECT_TRUE(changed.empty()) << "only the record's own data file changes";
      // The changed bytes must lie within the allowed ones but need not be all of them, because a
      // byte that already held its new value doesn't count as changed.
      for (const std::size_t at : inData)
        EXPECT_TRUE(allowed.count(at)) << "byte " << at - position << " of the record changed";

      auto expected = shownBefore;
      for (const auto& a : row.assignments) {
        const std::string name = fieldName(a);
        // show has no key of its own for a single skill or rating, so an assignment such as
        // pace=100 has to be patched into the printed list. Returns whether the name belonged to
        // the given list; the order of names must be the order in which show prints the elements.
        const auto elements = [&](std::string_view list, std::span<const std::string_view> names) {
          for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] != name) continue;
            std::string text = expected.at(std::string(list));
            // Replace element i of "[a,b,…]".
            std::size_t start = 1;
            // Start is 1 to step over the bracket, then moves past one comma for each element
            // before i. For element 1 of "[5,6,7]" it goes from 1 to 3, the end is found at 4, and
            // a new value 9 gives "[5,9,7]".
            for (std::size_t k = 0; k < i; ++k) start = text.find(',', start) + 1;
            // The last element is closed by the bracket and not by a comma, hence the search for
            // either.
            const std::size_t end = text.find_first_of(",]", start);
            expected[std::string(list)] = text.substr(0, start) + fieldValue(a) + text.substr(end);
            return true;
          }
          return false;
        };
        std::vector<std::string_view> skillNames, ratingNames;
        for (const auto& s : player::skills) skillNames.push_back(s.name);
        for (const auto& s : player::positionRatingSlots) ratingNames.push_back(s.name);
        // A name found in a list must skip the plain assignment below, or the expected map would
        // gain a key such as "pace" that show doesn't print. The names "skills" and
        // "positionRatings" match no element, so whole lists do take the plain path.
        if (elements("skills", skillNames) || elements("positionRatings", ratingNames)) continue;
        expected[name] = fieldValue(a);
      }
      for (const auto& [name, text] : row.shownAfter) expected[name] = text;
      EXPECT_EQ(slot.show(row.kind, row.record), expected);
      // This holds in both directions: if show prints the same as before, not one byte may differ,
      // and if a byte differs, the change must be visible in show.
      EXPECT_EQ(inData.empty(), expected == shownBefore) << "a new value changes bytes";
    }
  }
}

// The bytes are poked into the file directly because set accepts just 0 and 1 for a flag and so
// couldn't produce the 2 and 7 needed here.
TEST(CliSet, FlagsReadAsSetOnlyWhenOneAndAreWrittenOneOrZeroNamedOnly) {
  Slot slot;
  const std::uint32_t p = readPlayerIndexRecord(slot.files.playerIndexPath, 20).recordPosition;
  Bytes bytes = test::readFile(slot.files.playerDataPath);
  bytes.at(p + player::winBonus.offset) = 2;
  bytes.at(p + player::goalBonus.offset) = 2;
  bytes.at(p + player::promotionBonus.offset) = 7;
  test::writeFile(slot.files.playerDataPath, bytes);

  const auto shown = slot.show("player", 20);
  EXPECT_EQ(shown.at("winBonus"), "0");  // any byte but 1 is not set
  EXPECT_EQ(shown.at("promotionBonus"), "0");

  // goalBonus already shows as 0, since its byte is 2, yet naming it must still turn the byte into
  // a real 0. promotionBonus is not named and keeps its 7.
  ASSERT_EQ(slot.run({"set", "player", "20", "winBonus=1", "goalBonus=0"}).status, 0);
  const Bytes after = test::readFile(slot.files.playerDataPath);
  EXPECT_EQ(after.at(p + player::winBonus.offset), 1);
  EXPECT_EQ(after.at(p + player::goalBonus.offset), 0);
  EXPECT_EQ(after.at(p + player::promotionBonus.offset), 7) << "a flag not named keeps its byte";
  // Exactly two bytes differ, winBonus from 2 to 1 and goalBonus from 2 to 0.
  EXPECT_EQ(test::differingOffsets(bytes, after).size(), 2u);
}

TEST(CliSet, OneRatingChangesOnlyItsTwoBitsTheWholeListKeepsTheUnusedBits) {
  Slot slot;
  const std::uint32_t p = readPlayerIndexRecord(slot.files.playerIndexPath, 21).recordPosition;
  Bytes bytes = test::readFile(slot.files.playerDataPath);
  bytes.at(p + 27) = 0b11'11'11'11;  // every pair of byte 27 has both bits set: each reads as 1
  bytes.at(p + 29) = 0b1010'00'00;   // bits 4..7 belong to no rating
  test::writeFile(slot.files.playerDataPath, bytes);
  // Eight characters cover the bracket and the first four ratings, which are the four pairs of
  // byte 27.
  EXPECT_EQ(slot.show("player", 21).at("positionRatings").substr(0, 8), "[1,1,1,1");

  ASSERT_EQ(slot.run({"set", "player", "21", "sweeper=2"}).status, 0);
  Bytes after = test::readFile(slot.files.playerDataPath);
  // The first rating has the lowest two bits and sweeper the next two, so its pair goes from 11 to
  // 10, the pattern for 2. Writing the byte anew from the values read would have turned the other
  // pairs from 11 to 01, since they read as 1.
  EXPECT_EQ(after.at(p + 27), 0b11'11'10'11) << "the neighbours' bits stay as they were";

  ASSERT_EQ(slot.run({"set", "player", "21", "positionRatings=1,0,0,0,0,0,0,0,2,2"}).status, 0);
  after = test::readFile(slot.files.playerDataPath);
  // The list fills the bytes from the lowest pair up: 1,0,0,0 gives 01 in the lowest pair of byte
  // 27, and 0,0,0,0 clears byte 28.
  EXPECT_EQ(after.at(p + 27), 0b00'00'00'01);
  EXPECT_EQ(after.at(p + 28), 0);
  // The last two ratings, 2 and 2, fill the lower half with 10'10, while the upper half keeps the
  // 1010 put there before.
  EXPECT_EQ(after.at(p + 29), 0b1010'10'10);
}

// ---------------------------------------------------------------------------
// set manager: the links move as the manager editor's Save moves them

TEST(CliSetManager, ClubAndNationalTeamMoveBothSidesOfTheLinks) {
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    // The four steps below share this slot and build on each other: step 3 needs M still at club B
    // from steps 1 and 2, and step 4 needs club A to have lost its manager in step 1. Reordering
    // them breaks the expected bytes.
    Slot slot(release);
    const ManagerFiles files = slot.managerFiles();
    // M leads club A; Q leads club B; N has no club.
    std::vector<std::uint16_t> withClub;
    std::optional<std::uint16_t> n;
    for (std::uint16_t k = 0; k < 600; ++k) {
      if (loadManager(files, k)[manager::club] != team::none) {
        withClub.push_back(k);
      } else if (!n) {
        n = k;
      }
    }
    ASSERT_TRUE(withClub.size() >= 2 && n);
    const std::optional<std::uint16_t> m = withClub[0];
    const std::optional<std::uint16_t> q = withClub[1];
    const auto a = static_cast<std::uint16_t>(*loadManager(files, *m)[manager::club]);
    const auto b = static_cast<std::uint16_t>(*loadManager(files, *q)[manager::club]);
    // The expected changes of step 1 treat A and B as two teams, each with its own manager field;
    // one shared club would make them contradict each other.
    ASSERT_NE(a, b);

    // Reads the team's side of the link straight from the data file. The manager's side is read
    // with loadManager, so a move that updated one side alone would show up.
    const auto teamManager = [&](std::uint16_t t) {
      rt::ByteFile file(files.teamDataPath, rt::ByteFile::Mode::Read);
      return readField(file, getTfpos(files.teamIndexPath, t), team::managerField(release));
    };
    // The whole slot as it must be: @p before with these fields put in.
    struct Put {
      bool teamFile;
      std::uint16_t number;
      Field field;
      std::int64_t value;
    };
    // The image is taken by value, so the caller's snapshot stays as it was. All files of the slot
    // are compared, which means that a changed byte not listed in puts fails the test, and so does
    // a listed one that wasn't written.
    const auto expectSlot = [&](std::map<std::string, Bytes> image, const std::vector<Put>& puts) {
      for (const Put& put : puts) {
        Bytes& bytes = image.at(slot.name(put.teamFile ? files.teamDataPath : files.managerDataPath));
        const std::uint32_t at =
            put.teamFile ? getTfpos(files.teamIndexPath, put.number) : getMfpos(files.managerIndexPath, put.number);
        // Field offsets count from the start of the record, so the span is first moved to the
        // record's position.
        putField(std::span(bytes).subspan(at), put.field, put.value);
      }
      EXPECT_TRUE(slot.snapshot() == image);
    };
    const Field teamManagerField = team::managerField(release);

    // 1. M: club A → B. B's manager Q loses his club, A loses its manager.
    auto before = slot.snapshot();
    ASSERT_EQ(slot.run({"set", "manager", std::to_string(*m), "club=" + std::to_string(b)}).status, 0);
    EXPECT_EQ(loadManager(files, *m)[manager::club], b);
    EXPECT_EQ(loadManager(files, *q)[manager::club], team::none);
    // A team without a manager holds the same team::none that a manager without a club does.
    EXPECT_EQ(teamManager(a), team::none);
    EXPECT_EQ(teamManager(b), *m);
    expectSlot(before, {{false, *m, manager::club, b},
                        {false, *q, manager::club, team::none},
                        {true, a, teamManagerField, team::none},
                        {true, b, teamManagerField, *m}});

    // 2. The same club again: unchanged, nothing written.
    before = slot.snapshot();
    ASSERT_EQ(slot.run({"set", "manager", std::to_string(*m), "club=" + std::to_string(b)}).status, 0);
    expectSlot(before, {});

    // 3. M: club B → none. B loses its manager.
    before = slot.snapshot();
    ASSERT_EQ(slot.run({"set", "manager", std::to_string(*m), "club=null"}).status, 0);
    EXPECT_EQ(slot.show("manager", *m).at("club"), "null");
    expectSlot(before, {{false, *m, manager::club, team::none}, {true, b, teamManagerField, team::none}});

    // 4. N: none → A (which has no manager now), with his other fields in the same command.
    before = slot.snapshot();
    ASSERT_EQ(slot.run({"set", "manager", std::to_string(*n), "reputation=200", "club=" + std::to_string(a)}).status,
              0);
    EXPECT_EQ(slot.show("manager", *n).at("club"), std::to_string(a));
    expectSlot(before,
               {{false, *n, manager::club, a}, {false, *n, manager::reputation, 200}, {true, a, teamManagerField, *n}});
  }
}

// ---------------------------------------------------------------------------
// fix-caps and fill-stadiums: the utilities' cores over the whole file

TEST(CliUtilities, FixCapsAndFillStadiumsChangeExactlyTheirBytesOnceForEveryRelease) {
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    Slot slot(release);
    const SavegameFiles& f = slot.files;

    // Some players with the caps byte 0, one with 5.
    Bytes players = test::readFile(f.playerDataPath);
    const auto playerAt = [&](std::uint32_t n) { return readPlayerIndexRecord(f.playerIndexPath, n).recordPosition; };
    // The first and the last record are included, so a loop that stops one short or starts one
    // late is noticed. The 5 below is there to show that a byte other than 0 is left alone.
    for (const std::uint32_t n : {0u, 3u, 149u}) players.at(playerAt(n) + player::capsFixByte.offset) = 0;
    players.at(playerAt(4) + player::capsFixByte.offset) = 5;
    test::writeFile(f.playerDataPath, players);

    const struct {
      std::string command;
      std::string label;
      // Applies to a snapshot of the slot the changes the command should make, so that the whole
      // slot can be compared afterwards and not just the bytes the command is about.
      std::function<void(std::map<std::string, Bytes>&)> expect;
    } rows[] = {
        {"fix-caps", "Fix caps bug",
         [&](std::map<std::string, Bytes>& image) {
           Bytes& bytes = image.at(slot.name(f.playerDataPath));
           // All 150 players are walked, not just those prepared above, because the sample may
           // hold further zeros that the command must also turn into 1.
           for (std::uint32_t n = 0; n < 150; ++n) {
             std::uint8_t& b = bytes.at(playerAt(n) + player::capsFixByte.offset);
             if (b == 0) b = 1;
           }
         }},
        {"fill-stadiums", "StadiumFiller",
         [&](std::map<std::string, Bytes>& image) {
           Bytes& bytes = image.at(slot.name(f.teamDataPath));
           for (std::uint32_t t = 0; t < 600; ++t)
             bytes.at(readTeamIndexRecord(f.teamIndexPath, t).recordPosition + team::supporters.offset) = 126;
         }},
    };
    for (const auto& row : rows) {
      SCOPED_TRACE(row.command);
      // Taken anew for each command, so the second row starts from the slot as the first one left
      // it.
      auto image = slot.snapshot();
      row.expect(image);
      // Run as on a terminal, because the label checked below belongs to the progress bar and
      // wouldn't be printed otherwise.
      const Result first = slot.run({row.command}, true);
      ASSERT_EQ(first.status, 0) << first.err;
      EXPECT_EQ(first.out, "");
      EXPECT_NE(first.err.find(row.label + " ["), std::string::npos) << first.err;
      EXPECT_TRUE(slot.snapshot() == image);
      // A second run finds nothing left to change, and says nothing off a terminal.
      const Result second = slot.run({row.command});
      EXPECT_EQ(second.status, 0);
      EXPECT_EQ(second.err, "");
      EXPECT_TRUE(slot.snapshot() == image);
    }
    EXPECT_EQ(slot.show("player", 4).at("capsFixByte"), "5");
    EXPECT_EQ(slot.show("player", 3).at("capsFixByte"), "1");
    EXPECT_EQ(slot.show("team", 599).at("supporters"), "126");
  }
}

// ---------------------------------------------------------------------------
// swap and add-player

TEST(CliSwap, TwoPlayersTradeSquadPlacesAndClubsNothingElseChanges) {
  // The expected slot is worked out before each swap: the two squad entries trade their player
  // numbers, and each player's club becomes the other team. Comparing whole snapshots then shows
  // that squads and players were changed together and nothing besides.
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    Slot slot(release, 3000);  // enough players for squads of four and more
    const SavegameFiles& f = slot.files;
    const auto position = [&](std::uint16_t t) { return readTeamIndexRecord(f.teamIndexPath, t).recordPosition; };
    const auto squad = [&](std::uint16_t t) { return readSquad(f.teamDataPath, position(t), release); };
    // Two clubs with at least four players each.
    std::vector<std::uint16_t> clubs;
    // The rows use squad places up to 3, hence the minimum of four players. National teams are
    // passed over when picking the two.
    for (std::uint16_t t = 0; t < 600 && clubs.size() < 2; ++t) {
      if (!sample::isNationalTeam(t) && squad(t).size() >= 4) clubs.push_back(t);
    }
    ASSERT_EQ(clubs.size(), 2u);
    const std::uint16_t a = clubs[0];
    const std::uint16_t b = clubs[1];
    // The second row swaps the same two places back. The third trades places within one club, so
    // the club numbers stay as they are, and the fourth swaps a place with itself, which must
    // leave the slot unchanged.
    const struct {
      std::uint16_t teamA;
      std::size_t i;
      std::uint16_t teamB;
      std::size_t j;
    } rows[] = {{a, 0, b, 3}, {b, 3, a, 0}, {a, 1, a, 2}, {b, 2, b, 2}};
    for (const auto& row : rows) {
      SCOPED_TRACE(std::to_string(row.teamA) + " " + std::to_string(row.i) + " " + std::to_string(row.teamB) + " " +
                   std::to_string(row.j));
      // Both numbers must be read before the command runs; afterwards the places hold each other's
      // player.
      const std::uint16_t pa = squad(row.teamA).at(row.i);
      const std::uint16_t pb = squad(row.teamB).at(row.j);
      auto image = slot.snapshot();
      Bytes& teams = image.at(slot.name(f.teamDataPath));
      putField(std::span(teams).subspan(position(row.teamA)), team::squadEntryField(release, row.i), pb);
      putField(std::span(teams).subspan(position(row.teamB)), team::squadEntryField(release, row.j), pa);
      Bytes& players = image.at(slot.name(f.playerDataPath));
      const auto club = [&](std::uint16_t p, std::uint16_t t) {
        putField(std::span(players).subspan(readPlayerIndexRecord(f.playerIndexPath, p).recordPosition), player::club,
                 t);
      };
      club(pa, row.teamB);
      club(pb, row.teamA);

      const Result swapped = slot.run(
          {"swap", std::to_string(row.teamA), std::to_string(row.i), std::to_string(row.teamB), std::to_string(row.j)});
      ASSERT_EQ(swapped.status, 0) << swapped.err;
      EXPECT_EQ(swapped.out, "");
      EXPECT_TRUE(slot.snapshot() == image);
      EXPECT_EQ(slot.show("player", pa).at("club"), std::to_string(row.teamB));
    }

    const auto before = slot.snapshot();
    // Places count from 0, so the size of the squad is the first number that is too high.
    const std::string places = std::to_string(squad(a).size());
    const ErrorRow errors[] = {
        {{"swap", std::to_string(a), places, std::to_string(b), "0"},
         2,
         "the squad place of team " + std::to_string(a) + " must be a number from 0 to "},
        {{"swap", "600", "0", std::to_string(b), "0"}, 2, "there is no team 600"},
        {{"swap", std::to_string(a), "0", std::to_string(b)}, 2, "usage: fieldbook-cli DIR SLOT swap"},
    };
    for (const auto& row : errors) {
      const Result result = slot.run(row.args);
      EXPECT_EQ(result.status, row.status);
      EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    }
    EXPECT_TRUE(slot.changes(before).empty());
  }
}

TEST(CliAddPlayer, AppendsOneRecordPrintsItsNumberAndAsksForOpenAgain) {
  Slot slot;
  const SavegameFiles& f = slot.files;
  const auto before = slot.snapshot();
  const Bytes players = before.at(slot.name(f.playerDataPath));

  // A character Windows-1252 has no byte for: refused, nothing written.
  const Result refused = slot.run({"add-player", "\xC5\x81ukasz", "Nowak"});  // Ł
  // Refusal is a usage error, status 2, and the message says which of the two names was at fault.
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("first name"), std::string::npos) << refused.err;
  EXPECT_TRUE(slot.changes(before).empty());

  const Result added = slot.run({"add-player", "Jo\xC3\xA3o", ""});  // João, no second name
  ASSERT_EQ(added.status, 0) << added.err;
  // Records are numbered from 0, so with 150 players in the file the new one gets number 150.
  EXPECT_EQ(added.out, "150\n");
  auto changed = slot.changes(before);
  ASSERT_EQ(changed.size(), 1u) << "only the player data file";
  const Bytes after = test::readFile(f.playerDataPath);
  // The file grows by a 2-byte length and 4 characters for the first name, a bare 2-byte length
  // for the empty second name, and the player block. The a with a tilde takes two bytes in the
  // argument's UTF-8 but one in Windows-1252, which makes the name 4 long and not 5.
  ASSERT_EQ(after.size(), players.size() + (2 + 4) + 2 + player::blockLength);
  // The file starts with its record count in two bytes, low byte first, so 151 is stored as 0x97,
  // 0x00. The comparison of the old records starts at byte 2 because this count is meant to
  // change.
  EXPECT_EQ(after[0] | (after[1] << 8), 151);
  EXPECT_TRUE(std::equal(players.begin() + 2, players.end(), after.begin() + 2)) << "the records before stay";
  const Bytes names(after.begin() + static_cast<std::ptrdiff_t>(players.size()),
                    after.begin() + static_cast<std::ptrdiff_t>(players.size()) + 8);
  // Length 4 as a little-endian pair, the four characters, then length 0 for the second name.
  EXPECT_SAME_BYTES(names, (Bytes{4, 0, 'J', 'o', 0xE3, 'o', 0, 0}));

  // The player index is one record short now: every command asks for open.
  const Result stale = slot.run({"show", "player", "0"});
  EXPECT_EQ(stale.status, 2);
  EXPECT_NE(stale.err.find("pldata.idx has 150 records but pldata3.svg has 151"), std::string::npos) << stale.err;
  ASSERT_EQ(slot.run({"open"}).status, 0);
  const auto shown = slot.show("player", 150);
  // The index stores the name in capitals, but only the plain letters are raised: the a with a
  // tilde keeps its small form.
  EXPECT_EQ(shown.at("name"), "\"JO\xC3\xA3O \"");  // the blank after a first name stays
  EXPECT_EQ(shown.at("nationality"), "568");
  EXPECT_EQ(shown.at("club"), "230");
  EXPECT_EQ(shown.at("capsFixByte"), "0");
}

// ---------------------------------------------------------------------------
// export

TEST(CliExport, JsonLinesAreTheShowsOfEveryRecordCsvTheSameValuesInColumns) {
  Slot slot;
  for (const std::string kind : {"player", "team", "manager"}) {
    SCOPED_TRACE(kind);
    const Result json = slot.run({"export", kind + "s"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto records = lines(json.out);
    ASSERT_EQ(records.size(), kind == "player" ? 150u : 600u);
    // 149 is the highest number that all three kinds have, as there are 150 players but 600 teams
    // and managers.
    for (const std::uint32_t n : {0u, 1u, 149u})
      EXPECT_EQ(records[n] + "\n", slot.run({"show", kind, std::to_string(n)}).out);

    const Result csv = slot.run({"export", kind + "s", "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto rows = lines(csv.out);
    // One row more than there are records, for the header; record n is therefore in rows[n + 1].
    ASSERT_EQ(rows.size(), records.size() + 1);
    std::vector<std::string> header;
    std::istringstream columns(rows[0]);
    for (std::string c; std::getline(columns, c, ',');) header.push_back(c);
    for (const std::uint32_t n : {0u, 149u}) {
      const auto shown = jsonFields(records[n]);
      std::vector<std::string> cells;
      std::istringstream in(rows[n + 1]);
      for (std::string c; std::getline(in, c, ',');) cells.push_back(c);
      // getline yields no empty piece after a final comma: "1,x," gives "1" and "x" alone. The
      // missing last cell is added here, or the count below would be one short.
      if (rows[n + 1].back() == ',') cells.push_back("");
      ASSERT_EQ(cells.size(), header.size()) << rows[n + 1];
      for (std::size_t c = 2; c < header.size(); ++c) {
        const auto it = shown.find(header[c]);
        if (it == shown.end()) continue;  // a rating or a skill in a column of its own
        const std::string expected = it->second == "null" ? "" : it->second;
        if (expected.front() == '[') continue;  // the squad, blank-separated
        EXPECT_EQ(cells[c], expected) << header[c];
      }
    }
  }
  // The ratings and skills take one column each, under the names set takes.
  const std::string header = lines(slot.run({"export", "players", "--csv"}).out)[0];
  // The commas on both sides make sure that whole column names are matched, and that they stand
  // next to each other in this order.
  EXPECT_NE(header.find(",goalkeeper,sweeper,"), std::string::npos);
  EXPECT_NE(header.find(",aggression,ability,"), std::string::npos);
  EXPECT_NE(header.find(",technique"), std::string::npos);
}

TEST(CliExport, CsvCellsAndJsonStringsAreQuoted) {
  EXPECT_EQ(cli::csvCell("Smith, Jr."), "\"Smith, Jr.\"");
  EXPECT_EQ(cli::csvCell("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(cli::csvCell("plain"), "plain");
  EXPECT_EQ(cli::jsonString("a\"b\\c\x01"), "\"a\\\"b\\\\c\\u0001\"");
}

// ---------------------------------------------------------------------------
// --dry-run: what the real run changes, in diff's words, and nothing written

TEST(CliDryRun, PrintsWhatDiffShowsAfterTheRealRunAndWritesNothing) {
  const std::vector<std::vector<std::string>> commands{
      {"set", "player", "17", "caps=9", "goals=3", "wages=1200"},
      {"set", "team", "4", "homeColor1=8", "supporters=1"},
      {"set", "manager", "0", "club=5"},
      {"set", "manager", "0", "club=null"},
      {"swap", "0", "0", "1", "0"},
      {"add-player", "Jo\xC3\xA3o", "Lee"},
      {"fix-caps"},
      {"fill-stadiums"},
  };
  for (const Release release : allReleases) {
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(releaseText(release)) + " " + command[0] + " " + (command.size() > 1 ? command[1] : ""));
      // A new slot for each command: the backups and history listings are expected to be empty
      // after the dry run, which would say nothing in a slot where a real command had already run.
      Slot slot(release);
      const auto before = slot.snapshot();
      std::vector<std::string> dry = command;
      dry.push_back("--dry-run");
      const Result preview = slot.run(dry);
      ASSERT_EQ(preview.status, 0) << preview.err;
      EXPECT_EQ(preview.err, "");
      EXPECT_TRUE(slot.changes(before).empty());
      EXPECT_EQ(slot.run({"backups"}).out, "") << "a dry run took a snapshot";
      EXPECT_EQ(slot.run({"history"}).out, "") << "a dry run left a history entry";

      // The real command runs in the same slot as the preview, so both start from identical bytes
      // and their reports can be compared text for text.
      const Result real = slot.run(command);
      ASSERT_EQ(real.status, 0) << real.err;
      if (preview.out.empty()) {
        // Nothing to change (a link already none): the real run writes nothing either.
        EXPECT_TRUE(slot.changes(before).empty());
        continue;
      }
      const Result changed = slot.run({"diff"});
      ASSERT_EQ(changed.status, 0) << changed.err;
      EXPECT_EQ(preview.out, changed.out);
    }
  }
}

// ---------------------------------------------------------------------------
// errors: a message, the exit status, and not one byte written

TEST(CliErrors, UsageErrorsSayWhyExitTwoAndWriteNothing) {
  Slot slot;
  // Messages are matched as parts of the error text, so a row may give just the telling piece. A
  // number too large for 64 bits must be reported as out of range, not as no number at all, and an
  // error in a single skill names both its list index and its field: skills[16] (pace).
  const ErrorRow rows[] = {
      {{"set", "player", "0", "foo=1"}, 2, "unknown player field 'foo'"},
      {{"set", "team", "0", "caps=1"}, 2, "unknown team field 'caps'"},
      {{"set", "player", "0", "caps=abc"}, 2, "caps: 'abc' is not a number"},
      {{"set", "player", "0", "caps=1.5"}, 2, "is not a number"},
      {{"set", "player", "0", "caps="}, 2, "is not a number"},
      {{"set", "player", "0", "caps"}, 2, "'caps' is not FIELD=VALUE"},
      {{"set", "player", "0", "caps=256"}, 2, "caps: 256 is out of range (0..255)"},
      {{"set", "player", "0", "caps=-1"}, 2, "out of range"},
      {{"set", "player", "0", "caps=99999999999999999999"}, 2, "out of range"},
      {{"set", "player", "0", "wages=65001"}, 2, "wages: 65001 is out of range (0..65000)"},
      {{"set", "player", "0", "birthYear=1899"}, 2, "birthYear: 1899 is out of range (1900..2155)"},
      {{"set", "player", "0", "contractYear=2156"}, 2, "out of range (1900..2155)"},
      {{"set", "player", "0", "periodOut=256"}, 2, "periodOut: 256 is out of range (0..255)"},
      {{"set", "player", "0", "pace=101"}, 2, "skills[16] (pace): 101 is out of range (1..100)"},
      {{"set", "player", "0", "skills=0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"}, 2, "out of range (1..100)"},
      {{"set", "player", "0", "skills=1,2,3"}, 2, "skills needs a list of 25 numbers, got 3"},
      {{"set", "player", "0", "positionRatings=0,0,0,0,0,0,0,0,0,3"}, 2, "out of range (0..2)"},
      {{"set", "player", "0", "winBonus=2"}, 2, "winBonus: 2 is out of range (0..1)"},
      {{"set", "player", "0", "injury=78"}, 2, "out of range (0..77)"},
      {{"set", "player", "0", "transferStatus=6"}, 2, "out of range (0..5)"},
      {{"set", "player", "0", "condition=0"}, 2, "out of range (1..100)"},
      {{"set", "player", "0", "caps=1", "caps=2"}, 2, "caps is given twice"},
      {{"set", "player", "0", "skills=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "pace=5"}, 2, "given twice"},
      {{"set", "player", "0", "club=3"}, 2, "club cannot be set"},
      {{"set", "player", "0", "capsFixByte=200"}, 2, "capsFixByte cannot be set"},
      {{"set", "player", "0", "nationality=1"}, 2, "nationality: team 1 ("},
      {{"set", "player", "0", "nationality=600"}, 2, "nationality: there is no team 600 (teams are numbered 0 to 599)"},
      {{"set", "player", "0", "nationality=null"}, 2, "nationality cannot be null"},
      {{"set", "player", "150", "caps=1"}, 2, "there is no player 150 (players are numbered 0 to 149)"},
      {{"show", "player", "150"}, 2, "there is no player 150"},
      {{"show", "team", "600"}, 2, "there is no team 600"},
      {{"show", "manager", "x"}, 2, "the record number must be a number"},
      {{"set", "team", "0", "popularity=21"}, 2, "popularity: 21 is out of range (1..20)"},
      {{"set", "team", "0", "stadiumCapacity=16000001"}, 2, "out of range (0..16000000)"},
      {{"set", "team", "0", "startingBalance=2147483648"}, 2, "out of range (-2147483648..2147483647)"},
      {{"set", "team", "0", "homeColor1=0"}, 2, "homeColor1: 0 is out of range (1..45)"},
      {{"set", "team", "0", "awayColor2=46"}, 2, "out of range (1..45)"},
      {{"set", "team", "0", "squad=1"}, 2, "squad cannot be set"},
      {{"set", "team", "0", "manager=1"}, 2, "manager cannot be set"},
      {{"set", "manager", "0", "reputation=0"}, 2, "reputation: 0 is out of range (1..255)"},
      {{"set", "manager", "0", "yearsAsManager=256"}, 2, "out of range (0..255)"},
      {{"set", "manager", "0", "formation=17"}, 2, "out of range (0..16)"},
      {{"set", "manager", "0", "club=600"}, 2, "club: there is no team 600"},
      {{"set", "manager", "0", "club=5", "nationalTeam=5"}, 2, "cannot both be team 5"},
      {{"set", "player", "0"}, 2, "usage"},
      {{"set", "player", "0", "caps=1", "--csv"}, 2, "--csv belongs to export"},
      {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
      {{"list", "coaches"}, 2, "'coaches' is not players, teams or managers"},
      {{"list"}, 2, "usage"},
  };
  // One snapshot serves the whole table, since no row may write. If the check at the end fails,
  // the rows have to be run one by one to find the one that wrote.
  const auto before = slot.snapshot();
  for (const ErrorRow& row : rows) {
    SCOPED_TRACE(row.args.back());
    const Result result = slot.run(row.args);
    EXPECT_EQ(result.status, row.status);
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    // rfind with position 0 can match only at the very start, so this asks whether the message
    // begins with the program's name.
    EXPECT_EQ(result.err.rfind("fieldbook-cli: ", 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
  }
  EXPECT_TRUE(slot.changes(before).empty());
}

TEST(CliErrors, LinkMovesThatWouldLeaveATeamHalfLinkedAreRefused) {
  Slot slot;
  const ManagerFiles files = slot.managerFiles();
  std::optional<std::uint16_t> both, other;
  for (std::uint16_t k = 0; k < 600; ++k) {
    const ManagerEditValues shown = loadManager(files, k);
    // The first manager with both links becomes both. The next line is reached only by managers
    // that were not just taken, so other is a different manager, one with a national team and
    // perhaps a club too. The third error row needs two different managers.
    if (shown[manager::club] != team::none && shown[manager::nationalTeam] != team::none && !both) both = k;
    else if (shown[manager::nationalTeam] != team::none && !other) other = k;
  }
  ASSERT_TRUE(both && other);
  const ManagerEditValues m = loadManager(files, *both);
  const ManagerEditValues o = loadManager(files, *other);
  const auto before = slot.snapshot();
  const ErrorRow rows[] = {
      // His own national team as club: the move would end with no club at all.
      {{"set", "manager", std::to_string(*both), "club=" + std::to_string(*m[manager::nationalTeam])},
       2,
       "is already this manager's nationalTeam"},
      {{"set", "manager", std::to_string(*both), "nationalTeam=" + std::to_string(*m[manager::club])},
       2,
       "is already this manager's club"},
      // Another manager's national team as club: that manager would keep a dangling link.
      {{"set", "manager", std::to_string(*both), "club=" + std::to_string(*o[manager::nationalTeam])},
       2,
       "but not as his club"},
  };
  for (const ErrorRow& row : rows) {
    SCOPED_TRACE(row.args.back());
    const Result result = slot.run(row.args);
    EXPECT_EQ(result.status, row.status);
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
  }
  EXPECT_TRUE(slot.changes(before).empty());
}

TEST(CliErrors, IndexesMissingCutShortOrOfAnotherCountStopEveryCommand) {
  // Cutting 37 bytes makes the player index one record short, and adding 40 makes the team index
  // one too long: the file is still whole records but disagrees with the count in the data file.
  // Cutting a single byte leaves a broken last record, which gets a different message.
  const struct {
    std::string index;
    std::function<void(const std::string&)> spoil;
    std::string message;
  } rows[] = {
      {"pldata.idx", [](const std::string& p) { std::filesystem::remove(p); }, "pldata.idx is missing: run 'open'"},
      {"tmdata.idx", [](const std::string& p) { std::filesystem::remove(p); }, "tmdata.idx is missing"},
      {"mgdata.idx", [](const std::string& p) { std::filesystem::remove(p); }, "mgdata.idx is missing"},
      {"pldata.idx", [](const std::string& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) - 37); },
       "pldata.idx has 149 records but pldata3.svg has 150: run 'open' for this slot again"},
      {"tmdata.idx", [](const std::string& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) + 40); },
       "tmdata.idx has 601 records but tmdata3.svg has 600"},
      {"mgdata.idx", [](const std::string& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) - 1); },
       "mgdata.idx is incomplete"},
  };
  // Reading and writing commands of all three kinds, because each index is required by each
  // command: even show team must stop when the player index is missing.
  const std::vector<std::vector<std::string>> commands{
      {"list", "players"},
      {"show", "team", "0"},
      {"set", "player", "0", "caps=1"},
      {"set", "manager", "0", "club=null"},
      {"export", "managers"},
      {"fix-caps"},
      {"fill-stadiums"},
      {"swap", "0", "0", "1", "0"},
      {"add-player", "A", "B"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    // Each row spoils a new slot, while its commands share that slot, since none of them may
    // change it or mend the index.
    Slot slot;
    row.spoil(slot.dir().file(row.index));
    const auto before = slot.snapshot();
    for (const auto& command : commands) {
      const Result result = slot.run(command);
      EXPECT_EQ(result.status, 2) << command[0];
      EXPECT_NE(result.err.find(row.message), std::string::npos) << command[0] << ": " << result.err;
      EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(slot.changes(before).empty());
    // open mends it.
    EXPECT_EQ(slot.run({"open"}).status, 0);
    EXPECT_EQ(slot.run({"show", "team", "0"}).status, 0);
  }
}

TEST(CliErrors, IoErrorsExitOneWithTheRunTimeMessage) {
  Slot slot;
  // A missing game file.
  test::TempDir empty;
  std::ostringstream out, err;
  // The digit in the file name comes from the SLOT argument, so slot 2 looks for pldata2.svg. A
  // run-time error gives status 1, which sets it apart from the 2 of usage errors.
  EXPECT_EQ(cli::runCli({empty.path().string(), "2", "open"}, out, err), 1);
  EXPECT_NE(err.str().find("pldata2.svg: File not found"), std::string::npos) << err.str();

  // A write that fails part-way: the run-time message, and what was written
  // before it is put back.
  const std::string capsBefore = slot.show("player", 3).at("caps");
  // The first write succeeds and the second fails, so there is something to put back. The fault is
  // cleared right after the run, before the expectations, so that it can't reach a later command
  // or test.
  rt::fault_injection::failNthWrite(2);
  const Result failed = slot.run({"set", "player", "3", "caps=201", "goals=202"});
  rt::fault_injection::clear();
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("Disk full"), std::string::npos) << failed.err;
  EXPECT_EQ(slot.show("player", 3).at("caps"), capsBefore);
  EXPECT_NE(slot.show("player", 3).at("goals"), "202");
}

TEST(CliErrors, AWriteFailingAtAnyStepIsReportedAndNothingOutsideTheCommandsBytesChanges) {
  // Each command's full set of changed bytes, then the same command with its
  // n-th write failing, n = 1, 2, … until one runs through.
  std::vector<std::vector<std::string>> commands{
      {"set", "player", "5", "caps=201", "goals=202", "pace=99", "positionRatings=2,2,2,2,2,2,2,2,2,2"},
      {"set", "team", "7", "stadiumCapacity=15999999", "startingBalance=-123456", "homeColor1=45"},
      {"fill-stadiums"},
  };
  {
    // A club move between two managers with clubs: writes into both files.
    Slot slot;
    // This slot serves only to find two managers with clubs and the club number for the command.
    // The command is later run in other slots, which relies on each default Slot being filled with
    // the same data.
    std::vector<std::uint16_t> withClub;
    for (std::uint16_t k = 0; k < 600 && withClub.size() < 2; ++k) {
      if (loadManager(slot.managerFiles(), k)[manager::club] != team::none) withClub.push_back(k);
    }
    ASSERT_EQ(withClub.size(), 2u);
    commands.push_back({"set", "manager", std::to_string(withClub[0]), "reputation=99",
                        "club=" + std::to_string(*loadManager(slot.managerFiles(), withClub[1])[manager::club])});
  }
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0] + " " + (command.size() > 1 ? command[1] : ""));
    // The bytes the command changes when nothing fails, by file. They are found in a slot of their
    // own and then used as the limit for the failing runs.
    std::map<std::string, std::set<std::size_t>> full;
    {
      Slot slot;
      const auto before = slot.snapshot();
      ASSERT_EQ(slot.run(command).status, 0);
      full = slot.changes(before);
      ASSERT_FALSE(full.empty());
    }
    // For a command with three writes, n = 1, 2 and 3 fail, while at n = 4 the fault isn't
    // reached, the command succeeds and the loop ends. The limit of 1000 stops the test if the
    // fault went on firing for ever.
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 1000);
      Slot slot;
      const auto before = slot.snapshot();
      rt::fault_injection::failNthWrite(n);
      const Result result = slot.run(command);
      // Read before clear(), while the count still belongs to this run. Fewer than n writes means
      // the fault was not reached.
      const bool fired = rt::fault_injection::writesSeen() >= n;
      rt::fault_injection::clear();
      for (const auto& [file, offsets] : slot.changes(before)) {
        // For a file the full run didn't touch, operator[] gives an empty set, so any changed byte
        // in it fails. This also covers the last run, which succeeds; failing runs must meet the
        // stricter check below and leave no change at all.
        for (const std::size_t at : offsets) EXPECT_TRUE(full[file].count(at)) << file << " byte " << at;
      }
      if (!fired) {
        EXPECT_EQ(result.status, 0);
        break;
      }
      EXPECT_EQ(result.status, 1) << "write " << n;
      EXPECT_NE(result.err.find("Disk full"), std::string::npos) << result.err;
      EXPECT_TRUE(slot.changes(before).empty()) << "write " << n << ": what was written is put back";
    }
  }
}

TEST(CliErrors, CommandLineErrors) {
  Slot slot;
  const std::string dir = slot.dir().path().string();
  const struct {
    std::vector<std::string> args;
    int status;
    std::string message;
  } rows[] = {
      {{dir, "0", "open"}, 2, "SLOT must be a number from 1 to 9, not '0'"},
      {{dir, "10", "open"}, 2, "SLOT must be a number from 1 to 9"},
      {{dir, "x", "open"}, 2, "SLOT must be a number"},
      {{dir, "3", "--release", "v3.00", "open"}, 2, "unknown release 'v3.00'"},
      {{dir, "3", "open", "--release"}, 2, "--release needs a value"},
      {{dir, "3", "--verbose", "open"}, 2, "unknown option '--verbose'"},
      {{dir, "3"}, 2, "usage: fieldbook-cli DIR SLOT"},
      {{dir, "3", "open", "extra"}, 2, "usage: fieldbook-cli DIR SLOT open"},
      {{"--help"}, 0, ""},
  };
  for (const auto& row : rows) {
    std::ostringstream out, err;
    // Calls runCli directly, because these rows test DIR, SLOT and the options themselves, which
    // Slot::run otherwise supplies.
    EXPECT_EQ(cli::runCli(row.args, out, err), row.status) << err.str();
    EXPECT_NE(err.str().find(row.message), std::string::npos) << err.str();
  }
  // Help needs neither DIR nor SLOT and goes to the normal output, not to the error stream.
  std::ostringstream out, err;
  cli::runCli({"--help"}, out, err);
  EXPECT_EQ(out.str(), cli::usageText());
  // --release=TEXT and the option after the command work too.
  std::ostringstream out2, err2;
  EXPECT_EQ(cli::runCli({dir, "3", "show", "team", "0", "--release=v2.00"}, out2, err2), 0) << err2.str();
}

// ---------------------------------------------------------------------------
// The program itself

TEST(CliProgram, RunsAsAProcessWithExitStatusAndNoProgressWhenStderrIsAFile) {
  Slot slot;
  const std::string dir = slot.dir().path().string();
  const std::string errFile = slot.dir().file("stderr.txt");
  const std::string outFile = slot.dir().file("stdout.txt");
  // The arguments are taken by value because DIR and SLOT are inserted in front of them. Both
  // output streams go to files, so the program doesn't have a terminal for its error stream.
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {dir, "3"});
    return test::runProgram(FIELDBOOK_CLI_EXE, args, outFile, errFile);
  };
  EXPECT_EQ(run({"open"}), 0);
  EXPECT_TRUE(test::readFile(errFile).empty());
  EXPECT_EQ(run({"show", "team", "599"}), 0);
  const Bytes shown = test::readFile(outFile);
  EXPECT_EQ(jsonFields(std::string(shown.begin(), shown.end())).at("number"), "599");
  EXPECT_EQ(run({"set", "player", "0", "caps=300"}), 2);
  const Bytes message = test::readFile(errFile);
  EXPECT_NE(std::string(message.begin(), message.end()).find("out of range"), std::string::npos);
  // This comes last, as the slot can't be used afterwards. A missing game file is a run-time error
  // with status 1, unlike a missing index, which gives 2.
  std::filesystem::remove(slot.files.playerDataPath);
  EXPECT_EQ(run({"list", "players"}), 1);
}

}  // namespace
}  // namespace fb
