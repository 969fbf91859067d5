// The four utilities: Fix caps bug, StadiumFiller, Player swap, Player add.
// Each is checked by comparing whole files before and after: only the bytes
// the operation names may change.

#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "savegame/GeneralDataLayout.h"
#include "savegame/IndexFiles.h"
#include "savegame/PlayerLayout.h"
#include "savegame/Progress.h"
#include "savegame/TeamLayout.h"
#include "support/ByteBuilder.h"
#include "support/TeamFixture.h"
#include "support/UtilitySlot.h"
#include "utilities/FixCapsBug.h"
#include "utilities/PlayerAdd.h"
#include "utilities/PlayerSwap.h"
#include "utilities/StadiumFiller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace fb {
namespace {

using test::buildPlayerFile;
using test::ByteBuilder;
using test::Bytes;
using test::namedPlayers;
using test::PlayerFile;
using test::putU16;
using test::Slot;
using test::TestPlayer;
using test::unnamedPlayers;
using test::writeGameDate;

constexpr Release allReleases[] = {Release::v156, Release::v200, Release::Italian};

// Counts advances without a limit, so that a test can tell 150 advances from 100, and works out
// separately what a gauge would show.
struct CountingProgress final : Progress {
  int advances = 0;
  void advance() override { ++advances; }
  /// What a gauge of 0..100 shows: raises past 100 are ignored.
  int gaugeValue() const { return std::min(advances, 100); }
};

// ---------------------------------------------------------------------------
// Fix caps bug

TEST(FixCapsBug, RaisesOnlyTheCapsBytesThatWereZero) {
  // Empty, short and accented names give the records different lengths, so the walk has to follow
  // the stored name lengths to find the next caps byte.
  const PlayerFile file =
      buildPlayerFile({{"Joe", "Smith", 0}, {"", "Pele", 5}, {"Ana", "", 0}, {"", "", 1}, {"Émile", "Dupré", 0}});
  test::TempDir dir;
  test::writeFile(dir.file("pl"), file.bytes);
  NoProgress none;
  fixCapsBug(dir.file("pl"), none);

  Bytes expected = file.bytes;
  // Players 0, 2 and 4 have the zeros; the 5 and the 1 of the others must stay.
  for (const std::size_t i : {0, 2, 4}) expected[file.positions[i] + player::capsFixByte.offset] = 1;
  const Bytes after = test::readFile(dir.file("pl"));
  EXPECT_SAME_BYTES(expected, after);
  EXPECT_EQ(after[file.positions[1] + player::capsFixByte.offset], 5);

  fixCapsBug(dir.file("pl"), none);  // a second run finds no 0 left
  EXPECT_SAME_BYTES(test::readFile(dir.file("pl")), after);
}

/// Keeps every write it is shown, as (offset, old byte) for each byte.
struct RecordingObserver final : rt::WriteObserver {
  // Holds one entry for a byte, not for a write, so the list is the same however the writes are
  // grouped.
  std::vector<std::pair<std::uint64_t, std::uint8_t>> oldBytes;
  std::uint32_t fileOf(const std::string&, std::uint64_t) override { return 0; }
  void beforeWrite(std::uint32_t, std::uint64_t offset, std::span<const std::uint8_t> old,
                   std::span<const std::uint8_t>) override {
    for (std::size_t i = 0; i < old.size(); ++i) oldBytes.emplace_back(offset + i, old[i]);
  }
  void beforeResize(std::uint32_t, std::uint64_t, std::span<const std::uint8_t>) override {}
  void beforeSystemWrite() override {}
  // Held writes come as single replaced bytes, each with its own offset, and go into the same list
  // as direct writes.
  void beforeHeldWrites(std::uint32_t, std::span<const rt::ReplacedByte> replaced) override {
    for (const rt::ReplacedByte& byte : replaced) oldBytes.emplace_back(byte.offset(), byte.old());
  }
};

// Over several read-ahead windows, with names of every length up to the
// longest: caps bytes fall on both sides of window boundaries, and records
// straddle them. Watched by an observer, the raised bytes are exactly the
// writes it is shown, each with its old 0, in file order.
TEST(FixCapsBug, OverManyWindowsRaisesExactlyTheZerosAndShowsEachToTheObserver) {
  std::vector<TestPlayer> players;
  for (std::size_t i = 0; i < 1200; ++i) {
    // Gives values from 0 to 6: player 1 gets 1, player 3 gets 0 through the first rule, and
    // player 7 gets 0 because 7 % 7 is 0.
    const auto caps = static_cast<std::uint8_t>(i % 3 == 0 ? 0 : i % 7);  // 0 also where i % 7 == 0
    // 37 and 101 are odd and so share no factor with 256: 256 players in a row go through every
    // length from 0 to 255, in a different order for each name. Player 1 has names of 37 and 114
    // letters.
    players.push_back({std::string((i * 37) % 256, 'a'), std::string((i * 101 + 13) % 256, 'b'), caps});
  }
  const PlayerFile file = buildPlayerFile(players);
  // Guards the test itself: with a longer window or shorter records the file might no longer cross
  // window boundaries, and the checks below would prove little.
  ASSERT_GT(file.bytes.size(), 4 * rt::ByteFile::readAheadLength);
  Bytes expected = file.bytes;
  std::vector<std::pair<std::uint64_t, std::uint8_t>> raised;
  for (const std::uint32_t position : file.positions) {
    std::uint8_t& caps = expected[position + player::capsFixByte.offset];
    if (caps == 0) {
      caps = 1;
      // Collected in the order of the records, so comparing the two lists also checks the order of
      // the writes.
      raised.emplace_back(position + player::capsFixByte.offset, 0);
    }
  }
  // The file must come out the same with and without an observer; without one, the recorded list
  // has to stay empty.
  for (const bool observed : {false, true}) {
    SCOPED_TRACE(observed ? "observed" : "unobserved");
    test::TempDir dir;
    test::writeFile(dir.file("pl"), file.bytes);
    RecordingObserver observer;
    rt::WriteObserver* previous = rt::setWriteObserver(observed ? &observer : nullptr);
    NoProgress none;
    fixCapsBug(dir.file("pl"), none);
    // The observer lives for one round of this loop, so the previous one is put back before it is
    // destroyed.
    rt::setWriteObserver(previous);
    EXPECT_SAME_BYTES(expected, test::readFile(dir.file("pl")));
    EXPECT_EQ(observer.oldBytes, observed ? raised : decltype(raised){});
  }
}

TEST(FixCapsBug, FileShorterThanItsCountFailsKeepingTheRecordsBefore) {
  PlayerFile file = buildPlayerFile({{"A", "B", 0}, {"C", "D", 0}});
  // The count is stored at the start of the file, least significant byte first, so this turns 2
  // into 3.
  file.bytes[0] = 3;  // promises a third record that is not there
  test::TempDir dir;
  test::writeFile(dir.file("pl"), file.bytes);
  NoProgress none;
  try {
    fixCapsBug(dir.file("pl"), none);
    FAIL() << "no error";
  } catch (const rt::IoError& error) {
    EXPECT_STREQ(error.what(), "Read beyond end of file");
  }
  // The failure comes after the real records have been walked, and their raised bytes stay.
  // Nothing is rolled back, unlike a failed addPlayer.
  Bytes expected = file.bytes;
  for (const std::size_t i : {0, 1}) expected[file.positions[i] + player::capsFixByte.offset] = 1;
  EXPECT_SAME_BYTES(expected, test::readFile(dir.file("pl")));
}

TEST(FixCapsBug, MissingFileIsFileNotFound) {
  test::TempDir dir;
  NoProgress none;
  EXPECT_THROW(fixCapsBug(dir.file("pl"), none), rt::IoError);
}

// ---------------------------------------------------------------------------
// StadiumFiller

TEST(StadiumFiller, WritesOnlySupportersOfEveryTeamInEveryRelease) {
  for (const Release release : allReleases) {
    SCOPED_TRACE(std::string(releaseText(release)));
    test::TeamFile file = test::buildTeamFile(release, 4);  // team 1: four empty name parts
    file.set(2, team::supporters, 126);                     // already full: stays 126
    file.set(3, team::supporters, 0);
    test::TempDir dir;
    test::writeFile(dir.file("tm"), file.bytes);
    NoProgress none;
    fillStadiums(dir.file("tm"), release, none);

    // Copied from the file as built, so names, money and squads are compared too and not just the
    // supporters.
    test::TeamFile expected = file;
    for (std::size_t t = 0; t < 4; ++t) expected.set(t, team::supporters, 126);
    const Bytes after = test::readFile(dir.file("tm"));
    EXPECT_SAME_BYTES(expected.bytes, after);
    // Team 1's record starts right after team 0's block: 8 bytes of empty names, then the block.
    const std::uint32_t team1Start = file.positions[0] + 1 + team::teamBlockLength(release);
    // Reaches team 1's supporters by plain arithmetic, not through positions[1] and the field's
    // offset. An error in those would be in the expected bytes as well and could go unnoticed
    // above.
    EXPECT_EQ(after[team1Start + 8 + 64], 126);

    // A second run finds the teams full and must leave the same bytes.
    fillStadiums(dir.file("tm"), release, none);
    EXPECT_SAME_BYTES(test::readFile(dir.file("tm")), after);
  }
}

TEST(StadiumFiller, EmptyTeamFileIsLeftAlone) {
  test::TempDir dir;
  // The two bytes are a count of 0 with no records after it, so there is nothing to walk and no
  // progress to report.
  test::writeFile(dir.file("tm"), {0, 0});
  CountingProgress progress;
  fillStadiums(dir.file("tm"), Release::v200, progress);
  EXPECT_SAME_BYTES(test::readFile(dir.file("tm")), (Bytes{0, 0}));
  EXPECT_EQ(progress.advances, 0);
}

// ---------------------------------------------------------------------------
// Progress of both whole-file utilities

TEST(UtilityProgress, GaugeFollowsTheProgressRule) {
  struct Case {
    std::size_t count;
    int advances;
    int gauge;
  };
  // The rows fit a step of count / 100 rounded down, but at least 1, with one advance for each
  // step of records: 250 gives a step of 2 and 125 advances, 1000 a step of 10 and 100 advances.
  // Below 200 records the step is 1, so 150 records advance 150 times.
  const Case cases[] = {
      {0, 0, 0},         // nothing walked
      {50, 50, 50},      // step 1: one point per record
      {150, 150, 100},   // step 1: full at record 100, then stays
      {250, 125, 100},   // step 2: full at record 200
      {1000, 100, 100},  // step 10: full at the last record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    test::TempDir dir;
    test::writeFile(dir.file("pl"), unnamedPlayers(c.count).bytes);
    test::writeFile(dir.file("tm"), test::buildTeamFile(Release::Italian, c.count).bytes);

    // Both utilities get files with the same number of records, because both must follow the same
    // rule.
    CountingProgress caps;
    fixCapsBug(dir.file("pl"), caps);
    EXPECT_EQ(caps.advances, c.advances);
    EXPECT_EQ(caps.gaugeValue(), c.gauge);

    CountingProgress filler;
    fillStadiums(dir.file("tm"), Release::Italian, filler);
    EXPECT_EQ(filler.advances, c.advances);
    EXPECT_EQ(filler.gaugeValue(), c.gauge);
  }
}

// ---------------------------------------------------------------------------
// Player swap

TEST(PlayerSwap, ExchangesTwoSquadEntriesAndSetsTwoClubs) {
  struct Case {
    const char* name;
    SwapSide a;
    SwapSide b;
  };
  const Case cases[] = {
      {"entry 0 of team 0 with entry 3 of team 2", {0, 0}, {2, 3}},
      {"the same team on both sides", {1, 1}, {1, 2}},
      {"an entry with itself", {2, 2}, {2, 2}},
  };
  for (const Release release : allReleases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(releaseText(release)) + ": " + c.name);
      Slot slot(release, namedPlayers(12), 3);
      // Each of the twelve players is in exactly one squad, so a number found in the wrong place
      // points to one player and one team.
      const std::vector<std::vector<std::uint16_t>> squads{{0, 1, 2}, {3, 4, 5, 6}, {7, 8, 9, 10, 11}};
      for (std::size_t t = 0; t < squads.size(); ++t) slot.setSquad(t, squads[t]);
      slot.write();

      const SquadExchange moved = swapPlayers(slot.swapFiles(), release, c.a, c.b);
      // In the first row a is player 0 and b is player 10. Team 0 gets 10 at place 0, team 2 gets
      // 0 at place 3, and the clubs of the players become 2 and 0.
      const std::uint16_t a = squads[c.a.teamNumber][c.a.squadIndex];
      const std::uint16_t b = squads[c.b.teamNumber][c.b.squadIndex];
      EXPECT_EQ(moved.fromA, a);
      EXPECT_EQ(moved.fromB, b);

      // Works on the bytes as built, so the squad counts and the other entries must be unchanged
      // too. For an entry with itself the team file stays as it was.
      Bytes teams = slot.teams.bytes;
      putU16(teams, slot.teams.positions[c.a.teamNumber] + team::squadEntryField(release, c.a.squadIndex).offset, b);
      putU16(teams, slot.teams.positions[c.b.teamNumber] + team::squadEntryField(release, c.b.squadIndex).offset, a);
      EXPECT_SAME_BYTES(teams, slot.teamBytes());

      // Player a moves to team B and player b to team A; one player on both
      // sides ends with the club of the second write, team A.
      Bytes players = slot.players.bytes;
      putU16(players, slot.players.positions[a] + player::club.offset, c.b.teamNumber);
      putU16(players, slot.players.positions[b] + player::club.offset, c.a.teamNumber);
      EXPECT_SAME_BYTES(players, slot.playerBytes());
    }
  }
}

TEST(PlayerSwap, SquadNamesAreInSquadOrder) {
  for (const Release release : allReleases) {
    Slot slot(release, {{"Joe", "Smith"}, {"", "Pele"}, {"Ann", "Lee"}}, 2);
    slot.setSquad(0, {});
    slot.setSquad(1, {2, 0, 1});
    slot.write();
    // The squad lists players 2, 0, 1, and the names follow that order, not the order of the
    // player file. They come in capitals, and an empty first name leaves no space before the
    // second.
    EXPECT_EQ(readSquadNames(slot.swapFiles(), release, 1), (std::vector<std::string>{"ANN LEE", "JOE SMITH", "PELE"}));
    EXPECT_EQ(readSquadNames(slot.swapFiles(), release, 0), std::vector<std::string>{});
  }
}

TEST(PlayerSwap, SquadMovesTenBytesInV200) {
  // The same entries read from the other release's offsets would be other bytes.
  for (const Release release : allReleases) {
    Slot slot(release, namedPlayers(4), 2);
    slot.setSquad(0, {0, 1});
    slot.setSquad(1, {2, 3});
    slot.write();
    const std::uint32_t p0 = slot.teams.positions[0];
    // Exchanges player 1, at place 1 of team 0, with player 2, at place 0 of team 1.
    swapPlayers(slot.swapFiles(), release, {0, 1}, {1, 0});
    const Bytes after = slot.teamBytes();
    // The offsets are written as numbers so that the check does not rest on squadEntryField. The
    // entries take two bytes, hence + 2 for place 1.
    const std::uint32_t entry1 = p0 + (release == Release::v200 ? 169 : 159) + 2;
    EXPECT_EQ(after[entry1], 2) << releaseText(release);
    EXPECT_EQ(after[p0 + (release == Release::v200 ? 235 : 225)], 2) << "count unchanged";
  }
}

TEST(PlayerSwap, FailingResolutionWritesNothing) {
  struct Case {
    const char* name;
    SwapSide a;
    SwapSide b;
  };
  const Case cases[] = {
      {"player number past the end of the player index", {0, 0}, {1, 1}},
      {"team number past the end of the team index", {0, 0}, {7, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Slot slot(Release::v200, namedPlayers(3), 2);
    slot.setSquad(0, {0, 1});
    slot.setSquad(1, {2, 999});  // no player 999
    slot.write();
    // Side a is valid in both rows and the fault lies with side b. A swap that wrote one side
    // before looking up the other would leave a change in the files, so every lookup has to come
    // before the first write.
    try {
      swapPlayers(slot.swapFiles(), Release::v200, c.a, c.b);
      FAIL() << "no error";
    } catch (const rt::IoError& error) {
      EXPECT_STREQ(error.what(), "Read beyond end of file");
    }
    EXPECT_SAME_BYTES(slot.teamBytes(), slot.teams.bytes);
    EXPECT_SAME_BYTES(slot.playerBytes(), slot.players.bytes);
  }
}

TEST(PlayerSwap, PlacePastTheSquadAreaOfADamagedCountWritesNothing) {
  for (const Release release : allReleases) {
    SCOPED_TRACE(releaseText(release));
    Slot slot(release, namedPlayers(3), 2);
    slot.setSquad(0, {0, 1});
    slot.setSquad(1, {2});
    // A count of 40 offers places 33 to 39, whose bytes are other fields.
    slot.teams.set(0, team::squadCountField(release), 40);
    slot.write();
    // squadCapacity is 33, the first place past the area, and 39 is the last that a count of 40
    // admits. The two calls put the bad place on side a and then on side b, so both sides must be
    // checked.
    EXPECT_THROW(swapPlayers(slot.swapFiles(), release, {0, team::squadCapacity}, {1, 0}), PlayerSwapRefused);
    EXPECT_THROW(swapPlayers(slot.swapFiles(), release, {1, 0}, {0, 39}), PlayerSwapRefused);
    EXPECT_SAME_BYTES(slot.teamBytes(), slot.teams.bytes);
    EXPECT_SAME_BYTES(slot.playerBytes(), slot.players.bytes);
  }
}

TEST(PlayerSwap, PlayerRecordPastTheEndOfThePlayerFileWritesNothing) {
  Slot slot(Release::v156, namedPlayers(3), 2);
  slot.setSquad(0, {0});
  slot.setSquad(1, {2});
  slot.write();
  // The index still lists player 2, but the data file lost its last record.
  Bytes cut = slot.players.bytes;
  // Ends the file ten bytes after the start of player 2's block, so the index still leads to a
  // place inside the file but the record breaks off.
  cut.resize(slot.players.positions[2] + 10);
  test::writeFile(slot.dir.file("pldata1.svg"), cut);
  EXPECT_THROW(swapPlayers(slot.swapFiles(), Release::v156, {0, 0}, {1, 0}), rt::IoError);
  EXPECT_SAME_BYTES(slot.teamBytes(), slot.teams.bytes);
  // Compared with the shortened file: a club written past its end would have made it longer again.
  EXPECT_SAME_BYTES(slot.playerBytes(), cut);
}

// ---------------------------------------------------------------------------
// Player add

/// The block Player add must append for @p templateBlock, byte by byte.
Bytes expectedAddedBlock(const Bytes& templateBlock, std::uint8_t day, std::uint8_t month, std::uint8_t yearByte) {
  // Starts from the whole template block, so the bytes not set below must be copied from player 0
  // unchanged.
  Bytes b = templateBlock;
  const auto at = [&b](const Field& f, std::initializer_list<std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), b.begin() + f.offset);
  };
  at(player::nationality, {56, 2});  // team 568
  at(player::caps, {1});
  at(player::capsFixByte, {0});
  at(player::goals, {0});
  at(player::club, {230, 0});
  at(player::addedPlayerZeroByte, {0});
  at(player::birthDay, {day});
  at(player::birthMonth, {month});
  // The new player is 16 years younger than the game date: year byte 97 gives 81. The cast is
  // needed because the subtraction is done in int, which a braced list of bytes does not accept.
  at(player::birthYear, {static_cast<std::uint8_t>(yearByte - 16)});
  at(player::wages, {0, 0});
  // The contract's end is fixed at 1 August 1996 and does not follow the game date.
  at(player::contractDay, {1});
  at(player::contractMonth, {8});
  at(player::contractYear, {96});
  at(player::addedPlayerOneByte, {1});
  at(player::transferStatus, {4});
  at(player::injury, {0});
  at(player::periodOut, {0});
  return b;
}

Bytes templateBlockOf(const Slot& slot) {
  // A player's position is the start of the block after the names, so the copy holds no name
  // bytes.
  const auto from = slot.players.bytes.begin() + slot.players.positions[0];
  return Bytes(from, from + player::blockLength);
}

TEST(PlayerAdd, AppendsACopyOfPlayerZeroAndRaisesTheCount) {
  Slot slot(Release::v200, namedPlayers(3), 1);
  slot.write();
  writeGameDate(slot, 1, 7, 97);  // 1 July 1997

  // Players are numbered from 0, so the number returned for the new one equals the count before
  // the call.
  EXPECT_EQ(addPlayer(slot.addFiles(), "Joe", ""), 3);

  // Only the count and the appended record: three letters and an empty second
  // name give 3, 0, the letters, 0, 0; born 1 July 1981; contract to 1 August 1996.
  Bytes expected = slot.players.bytes;
  expected[0] = 4;
  const Bytes names{3, 0, 'J', 'o', 'e', 0, 0};
  expected.insert(expected.end(), names.begin(), names.end());
  const Bytes block = expectedAddedBlock(templateBlockOf(slot), 1, 7, 97);
  expected.insert(expected.end(), block.begin(), block.end());
  const Bytes after = slot.playerBytes();
  EXPECT_SAME_BYTES(expected, after);

  const std::size_t added = slot.players.bytes.size() + names.size();
  EXPECT_EQ(after[added + player::birthYear.offset], 81);
  EXPECT_EQ(after[added + player::contractYear.offset], 96);
}

TEST(PlayerAdd, TheAddedPlayerIsReachedByFixCapsBug) {
  Slot slot(Release::v200, namedPlayers(2), 1);
  slot.write();
  writeGameDate(slot, 1, 7, 97);
  addPlayer(slot.addFiles(), "Ann", "Lee");
  const Bytes added = slot.playerBytes();
  NoProgress none;
  fixCapsBug(slot.dir.file("pldata1.svg"), none);
  // Each name takes two length bytes and three letters, 5 bytes in all, so the new block starts 10
  // bytes after the old end of the file.
  const std::size_t block = slot.players.bytes.size() + 5 + 5;
  // A single offset differs: the added player starts with a 0 in capsFixByte, and the two players
  // already there have none.
  EXPECT_EQ(test::differingOffsets(added, slot.playerBytes()),
            std::vector<std::size_t>{block + player::capsFixByte.offset});
}

TEST(PlayerAdd, NamesAreTypedTextInWindows1252CutTo255) {
  struct Case {
    const char* name;
    std::string first;
    std::string second;
    Bytes names;
  };
  // The 300 letters are cut to 255, and the stored length must say 255 as well, or a walk over the
  // records would lose its place.
  const std::string longName(300, 'x');
  Bytes longPart{255, 0};
  longPart.insert(longPart.end(), 255, 'x');
  longPart.insert(longPart.end(), {0, 0});
  // The stored length counts Windows-1252 bytes, not those of the UTF-8 text: the accented letter
  // shrinks from two bytes to 0xF6, so that name has length 4, and the euro sign from three bytes
  // to 0x80, length 1.
  const Case cases[] = {
      {"case kept", "mcKay", "DE JONG", {5, 0, 'm', 'c', 'K', 'a', 'y', 7, 0, 'D', 'E', ' ', 'J', 'O', 'N', 'G'}},
      {"accented letters and the euro sign", "J\xC3\xB6rg", "\xE2\x82\xAC", {4, 0, 'J', 0xF6, 'r', 'g', 1, 0, 0x80}},
      {"both empty", "", "", {0, 0, 0, 0}},
      {"longer than 255", longName, "", longPart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Slot slot(Release::v200, namedPlayers(1), 1);
    slot.write();
    writeGameDate(slot, 15, 3, 96);
    addPlayer(slot.addFiles(), c.first, c.second);
    const Bytes after = slot.playerBytes();
    const Bytes appended(after.begin() + static_cast<std::ptrdiff_t>(slot.players.bytes.size()), after.end());
    // Stops here if the size is wrong, because the next line slices the names off the front and
    // needs that many bytes.
    ASSERT_EQ(appended.size(), c.names.size() + player::blockLength);
    EXPECT_EQ(Bytes(appended.begin(), appended.begin() + static_cast<std::ptrdiff_t>(c.names.size())), c.names);
  }
}

TEST(PlayerAdd, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    std::string first;
    std::string second;
    std::uint16_t count;
    std::string message;
  };
  // The messages quote the whole character, be it two bytes long or four, and say which of the two
  // names holds it.
  const Case cases[] = {
      {"a letter without a byte", "\xC5\x81ukasz", "Nowak", 2,
       "The first name holds \"\xC5\x81\", a character the game's files cannot store. No player was added."},
      {"an emoji in the second name", "Ann", "Lee \xF0\x9F\x98\x80", 2,
       "The second name holds \"\xF0\x9F\x98\x80\", a character the game's files cannot store. No player was added."},
      {"a full file", "Ann", "Lee", 65535,
       "The player file already holds 65535 players, as many as its count can hold. No player was added."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Slot slot(Release::v200, namedPlayers(2), 1);
    slot.write();
    writeGameDate(slot, 1, 7, 97);
    Bytes before = slot.players.bytes;
    // Changes just the count and adds no records. 65535 is the most two bytes can hold, so one
    // more would wrap to 0.
    putU16(before, 0, c.count);
    test::writeFile(slot.dir.file("pldata1.svg"), before);
    try {
      addPlayer(slot.addFiles(), c.first, c.second);
      FAIL() << "not refused";
    } catch (const PlayerAddRefused& refusal) {
      EXPECT_EQ(refusal.what(), c.message);
    }
    EXPECT_SAME_BYTES(slot.playerBytes(), before);
  }
}

TEST(PlayerAdd, EmptyPlayerIndexFailsBeforeAnythingIsWritten) {
  // Without players there is no player 0 to copy. The template has to be read before the count is
  // raised or anything is appended, so the file keeps its count of 0.
  Slot slot(Release::v200, {}, 1);
  slot.write();
  writeGameDate(slot, 1, 7, 97);
  try {
    addPlayer(slot.addFiles(), "Ann", "Lee");
    FAIL() << "no error";
  } catch (const rt::IoError& error) {
    EXPECT_STREQ(error.what(), "Read beyond end of file");
  }
  EXPECT_SAME_BYTES(slot.playerBytes(), (Bytes{0, 0}));
}

TEST(PlayerAdd, AFailingWriteLeavesThePlayerFileAsItWas) {
  Slot slot(Release::Italian, namedPlayers(3), 1);
  slot.write();
  writeGameDate(slot, 1, 7, 97);
  const Bytes before = slot.playerBytes();
  int n = 1;
  // Makes the first write fail, then the second, and so on, until addPlayer gets through with
  // fewer than n writes.
  for (;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    rt::fault_injection::failNthWrite(n);
    try {
      addPlayer(slot.addFiles(), "Ann", "Lee");
    } catch (const rt::IoError& error) {
      rt::fault_injection::clear();
      EXPECT_STREQ(error.what(), "Disk full");
      // A failed add must take back what it had already written, so both the length and the count
      // are as before. That also lets the next round start from the same file.
      EXPECT_SAME_BYTES(slot.playerBytes(), before);
      continue;
    }
    // Asked before the fault is cleared. If write n was reached and addPlayer still returned
    // normally, it swallowed the error.
    const bool faultFired = rt::fault_injection::writesSeen() >= n;
    rt::fault_injection::clear();
    ASSERT_FALSE(faultFired) << "a fault fired but addPlayer reported success";
    break;
  }
  EXPECT_GT(n, 2) << "both the append and the count were made to fail";
  const Bytes after = slot.playerBytes();
  EXPECT_EQ(after[0], 4);
  // One record longer, not several: the failed rounds before left nothing behind. The two names
  // take 5 bytes each.
  EXPECT_EQ(after.size(), before.size() + 5 + 5 + player::blockLength);
}

}  // namespace
}  // namespace fb
