// The three name index builders and readers, on small data files built here.

#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "savegame/IndexFiles.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/TeamLayout.h"
#include "support/ByteBuilder.h"
#include "support/ReadOnlyFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fb {
namespace {

using rt::IoError;
using test::ByteBuilder;
using test::Bytes;
using test::TempDir;

// Tests the building and reading of the player, manager and team name indexes on data files put
// together in memory. DataFile appends records and notes the offsets an index must hold; the tests
// save its bytes, run a builder and compare the result with index records assembled separately by
// small helpers. The failure tests walk a table of rows, each run as arrange, act and verify in a
// fresh directory, and take the code of a caught IoError as the outcome.
constexpr Release allReleases[] = {Release::v156, Release::v200, Release::Italian};

// ---------------------------------------------------------------------------
// Fixture helpers

/// A data file under construction that remembers the positions an index must hold.
struct DataFile {
  ByteBuilder bytes;
  // Offset of each record's first byte; of the three indexes only the team index stores it.
  std::vector<std::uint32_t> recordStarts;
  // The position an index stores: for players and managers the first byte of the fixed block, for
  // teams the byte just before it.
  std::vector<std::uint32_t> recordPositions;

  // The count goes in front and is not compared with the records added later, so a test can
  // promise three and supply two.
  explicit DataFile(std::uint16_t count) { bytes.u16(count); }

  void player(std::string_view first, std::string_view second) {
    recordStarts.push_back(static_cast<std::uint32_t>(bytes.size()));
    bytes.name(first).name(second, 0x5A);
    // Taken after both names. With "Joe" and "Smith" as the first record the start is 2, behind
    // the two-byte count; the names take 5 and 7 bytes with their length and skipped bytes, so the
    // position is 14.
    recordPositions.push_back(static_cast<std::uint32_t>(bytes.size()));
    bytes.pattern(player::blockLength, static_cast<std::uint8_t>(recordStarts.size()));
  }

  void manager(std::string_view first, std::string_view second, Release release) {
    recordStarts.push_back(static_cast<std::uint32_t>(bytes.size()));
    bytes.name(first).name(second, 0x01);
    recordPositions.push_back(static_cast<std::uint32_t>(bytes.size()));
    bytes.pattern(manager::blockLength(release), 0x33);
  }

  /// A team whose fixed block holds @p nationFlag at P + 21 and a pattern elsewhere.
  void team(std::string_view name, std::string_view fourth, std::uint8_t nationFlag, Release release) {
    recordStarts.push_back(static_cast<std::uint32_t>(bytes.size()));
    bytes.name(name).name("Second part", 0xFF).name("", 0x80).name(fourth, 0x11);
    // This is the last byte of the name parts. "Real Ribera" with "RRB" as the first record starts
    // at 2, its four parts take 13 + 13 + 2 + 5 = 33 bytes, and the size of 35 gives P = 34.
    recordPositions.push_back(static_cast<std::uint32_t>(bytes.size() - 1));
    ByteBuilder block;
    block.pattern(team::teamBlockLength(release), 0x77);
    Bytes fixed = block.bytes();
    // The flag's offset counts from P but the array begins one byte later, so offset 21 is index
    // 20.
    fixed[team::nationalTeamFlagOffset - 1] = nationFlag;  // the block starts at P + 1
    bytes.raw(fixed);
  }
};

/// Compares index record @p k with @p expected, byte for byte, except the name
/// field's bytes after the text, which readers ignore.
void expectIndexRecord(const Bytes& index, std::size_t k, const Bytes& expected) {
  // The expected record's length doubles as the stride through the index, so the helper that made
  // it must write a record of full size.
  const std::size_t size = expected.size();
  // Keeps the loop from reading past the end. A failed ASSERT leaves only this helper; the calling
  // test goes on with its next record.
  ASSERT_GE(index.size(), (k + 1) * size) << "record " << k;
  const std::size_t nameEnd = 1 + expected[0];
  for (std::size_t i = 0; i < size; ++i) {
    // For "SMITH" the length byte and the letters fill bytes 0 to 5, so 6 to 30 are passed over
    // and the comparison resumes at 31. A name of 30 letters leaves nothing to pass over.
    if (i >= nameEnd && i <= indexNameLength) continue;
    EXPECT_EQ(index[k * size + i], expected[i]) << "record " << k << ", byte " << i;
  }
}

// Gives one length byte and 30 bytes of text and filler, 31 in all. The text must already be cut
// to 30, or the unsigned subtraction wraps round to a huge fill count.
Bytes nameField(std::string_view text) {
  ByteBuilder b;
  b.u8(static_cast<std::uint8_t>(text.size()));
  for (char c : text) b.u8(static_cast<std::uint8_t>(c));
  b.fill(indexNameLength - text.size(), 0xEE);  // ignored by the comparison
  return b.bytes();
}

// The record is 31 + 2 + 4 = 37 bytes, with the sequence number between name and position.
Bytes playerIndexBytes(std::string_view name, std::uint16_t sequenceNumber, std::uint32_t position) {
  ByteBuilder b;
  b.raw(nameField(name)).u16(sequenceNumber).i32(static_cast<std::int32_t>(position));
  return b.bytes();
}

// The record is 31 + 4 = 35 bytes; managers carry no sequence number.
Bytes managerIndexBytes(std::string_view name, std::uint32_t position) {
  ByteBuilder b;
  b.raw(nameField(name)).i32(static_cast<std::int32_t>(position));
  return b.bytes();
}

// The record is 31 + 4 + 4 + 1 = 40 bytes, with the nation flag last.
Bytes teamIndexBytes(std::string_view name, std::uint32_t start, std::uint32_t position, std::uint8_t flag) {
  ByteBuilder b;
  b.raw(nameField(name)).i32(static_cast<std::int32_t>(start)).i32(static_cast<std::int32_t>(position)).u8(flag);
  return b.bytes();
}

// The release is dropped for players, because buildPlayerIndex takes none.
void build(IndexKind kind, const std::string& data, const std::string& index, Release release, Progress& progress) {
  switch (kind) {
    case IndexKind::Player: buildPlayerIndex(data, index, progress); break;
    case IndexKind::Team: buildTeamIndex(data, index, release, progress); break;
    case IndexKind::Manager: buildManagerIndex(data, index, release, progress); break;
  }
}

// The default release has to agree with the data: managersShortOfTheirCount lays out its manager
// for v200, and the failure rows build it through this overload.
void build(IndexKind kind, const std::string& data, const std::string& index, Release release = Release::v200) {
  NoProgress none;
  build(kind, data, index, release, none);
}

const std::string k30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD";  // 30 letters

// ---------------------------------------------------------------------------
// Builders: names, positions, byte for byte

TEST(PlayerIndex, NamesUpperCasedWithOneBlankAfterANonEmptyFirstNameCutAt30) {
  struct Row {
    std::string first, second, listed;
  };
  // The cut counts the blank as well: "Mary Ann" and its blank use 9 of the 30 places, which
  // leaves room for 21 letters of the second name.
  const Row rows[] = {
      {"Joe", "Smith", "JOE SMITH"},
      {"", "Smith", "SMITH"},
      {"J\xE9r\xF4me", "M\xFCller-2", "J\xE9R\xF4ME M\xFCLLER-2"},  // accented bytes and digits unchanged
      {"abcdefghijklmnopqrstuvwxyzabcdefg", "Long", k30},           // 33 letters: no room for the blank
      {"abcdefghijklmnopqrstuvwxyzabc", "Zed", "ABCDEFGHIJKLMNOPQRSTUVWXYZABC "},  // 29 + blank
      {"Mary Ann", "abcdefghijklmnopqrstuvwxyz", "MARY ANN ABCDEFGHIJKLMNOPQRSTU"},
      {"Joe", "Smith", "JOE SMITH"},  // the same name again, its own record
      {"", "", ""},
  };
  DataFile data(std::size(rows));
  for (const auto& row : rows) data.player(row.first, row.second);
  TempDir dir;
  test::writeFile(dir.file("pldata1.svg"), data.bytes.bytes());
  build(IndexKind::Player, dir.file("pldata1.svg"), dir.file("pldata.idx"));

  const Bytes index = test::readFile(dir.file("pldata.idx"));
  ASSERT_EQ(index.size(), std::size(rows) * playerIndexRecordSize);
  // Sequence numbers count from 1 while the reader's argument counts from 0, so record 6 below
  // carries number 7. That record repeats the name of record 0 and is told apart by its number and
  // position.
  for (std::size_t k = 0; k < std::size(rows); ++k) {
    expectIndexRecord(index, k,
                      playerIndexBytes(rows[k].listed, static_cast<std::uint16_t>(k + 1), data.recordPositions[k]));
  }
  const PlayerIndexRecord last = readPlayerIndexRecord(dir.file("pldata.idx"), 6);
  EXPECT_EQ(last.name, "JOE SMITH");
  EXPECT_EQ(last.sequenceNumber, 7);
  EXPECT_EQ(last.recordPosition, data.recordPositions[6]);
}

/// Every length of each name part, with the bytes either side of a..z and of
/// A..Z and bytes past ASCII at every place: the names are upper-cased in
/// whole words and cut to their length afterwards.
TEST(PlayerIndex, EveryNameLengthIsUpperCasedByteForByte) {
  // The backquote and the brace stand just outside a to z, the at sign and the bracket just
  // outside A to Z, so a range test that is off by one changes a byte it must leave alone.
  const std::string alphabet = "a`z{A@Z[\xE0\xFFm\x7F";
  // Takes bytes from the alphabet beginning at the shift and going round at its end: text(3, 1) is
  // the backquote, z and the brace. Another shift puts each byte at another place in the name.
  const auto text = [&](std::size_t length, std::size_t shift) {
    std::string out;
    for (std::size_t i = 0; i < length; ++i) out += alphabet[(i + shift) % alphabet.size()];
    return out;
  };
  // A byte-at-a-time reference that does not depend on the locale. Bytes from 0x80 up fail one of
  // the two comparisons whether char is signed or not, so 0xE0 stays 0xE0.
  const auto upper = [](std::string s) {
    for (char& c : s) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    return s;
  };
  std::vector<std::pair<std::string, std::string>> names;
  // Rounds enough to run over the first read-ahead window's end, with names
  // at their longest: the parts are read in place or across a refill.
  for (std::size_t round = 0; round < 6; ++round) {
    // The two parts of the first pair add up to 33 bytes, so the cut at 30 wanders: it falls in
    // the second part up to length 28, right after the blank at 29, and at the end of or inside
    // the first part from 30 on.
    for (std::size_t length = 0; length <= 33; ++length) {
      names.emplace_back(text(length, length + round), text(33 - length, 3));
      names.emplace_back("", text(length, 5));
    }
    // 255 is the most a length byte can state. The next pair keeps that total while its first part
    // grows from 0 to 5 bytes over the rounds.
    names.emplace_back(text(255, round), text(255, 1));
    names.emplace_back(text(round, 2), text(255 - round, 4));
  }
  // Six rounds of 34 * 2 + 2 names make 420 records, which fits the 16-bit count and sequence
  // number.
  DataFile data(names.size());
  for (const auto& [first, second] : names) data.player(first, second);
  TempDir dir;
  test::writeFile(dir.file("pldata1.svg"), data.bytes.bytes());
  build(IndexKind::Player, dir.file("pldata1.svg"), dir.file("pldata.idx"));
  const Bytes index = test::readFile(dir.file("pldata.idx"));
  for (std::size_t k = 0; k < names.size(); ++k) {
    const auto& [first, second] = names[k];
    // The blank is joined in before the cut, and only behind a first name that is not empty.
    const std::string listed = (upper(first) + (first.empty() ? "" : " ") + upper(second)).substr(0, indexNameLength);
    expectIndexRecord(index, k, playerIndexBytes(listed, static_cast<std::uint16_t>(k + 1), data.recordPositions[k]));
  }
}

TEST(ManagerIndex, NamesUnchangedWithAlwaysOneBlankForEveryRelease) {
  struct Row {
    std::string first, second, listed;
  };
  // Unlike in the player index, the blank stays when a part is empty, and letters keep their case.
  // The escape \x65 is the letter e: written plainly after \xF1 it would be taken as another digit
  // of that escape.
  const Row rows[] = {
      {"Joe", "Smith", "Joe Smith"},
      {"", "Smith", " Smith"},
      {"Jos\xE9", "N\xFA\xF1\x65z", "Jos\xE9 N\xFA\xF1\x65z"},
      {"abcdefghijklmnopqrstuvwxyzabcdef", "Long", "abcdefghijklmnopqrstuvwxyzabcd"},
      {"Bo", "", "Bo "},
  };
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    DataFile data(std::size(rows));
    // The block length is asked of the release, so a builder that stepped by a different length
    // would look for the second record in the wrong place.
    for (const auto& row : rows) data.manager(row.first, row.second, release);
    TempDir dir;
    test::writeFile(dir.file("mgdata1.svg"), data.bytes.bytes());
    build(IndexKind::Manager, dir.file("mgdata1.svg"), dir.file("mgdata.idx"), release);

    const Bytes index = test::readFile(dir.file("mgdata.idx"));
    ASSERT_EQ(index.size(), std::size(rows) * managerIndexRecordSize);
    for (std::size_t k = 0; k < std::size(rows); ++k) {
      expectIndexRecord(index, k, managerIndexBytes(rows[k].listed, data.recordPositions[k]));
    }
  }
}

TEST(TeamIndex, FirstNamePartPositionsAndNationFlagForEveryRelease) {
  struct Row {
    std::string name, fourth;
    std::uint8_t flag;
    std::string listed;
  };
  // Of the four name parts only the first is listed, with its case kept. The flags 7 and 255 show
  // that the byte is copied whole and not reduced to 0 or 1.
  const Row rows[] = {
      {"Real Ribera", "RRB", 0, "Real Ribera"},
      {"Nordland", "", 1, "Nordland"},  // empty fourth part: P is its skipped byte
      {"S\xE3o Tom\xE9 United", "x", 255, "S\xE3o Tom\xE9 United"},
      {"Athletic Club of the Long Valley", "ACLV", 7, "Athletic Club of the Long Vall"},
      {"", "", 0, ""},
  };
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    DataFile data(std::size(rows));
    for (const auto& row : rows) data.team(row.name, row.fourth, row.flag, release);
    TempDir dir;
    test::writeFile(dir.file("tmdata1.svg"), data.bytes.bytes());
    build(IndexKind::Team, dir.file("tmdata1.svg"), dir.file("tmdata.idx"), release);

    const Bytes index = test::readFile(dir.file("tmdata.idx"));
    ASSERT_EQ(index.size(), std::size(rows) * teamIndexRecordSize);
    for (std::size_t k = 0; k < std::size(rows); ++k) {
      expectIndexRecord(index, k,
                        teamIndexBytes(rows[k].listed, data.recordStarts[k], data.recordPositions[k], rows[k].flag));
    }
    // The empty fourth part: P is the offset of its skipped byte.
    EXPECT_EQ(data.bytes.bytes()[data.recordPositions[1] - 1], 0);
    // 0x11 is the skipped byte that team() gives the fourth part, so finding it at P proves the
    // fixture's own position for a part without text.
    EXPECT_EQ(data.bytes.bytes()[data.recordPositions[1]], 0x11);
  }
}

// Two teams share the name Alpha, so a reader that sorted or merged names would fail here. The
// record number handed over counts from 0, unlike the sequence number in a player record.
TEST(IndexEntries, HandsOverEveryRecordInFileOrderWithItsNumber) {
  DataFile data(3);
  data.team("Alpha", "", 0, Release::Italian);
  data.team("Beta", "", 9, Release::Italian);
  data.team("Alpha", "", 1, Release::Italian);
  TempDir dir;
  test::writeFile(dir.file("tmdata1.svg"), data.bytes.bytes());
  build(IndexKind::Team, dir.file("tmdata1.svg"), dir.file("tmdata.idx"), Release::Italian);

  std::vector<IndexEntry> entries;
  readIndexEntries(dir.file("tmdata.idx"), IndexKind::Team, [&](const IndexEntry& e) { entries.push_back(e); });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "Alpha");
  EXPECT_EQ(entries[1].name, "Beta");
  EXPECT_EQ(entries[2].name, "Alpha");
  for (std::uint16_t n = 0; n < 3; ++n) EXPECT_EQ(entries[n].recordNumber, n);
  EXPECT_EQ(entries[0].nationFlag, 0);
  EXPECT_EQ(entries[1].nationFlag, 9);
  EXPECT_EQ(entries[2].nationFlag, 1);
  EXPECT_EQ(indexRecordCount(dir.file("tmdata.idx"), IndexKind::Team), 3u);
}

// ---------------------------------------------------------------------------
// Progress rule

/// Records what a gauge of range 0..100 would show: values above 100 are ignored.
class GaugeRecorder final : public Progress {
public:
  // Both numbers are needed, because a full gauge hides surplus calls: after 109 calls the value
  // is 100 but advances is 109.
  void advance() override {
    ++advances;
    if (value < 100) ++value;
  }
  int advances = 0;
  int value = 0;
};

TEST(IndexProgress, GaugeFollowsTheProgressStepForEveryBuilder) {
  struct Row {
    std::uint16_t count;
    int advances;
    int gauge;
  };
  // The rows fit a step of count / 100 in whole numbers, but at least 1, with one advance for each
  // full step: 1099 gives step 10, and 1099 / 10 gives 109 advances.
  const Row rows[] = {
      {0, 0, 0},         // empty index, gauge stays at 0
      {50, 50, 50},      // step 1: the gauge ends at the count
      {150, 150, 100},   // step 1: reaches 100 at record 100 and stays
      {1000, 100, 100},  // step 10: reaches 100 at the last record
      {1099, 109, 100},  // step 10: raises past 100 are ignored
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("count " + std::to_string(row.count));
    DataFile players(row.count), managers(row.count), teams(row.count);
    for (std::uint16_t i = 0; i < row.count; ++i) {
      players.player("", "");
      managers.manager("", "", Release::v156);
      teams.team("", "", 0, Release::Italian);
    }
    TempDir dir;
    test::writeFile(dir.file("pl.svg"), players.bytes.bytes());
    test::writeFile(dir.file("mg.svg"), managers.bytes.bytes());
    test::writeFile(dir.file("tm.svg"), teams.bytes.bytes());
    GaugeRecorder player, manager, team;
    buildPlayerIndex(dir.file("pl.svg"), dir.file("pl.idx"), player);
    buildManagerIndex(dir.file("mg.svg"), dir.file("mg.idx"), Release::v156, manager);
    buildTeamIndex(dir.file("tm.svg"), dir.file("tm.idx"), Release::Italian, team);
    for (const GaugeRecorder* gauge : {&player, &manager, &team}) {
      EXPECT_EQ(gauge->advances, row.advances);
      EXPECT_EQ(gauge->value, row.gauge);
    }
    // The sizes show that records between two advances are written too. For a count of 0 the index
    // must still be created, since file_size throws when there is no file.
    EXPECT_EQ(std::filesystem::file_size(dir.file("pl.idx")), row.count * playerIndexRecordSize);
    EXPECT_EQ(std::filesystem::file_size(dir.file("mg.idx")), row.count * managerIndexRecordSize);
    EXPECT_EQ(std::filesystem::file_size(dir.file("tm.idx")), row.count * teamIndexRecordSize);
  }
}

// ---------------------------------------------------------------------------
// Failures

Bytes twoPlayers() {
  DataFile data(2);
  data.player("Ann", "One");
  data.player("Bob", "Two");
  return data.bytes.bytes();
}

// The first two records are whole, so a build writes both before it meets the end of the data at
// the third and stops with code 100.
Bytes twoPlayersButCountThree() {
  DataFile data(3);
  data.player("Ann", "One");
  data.player("Bob", "Two");
  return data.bytes.bytes();
}

// The length byte promises 20 characters but 5 follow the skipped byte, so the data ends inside
// the very first name and the index is left without a record.
Bytes nameRunningPastTheEnd() {
  ByteBuilder b;
  b.u16(1).u8(20).u8(0xA5).fill(5, 'x');
  return b.bytes();
}

// Three parts are whole, and the fourth claims 200 bytes where 10 remain. The name to list is
// known by then but P is not, so the index must end up with no record.
Bytes teamFourthPartRunningPastTheEnd() {
  ByteBuilder b;
  b.u16(1).name("Club").name("b").name("c").u8(200).u8(0x11).fill(10, 1);
  return b.bytes();
}

Bytes managersShortOfTheirCount() {
  // A count of two, one manager: the walk runs off the end at the second.
  DataFile data(2);
  data.manager("Ann", "One", Release::v200);
  return data.bytes.bytes();
}

/// An index file of three player records whose last record is cut short.
Bytes playerIndexWithAnIncompleteLastRecord(const TempDir& dir) {
  DataFile data(3);
  data.player("Ann", "One");
  data.player("Bob", "Two");
  data.player("Cy", "Three");
  test::writeFile(dir.file("pl.svg"), data.bytes.bytes());
  // This build writes data.idx in the caller's directory; the callers then overwrite that same
  // file with the shortened bytes returned here.
  build(IndexKind::Player, dir.file("pl.svg"), dir.file("data.idx"));
  Bytes cut = test::readFile(dir.file("data.idx"));
  // 2 * 37 + 20 = 94 bytes: two whole records and 20 of the third one's 37.
  cut.resize(2 * playerIndexRecordSize + 20);
  return cut;
}

/// One failure: the files it starts from, the call, the run-time code it must
/// end with (0: none), and what must hold afterwards. Every row works in its
/// own directory on "data1.svg" and "data.idx".
struct FailureRow {
  // Rows are filled by position, so the order of these fields is part of each initialiser. The
  // last two may be left off: verify then does nothing, and whyNotRun is an empty string of the
  // row's own, not a null pointer.
  const char* what;
  std::function<void(const TempDir&)> arrange;
  std::function<void(const TempDir&)> act;
  int code;
  std::function<void(const TempDir&)> verify = [](const TempDir&) {};
  /// Set by an arrange that could not make what the row needs: the row is
  /// skipped, and says so with this reason.
  std::shared_ptr<std::string> whyNotRun = std::make_shared<std::string>();
};

// What the index file held before a build: longer than any index built here,
// so a build that does not cut the file leaves a tail behind.
const Bytes oldIndex(10 * teamIndexRecordSize + 7, 0x42);

// The state of the index path before the build. FirstWriteFails begins with the old index in
// place, just as Old does, and differs only in the fault set when the build is called.
enum class IndexBefore { Old, Directory, ReadOnly, FirstWriteFails };

/// A build over @p data (nothing: no data file) into an index that held
/// oldIndex; afterwards the index holds @p recordsAfter records (nothing: it
/// is untouched) and the data file is as it was.
FailureRow buildRow(const char* what, IndexKind kind, std::optional<Bytes> data, IndexBefore before, int code,
                    std::optional<std::size_t> recordsAfter) {
  // Kept from arrange to verify (the lambdas are copied, the file is shared).
  const auto readOnly = std::make_shared<std::optional<test::ReadOnlyFile>>();
  // The row and its arrange step hold the same string, so a reason written while arranging is
  // visible to the test through the row.
  const auto whyNotRun = std::make_shared<std::string>();
  FailureRow row{what,
                 [=](const TempDir& dir) {
                   readOnly->reset();
                   if (data) test::writeFile(dir.file("data1.svg"), *data);
                   if (before == IndexBefore::Directory) {
                     std::filesystem::create_directory(dir.file("data.idx"));
                     return;
                   }
                   // The old bytes have to be in place before the file is made read-only below.
                   test::writeFile(dir.file("data.idx"), oldIndex);
                   if (before == IndexBefore::ReadOnly) {
                     readOnly->emplace(dir.file("data.idx"));
                     *whyNotRun = (*readOnly)->failure();
                   }
                 },
                 [=](const TempDir& dir) {
                   // Armed here and not while arranging, directly before the build whose first
                   // write is to fail.
                   if (before == IndexBefore::FirstWriteFails) rt::fault_injection::failNthWrite(1);
                   build(kind, dir.file("data1.svg"), dir.file("data.idx"));
                 },
                 code,
                 [=](const TempDir& dir) {
                   // Let go of the guard while the directory still exists: the rows outlive each
                   // TempDir in the test's loop, so otherwise it would be destroyed after the
                   // directory.
                   readOnly->reset();
                   if (before == IndexBefore::Directory) return;
                   const Bytes index = test::readFile(dir.file("data.idx"));
                   // No value and 0 differ: no value means the old bytes are all still there,
                   // while 0 means the build cut the file to nothing before it failed.
                   if (!recordsAfter) {
                     EXPECT_EQ(index, oldIndex) << "the old index is untouched";
                   } else {
                     EXPECT_EQ(index.size(), *recordsAfter * indexRecordSize(kind));
                   }
                   if (data) {
                     EXPECT_SAME_BYTES(test::readFile(dir.file("data1.svg")), *data);
                   }
                 },
                 whyNotRun};
  return row;
}

/// A read of an index file with an incomplete last record.
FailureRow readRow(const char* what, std::function<void(const std::string&)> read) {
  // The file is 94 bytes long. Player record 2 starts at 74 and team record 2 at 80, both with too
  // few bytes behind them, while player record 60 and manager record 3, at 105, start past the
  // end; all of them must give code 100.
  return {what,
          [](const TempDir& dir) { test::writeFile(dir.file("data.idx"), playerIndexWithAnIncompleteLastRecord(dir)); },
          [=](const TempDir& dir) { read(dir.file("data.idx")); }, 100};
}

TEST(IndexFailures, EachEndsWithItsErrorAndLeavesTheFilesAsDescribed) {
  // Shared because the row's functions capture by copy: the reading step fills the same list that
  // the verifying step looks at.
  auto handed = std::make_shared<std::vector<std::string>>();
  // Some rows hold two causes and so fix which one is reported. A directory at the index path with
  // data short of its count must give 5 and not 100, so the index has to be opened before the
  // records run out.
  const FailureRow rows[] = {
      // Building, in the order the failures come.
      buildRow("missing player data file", IndexKind::Player, std::nullopt, IndexBefore::Old, 2, std::nullopt),
      buildRow("missing team data file", IndexKind::Team, std::nullopt, IndexBefore::Old, 2, std::nullopt),
      buildRow("missing manager data file", IndexKind::Manager, std::nullopt, IndexBefore::Old, 2, std::nullopt),
      buildRow("record count cut short", IndexKind::Player, Bytes{7}, IndexBefore::Old, 100, std::nullopt),
      buildRow("index path is a directory", IndexKind::Player, twoPlayersButCountThree(), IndexBefore::Directory, 5,
               std::nullopt),
      buildRow("read-only index file", IndexKind::Manager, managersShortOfTheirCount(), IndexBefore::ReadOnly, 5,
               std::nullopt),
      buildRow("disk full on the first index write", IndexKind::Player, twoPlayers(), IndexBefore::FirstWriteFails, 101,
               std::nullopt),
      buildRow("complete player data", IndexKind::Player, twoPlayers(), IndexBefore::Old, 0, 2),
      buildRow("data shorter than its count", IndexKind::Player, twoPlayersButCountThree(), IndexBefore::Old, 100, 2),
      buildRow("name length running past the end", IndexKind::Player, nameRunningPastTheEnd(), IndexBefore::Old, 100,
               0),
      buildRow("team name part running past the end", IndexKind::Team, teamFourthPartRunningPastTheEnd(),
               IndexBefore::Old, 100, 0),
      buildRow("manager data shorter than its count", IndexKind::Manager, managersShortOfTheirCount(), IndexBefore::Old,
               100, 1),
      // Reading.
      {"index length not a multiple of the record size",
       [](const TempDir& dir) { test::writeFile(dir.file("data.idx"), playerIndexWithAnIncompleteLastRecord(dir)); },
       [=](const TempDir& dir) {
         readIndexEntries(dir.file("data.idx"), IndexKind::Player,
                          [&](const IndexEntry& e) { handed->push_back(e.name); });
       },
       100,
       [=](const TempDir& dir) {
         // The whole records reach the callback before the error is raised, and the count leaves
         // out the tail: 94 / 37 gives 2.
         EXPECT_EQ(*handed, (std::vector<std::string>{"ANN ONE", "BOB TWO"})) << "complete records first";
         EXPECT_EQ(indexRecordCount(dir.file("data.idx"), IndexKind::Player), 2u);
       }},
      readRow("player record in the incomplete tail", [](const std::string& i) { readPlayerIndexRecord(i, 2); }),
      readRow("player record past the end", [](const std::string& i) { readPlayerIndexRecord(i, 60); }),
      readRow("team record past the end", [](const std::string& i) { readTeamIndexRecord(i, 2); }),
      readRow("manager record past the end", [](const std::string& i) { readManagerIndexRecord(i, 3); }),
      {"missing index file for the lists", [](const TempDir&) {},
       [](const TempDir& dir) { readIndexEntries(dir.file("data.idx"), IndexKind::Team, [](const IndexEntry&) {}); },
       2},
      {"missing index file for one record", [](const TempDir&) {},
       [](const TempDir& dir) { readPlayerIndexRecord(dir.file("data.idx"), 0); }, 2},
      {"missing index file for the count", [](const TempDir&) {},
       [](const TempDir& dir) { indexRecordCount(dir.file("data.idx"), IndexKind::Manager); }, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TempDir dir;
    row.arrange(dir);
    if (!row.whyNotRun->empty()) {
      std::cout << "row skipped: " << row.what << ": " << *row.whyNotRun << '\n';
      continue;
    }
    // 0 stands for a call that ended without an error. Only IoError is turned into a code; another
    // exception leaves the loop and fails the test.
    int code = 0;
    try {
      row.act(dir);
    } catch (const IoError& e) {
      code = e.code();
    }
    // A fault that is still armed must not hit the verify step or the next row, so it is cleared
    // whether or not the call threw.
    rt::fault_injection::clear();
    EXPECT_EQ(code, row.code);
    row.verify(dir);
  }
}

// The failure table checks only the length of an index left by a short data file; here its two
// records are read back, which shows that their contents are complete too.
TEST(IndexBuildFailures, RecordsBeforeAShortEndAreWrittenInFull) {
  TempDir dir;
  const Bytes data = twoPlayersButCountThree();
  test::writeFile(dir.file("pldata1.svg"), data);
  EXPECT_THROW(build(IndexKind::Player, dir.file("pldata1.svg"), dir.file("pldata.idx")), IoError);
  EXPECT_EQ(readPlayerIndexRecord(dir.file("pldata.idx"), 0).name, "ANN ONE");
  EXPECT_EQ(readPlayerIndexRecord(dir.file("pldata.idx"), 1).name, "BOB TWO");
  EXPECT_EQ(readPlayerIndexRecord(dir.file("pldata.idx"), 1).sequenceNumber, 2);
}

// ---------------------------------------------------------------------------
// The game's files stay as they were

TEST(IndexBuild, NeverWritesAGameFile) {
  // Each kind includes a record with an empty name part, and the data files are compared only
  // after all three builds, so a build that touched another kind's file would show as well.
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    DataFile players(2), managers(2), teams(2);
    players.player("Ann", "One");
    players.player("", "Two");
    managers.manager("Cy", "Three", release);
    managers.manager("", "Four", release);
    teams.team("Nordland", "", 1, release);
    teams.team("Ribera", "RB", 0, release);
    TempDir dir;
    test::writeFile(dir.file("pldata1.svg"), players.bytes.bytes());
    test::writeFile(dir.file("mgdata1.svg"), managers.bytes.bytes());
    test::writeFile(dir.file("tmdata1.svg"), teams.bytes.bytes());
    build(IndexKind::Player, dir.file("pldata1.svg"), dir.file("pldata.idx"), release);
    build(IndexKind::Manager, dir.file("mgdata1.svg"), dir.file("mgdata.idx"), release);
    build(IndexKind::Team, dir.file("tmdata1.svg"), dir.file("tmdata.idx"), release);
    EXPECT_SAME_BYTES(test::readFile(dir.file("pldata1.svg")), players.bytes.bytes());
    EXPECT_SAME_BYTES(test::readFile(dir.file("mgdata1.svg")), managers.bytes.bytes());
    EXPECT_SAME_BYTES(test::readFile(dir.file("tmdata1.svg")), teams.bytes.bytes());
  }
}

}  // namespace
}  // namespace fb
