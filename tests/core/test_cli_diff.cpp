// Comparing a copy of a slot with the slot as it is: diffSlots over two file
// sets, and fieldbook-cli's diff that prints it.

#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "savegame/IndexFiles.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/TeamLayout.h"
#include "savegame/SlotDiff.h"
#include "savegame/WriteSession.h"
#include "support/CliSlot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fb {
namespace {

using test::lines;
using test::Result;
using test::Slot;

/// A copy of the slot's four game files, as a backup holds them.
class Backup {
public:
  // Only the four data files are copied, no index. They keep their file names, so savegameFiles
  // for slot 3 finds the copies under the temporary directory. copy_file throws if a target
  // already exists or a source is missing.
  explicit Backup(const Slot& slot) {
    for (const std::string* path : {&slot.files.playerDataPath, &slot.files.teamDataPath, &slot.files.managerDataPath,
                                    &slot.files.generalDataPath})
      std::filesystem::copy_file(*path, dir_.path() / std::filesystem::path(*path).filename());
    // Assigned in the body, not in an initialiser: files is declared before dir_, so the directory
    // does not exist yet when files is constructed.
    files = savegameFiles(dir_.path().string(), 3);
  }
  std::string path() const { return dir_.path().string(); }
  SavegameFiles files;

private:
  test::TempDir dir_;
};

// Overwrites one byte in place, past the CLI. The file keeps its length, so record positions read
// earlier stay valid. The file is closed before returning, so that the next reader finds the new
// byte.
void pokeByte(const std::string& path, std::uint64_t offset, std::uint8_t value) {
  rt::ByteFile file(path, rt::ByteFile::Mode::ReadWrite);
  file.seek(offset);
  file.writeU8(value);
  file.close();
}

// Reads the whole file on each call; at() throws for an offset past the end instead of returning a
// stray byte.
std::uint8_t byteAt(const std::string& path, std::uint64_t offset) { return test::readFile(path).at(offset); }

// Flattens a change into one comparable line, such as "field player 17 caps: 9 > 10". Both tables
// are indexed by the enumerators' numeric values, so their order must follow SlotChange's type and
// SlotFile. An added record has an empty field and an empty before, which leaves "added player 30
// :  > Ann Lee (text)".
std::string changeText(const SlotChange& c) {
  const char* types[] = {"field", "added", "removed"};
  const char* files[] = {"player", "team", "manager", "general"};
  return std::string(types[static_cast<int>(c.type)]) + " " + files[static_cast<int>(c.file)] + " " +
         std::to_string(c.number) + " " + c.field + ": " + c.before + " > " + c.after + (c.textual ? " (text)" : "");
}

std::vector<std::string> changeTexts(const std::vector<SlotChange>& changes) {
  std::vector<std::string> out;
  for (const SlotChange& c : changes) out.push_back(changeText(c));
  return out;
}

TEST(SlotDiff, NamesEveryChangedFieldEveryOtherChangedByteAndAddedRecords) {
  for (const Release release : {Release::v156, Release::v200, Release::Italian}) {
    SCOPED_TRACE(std::string(releaseText(release)));
    Slot slot(release, 30);
    const Backup backup(slot);
    // The baseline: an untouched copy gives no changes, so whatever is reported later comes from
    // the edits below.
    EXPECT_TRUE(diffSlots(backup.files, slot.files, release).empty());

    const auto p17 = slot.show("player", 17);
    const auto t5 = slot.show("team", 5);
    // The new value is picked to differ from the present one; setting the same value would leave
    // nothing for the diff to report.
    const std::string caps = p17.at("caps") == "9" ? "10" : "9";
    // The ratings are shown as a bracketed list, so character 1, just after the bracket, is the
    // goalkeeper's digit.
    const std::string goalkeeper = p17.at("positionRatings").substr(1, 1);
    const std::string newGoalkeeper = goalkeeper == "2" ? "1" : "2";
    ASSERT_EQ(slot.run({"set", "player", "17", "caps=" + caps, "goalkeeper=" + newGoalkeeper}).status, 0);
    ASSERT_EQ(slot.run({"set", "team", "5", "homeColor1=3"}).status, 0);
    // The slot was made with 30 players, numbered 0 to 29, so the added one becomes number 30.
    ASSERT_EQ(slot.run({"add-player", "Ann", "Lee"}).status, 0);
    // Bytes no field names: one in a player's block, the spare bits of the last rating byte.
    const std::uint32_t p4 = readPlayerIndexRecord(slot.files.playerIndexPath, 4).recordPosition;
    const std::uint8_t at100 = byteAt(slot.files.playerDataPath, p4 + 100);
    pokeByte(slot.files.playerDataPath, p4 + 100, static_cast<std::uint8_t>(at100 + 1));
    const std::uint8_t ratings2 = byteAt(slot.files.playerDataPath, p4 + 29);
    // Flipping the top bit always changes the byte and leaves the lower seven alone: 21 becomes
    // 149. The change must therefore show as byte29 and not as a rating.
    pokeByte(slot.files.playerDataPath, p4 + 29, static_cast<std::uint8_t>(ratings2 ^ 0x80));
    // The game's date.
    const std::uint8_t day = byteAt(slot.files.generalDataPath, 3);
    pokeByte(slot.files.generalDataPath, 3, static_cast<std::uint8_t>(day + 1));
    // The second letter of player 0's first name: the file's count, then its length byte and skipped byte.
    ASSERT_GE(byteAt(slot.files.playerDataPath, 2), 2u);
    // The count takes bytes 0 and 1, the length byte 2 and the skipped byte 3, so the letters
    // start at 4 and the second is at 5. With a one-letter name, offset 5 would already belong to
    // the next name, hence the check on the length.
    pokeByte(slot.files.playerDataPath, 5, 'Q');

    const auto changes = diffSlots(backup.files, slot.files, release);
    const auto texts = changeTexts(changes);
    // The order matters, since texts are compared by position: player, team, then general, and
    // within a file by record number, with the added player after the existing ones. Bytes without
    // a field are named by their offset from the record's start.
    std::vector<std::string> expected{
        "field player 0 firstName: ",  // checked apart below
        "field player 4 byte29: " + std::to_string(ratings2) + " > " + std::to_string(ratings2 ^ 0x80),
        "field player 4 byte100: " + std::to_string(at100) + " > " + std::to_string(at100 + 1),
        "field player 17 caps: " + p17.at("caps") + " > " + caps,
        "field player 17 goalkeeper: " + goalkeeper + " > " + newGoalkeeper,
        "added player 30 : "
        " > Ann Lee (text)",
        "field team 5 homeColor1: " + t5.at("homeColor1") + " > 3",
        "field general 0 day: " + std::to_string(day) + " > " + std::to_string(day + 1),
    };
    // Stops the test on a differing count, because the loop below indexes both lists up to
    // expected.size().
    ASSERT_EQ(texts.size(), expected.size()) << ::testing::PrintToString(texts);
    // rfind with position 0 matches only at the start, so this is a prefix test; the names after
    // the prefix depend on the sample data.
    EXPECT_EQ(texts[0].rfind(expected[0], 0), 0u) << texts[0];
    EXPECT_EQ(changes[0].after[1], 'Q');
    EXPECT_TRUE(changes[0].textual);
    for (std::size_t i = 1; i < expected.size(); ++i) EXPECT_EQ(texts[i], expected[i]);
  }
}

TEST(SlotDiff, EveryFieldOfEverySchemaIsReportedByItsOwnName) {
  // One byte of each field of record 3 changed, one field at a time: diff
  // names exactly that field (an array by its first element), whatever the
  // release moves.
  struct Kind {
    const RecordSchema* schema;
    SlotFile file;
    const char* word;
    // A pointer to member, so that one loop can pick each kind's data path out of the slot's
    // files.
    std::string SavegameFiles::*data;
    IndexKind index;
  };
  const Kind kinds[] = {
      {&player::schema, SlotFile::Player, "player", &SavegameFiles::playerDataPath, IndexKind::Player},
      {&team::schema, SlotFile::Team, "team", &SavegameFiles::teamDataPath, IndexKind::Team},
      {&manager::schema, SlotFile::Manager, "manager", &SavegameFiles::managerDataPath, IndexKind::Manager}};
  for (const Release release : {Release::v200, Release::Italian}) {
    Slot slot(release, 30);
    for (const Kind& kind : kinds) {
      const std::string& path = slot.files.*kind.data;
      const std::string& indexPath = kind.index == IndexKind::Player ? slot.files.playerIndexPath
                                     : kind.index == IndexKind::Team ? slot.files.teamIndexPath
                                                                     : slot.files.managerIndexPath;
      rt::ByteFile index(indexPath, rt::ByteFile::Mode::Read);
      // Index records have a fixed size and no header before them, so record 3 starts at three
      // times that size. The data file cannot be addressed this way, because its names vary in
      // length; the index supplies the position.
      index.seek(3 * indexRecordSize(kind.index));
      const std::uint32_t at = decodeIndexedRecord(index.view(indexRecordSize(kind.index)), kind.index).recordPosition;
      index.close();
      for (const SchemaField& field : kind.schema->fields) {
        SCOPED_TRACE(std::string(releaseText(release)) + " " + kind.word + " " + std::string(field.name));
        const Backup backup(slot);
        const std::uint32_t offset = at + field.offset.in(release);
        const std::uint8_t was = byteAt(path, offset);
        // Flipping the lowest bit changes the byte whatever it holds, and touches only the first
        // byte of the field.
        pokeByte(path, offset, static_cast<std::uint8_t>(was ^ 0x01));
        // Ratings and skills are reported under the name of their first element, other arrays as
        // the field's name with "[0]", and single fields by their plain name.
        const std::string name = field.kind == FieldKind::RatingPairs ? std::string(player::positionRatingSlots[0].name)
                                 : field.kind == FieldKind::Skills    ? std::string(player::skills[0].name)
                                 : field.count > 1                    ? std::string(field.name) + "[0]"
                                                                      : std::string(field.name);
        const auto changes = diffSlots(backup.files, slot.files, release);
        ASSERT_EQ(changes.size(), 1u) << ::testing::PrintToString(changeTexts(changes));
        EXPECT_EQ(changes[0].file, kind.file);
        EXPECT_EQ(changes[0].number, 3u);
        EXPECT_EQ(changes[0].field, name);
        // Puts the byte back, so the next field starts from an unchanged slot and its diff again
        // holds a single change.
        pokeByte(path, offset, was);
      }
    }
  }
}

TEST(SlotDiff, AFileMissingOrCutShortStopsItBeforeAnyChangeIsReported) {
  struct Case {
    const char* what;
    std::function<void(const SavegameFiles&)> spoil;  // of the backup
  };
  const Case cases[] = {
      {"the general data file missing", [](const SavegameFiles& f) { std::filesystem::remove(f.generalDataPath); }},
      {"the manager file missing", [](const SavegameFiles& f) { std::filesystem::remove(f.managerDataPath); }},
      {"the player file ending inside its last record",
       [](const SavegameFiles& f) {
         std::filesystem::resize_file(f.playerDataPath, std::filesystem::file_size(f.playerDataPath) - 1);
       }},
      {"the team file ending inside its last record",
       [](const SavegameFiles& f) {
         std::filesystem::resize_file(f.teamDataPath, std::filesystem::file_size(f.teamDataPath) - 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Slot slot;
    const Backup backup(slot);
    // A change in the first player: without the walk first it would be reported before the failure.
    ASSERT_EQ(
        slot.run({"set", "player", "0", "caps=" + std::string(slot.show("player", 0).at("caps") == "9" ? "10" : "9")})
            .status,
        0);
    c.spoil(backup.files);
    std::vector<SlotChange> reported;
    // The callback overload hands over each change as it is found. Anything reported before the
    // exception would stay in the vector, whereas a returned list would be lost with the throw.
    EXPECT_THROW(
        diffSlots(backup.files, slot.files, Release::v200, [&](const SlotChange& ch) { reported.push_back(ch); }),
        rt::IoError);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(reported.empty()) << changeText(reported.front());
  }
}

TEST(SlotDiff, ManagerLinkMovesShowOnBothSides) {
  Slot slot;
  std::optional<std::uint32_t> manager;
  std::string club;
  // Stops at the first manager who has a club; the assertion after the loop guards the later
  // dereferences of the optional.
  for (std::uint32_t m = 0; m < 600 && !manager; ++m) {
    const auto shown = slot.show("manager", m);
    if (shown.at("club") != "null") {
      manager = m;
      club = shown.at("club");
    }
  }
  ASSERT_TRUE(manager);
  const Backup backup(slot);
  // One command changes two files: the manager's club and the team's manager. The team's line
  // comes first below, as team changes are reported before manager changes.
  ASSERT_EQ(slot.run({"set", "manager", std::to_string(*manager), "club=null"}).status, 0);
  const auto texts = changeTexts(diffSlots(backup.files, slot.files, Release::v200));
  const std::vector<std::string> expected{
      "field team " + club + " manager: " + std::to_string(*manager) + " > null",
      "field manager " + std::to_string(*manager) + " club: " + club + " > null",
  };
  EXPECT_EQ(texts, expected);
}

TEST(CliDiff, PrintsOneLinePerChangeOrOneJsonObject) {
  Slot slot;
  const Backup backup(slot);
  const Result none = slot.run({"diff", "--from", backup.path()});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out, "");

  const std::string caps = slot.show("player", 17).at("caps");
  const std::string newCaps = caps == "9" ? "10" : "9";
  ASSERT_EQ(slot.run({"set", "player", "17", "caps=" + newCaps}).status, 0);
  ASSERT_EQ(slot.run({"add-player", "Jo\xC3\xA3o", "Lee"}).status, 0);
  // diff needs no index: the added player leaves the player index a record short.
  const Result text = slot.run({"diff", "--from", backup.path()});
  EXPECT_EQ(text.status, 0) << text.err;
  // The default slot has players 0 to 149, so the added one is 150. Text is printed in quotes,
  // numbers bare.
  EXPECT_EQ(text.out, "player 17 caps: " + caps + " → " + newCaps + "\nplayer 150 added: \"Jo\xC3\xA3o Lee\"\n");
  const Result json = slot.run({"diff", "--json", "--from", backup.path()});
  EXPECT_EQ(json.status, 0) << json.err;
  // One object per line. An added record has an "added" key in place of field, old and new.
  EXPECT_EQ(json.out, "{\"kind\":\"player\",\"number\":17,\"field\":\"caps\",\"old\":" + caps + ",\"new\":" + newCaps +
                          "}\n{\"kind\":\"player\",\"number\":150,\"added\":\"Jo\xC3\xA3o Lee\"}\n");
}

TEST(CliDiff, ComparesWithTheNewestBackupUnlessTold) {
  Slot slot;
  const Result noBackup = slot.run({"diff"});
  EXPECT_EQ(noBackup.status, 2);
  EXPECT_NE(noBackup.err.find("Savegame 3 has no snapshot"), std::string::npos) << noBackup.err;

  // The first write of the run backs the slot up: diff then shows that write.
  const std::string caps = slot.show("player", 17).at("caps");
  const std::string newCaps = caps == "9" ? "10" : "9";
  ASSERT_EQ(slot.run({"set", "player", "17", "caps=" + newCaps}).status, 0);
  const std::string expected = "player 17 caps: " + caps + " → " + newCaps + "\n";
  const Result newest = slot.run({"diff"});
  EXPECT_EQ(newest.status, 0) << newest.err;
  EXPECT_EQ(newest.out, expected);

  const Result listed = slot.run({"backups"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  // The name is the first line's text up to the tab. Only one write has run, so this is the same
  // backup that a plain diff picks.
  const std::string name = listed.out.substr(0, listed.out.find('\t'));
  const Result named = slot.run({"diff", name});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.out, expected);
  EXPECT_EQ(slot.run({"diff", "no-such-backup"}).status, 2);
}

TEST(CliDiff, RefusesWhatItCannotCompare) {
  Slot slot;
  EXPECT_EQ(slot.run({"diff", "backup-name", "--from", slot.dir().file("x")}).status, 2);
  EXPECT_EQ(slot.run({"diff", "one", "two"}).status, 2);
  test::TempDir empty;
  // The command is well formed but the directory holds no game files, so the status is 1, not the
  // 2 given for bad arguments.
  const Result missing = slot.run({"diff", "--from", empty.path().string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("File not found"), std::string::npos) << missing.err;
  EXPECT_EQ(slot.run({"show", "player", "0", "--json"}).status, 2);
}

// undo and restore with --dry-run print what the real ones then change, as
// diff tells it from a copy taken before; the slot and its history stay.
TEST(CliDryRun, UndoAndRestorePrintWhatTheRealOnesChange) {
  const std::vector<std::vector<std::string>> walksBack{{"undo"}, {"undo", "2"}, {"restore"}};
  for (const auto& command : walksBack) {
    SCOPED_TRACE(command.size() == 1 ? command[0] : command[0] + " " + command[1]);
    Slot slot;
    ASSERT_EQ(slot.run({"set", "player", "17", "caps=9", "goals=3"}).status, 0);
    ASSERT_EQ(slot.run({"set", "team", "4", "supporters=1"}).status, 0);
    ASSERT_EQ(slot.run({"set", "player", "17", "caps=10"}).status, 0);
    // State and history are recorded before the dry run, to show afterwards that it altered
    // neither.
    const auto before = slot.snapshot();
    const std::string history = slot.run({"history"}).out;
    std::vector<std::string> dry = command;
    dry.push_back("--dry-run");
    const Result preview = slot.run(dry);
    ASSERT_EQ(preview.status, 0) << preview.err;
    // Without this, two empty outputs would pass the final comparison.
    EXPECT_FALSE(preview.out.empty());
    EXPECT_TRUE(slot.changes(before).empty());
    EXPECT_EQ(slot.run({"history"}).out, history);

    // Taken after the preview and before the real command. The slot was just shown to be
    // unchanged, so both start from the same state and their outputs can be compared as whole
    // strings.
    const Backup beforeWalk(slot);
    ASSERT_EQ(slot.run(command).status, 0);
    const Result changed = slot.run({"diff", "--from", beforeWalk.path()});
    ASSERT_EQ(changed.status, 0) << changed.err;
    EXPECT_EQ(preview.out, changed.out);
  }
}

}  // namespace
}  // namespace fb
