/*
 * Builds a savegame slot of made-up players, teams and managers from a seed and a few counts. The
 * links between records are settled first, in a plan held in memory, because a player names his
 * club and the club lists him while the two stand in different files. The three record files then
 * follow, each record made of names, a block of random bytes and the chosen values laid over that
 * block where the schema puts them. One generator runs through the plan and the files in turn, so
 * an added, dropped or moved draw changes the values drawn after it.
 */
#include "sample/SampleSavegame.h"

#include "runtime/BufferedWriter.h"
#include "savegame/FileSet.h"
#include "savegame/GeneralDataLayout.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/TeamLayout.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace fb::sample {

namespace {

// Marks a link that leads nowhere. Record counts stop at 65535, so the highest record number is
// 65534 and cannot be mistaken for 0xFFFF.
constexpr std::uint16_t noLink = team::none;
constexpr std::size_t nationalSquadSize = 22;

// ---------------------------------------------------------------------------
// A small generator of its own (splitmix64), so the same seed gives the same
// bytes with every standard library.

class Random {
public:
  // The seed is scrambled first: a plain multiple of the step would make
  // seed 2 the sequence of seed 1 one number later.
  explicit Random(std::uint64_t seed) : state_(mix(seed ^ 0x632BE59BD9B4E019ull)) {}

  // The step is odd, so the 64-bit state runs through all its values before one comes round again.
  std::uint64_t next() { return mix(state_ += 0x9E3779B97F4A7C15ull); }

  /// A whole number from @p lo to @p hi, both included.
  std::int64_t between(std::int64_t lo, std::int64_t hi) {
    // Needs lo <= hi: a list size of 0 passed as size - 1 would make the divisor 0, so callers
    // must make sure their list has an entry. For between(1, 6) the remainder is 0 to 5 and the
    // result 1 to 6.
    return lo + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }

  // Uses up one number whatever p is. With p = 3 the draws 0, 1 and 2 of 0 to 99 count as true.
  bool percent(int p) { return between(0, 99) < p; }

  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& from) {
    return from[static_cast<std::size_t>(between(0, N - 1))];
  }

  // Takes one number for every eight bytes, lowest byte first. The shifts keep the result
  // independent of the machine's byte order. Ten bytes use two numbers, and the six bytes left of
  // the second are dropped.
  void fill(std::span<std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
      const std::uint64_t word = next();
      for (std::size_t j = 0; j < 8 && i + j < bytes.size(); ++j)
        bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
  }

private:
  // The mixing half of splitmix64: shifts and multiplications that wrap at 64 bits, so
  // neighbouring states give unrelated numbers.
  static std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  std::uint64_t state_;
};

// ---------------------------------------------------------------------------
// Fictional names, Windows-1252 bytes (0xE9 é, 0xFC ü, 0xF6 ö, 0xE3 ã, 0xF1 ñ,
// 0xE1 á, 0x9A š, 0xF8 ø, 0xE7 ç, 0xC5 Å, 0xE4 ä).

constexpr std::array<std::string_view, 40> firstNames{"Marco",
                                                      "Jos\xE9",
                                                      "J\xFCrgen",
                                                      "Fr\xE9"
                                                      "d\xE9ric",
                                                      "Ren\xE9",
                                                      "Bj\xF6rn",
                                                      "S\xF8ren",
                                                      "Andr\xE9",
                                                      "Luk\xE1\x9A",
                                                      "Iv\xE1n",
                                                      "Jo\xE3o",
                                                      "Ant\xF3nio",
                                                      "Tom\xE1\x9A",
                                                      "Ra\xFAl",
                                                      "Nu\xF1o",
                                                      "Paul",
                                                      "Tomas",
                                                      "Erik",
                                                      "Ludo",
                                                      "Kees",
                                                      "Aldo",
                                                      "Bruno",
                                                      "Oskar",
                                                      "Pieter",
                                                      "Sandro",
                                                      "Teo",
                                                      "Yannick",
                                                      "Milo",
                                                      "Dario",
                                                      "Hugo",
                                                      "Nils",
                                                      "Rafa",
                                                      "Stig",
                                                      "Emil",
                                                      "Arne",
                                                      "Fran\xE7ois",
                                                      "Joe",
                                                      "Caio",
                                                      "Lasse"};

constexpr std::array<std::string_view, 24> surnameStarts{"Vander", "Oster",  "Kal", "Mor",  "Bel",  "Fen", "Rud", "Hal",
                                                         "Sten",   "Gr\xFC", "Ber", "Lind", "Mar",  "Cas", "Dal", "Tor",
                                                         "Vel",    "Ram",    "Sol", "Nor",  "Quin", "Zab", "Ek",  "Ol"};

constexpr std::array<std::string_view, 24> surnameEnds{
    "berg", "mann",     "sson",   "ini", "ez",  "ovic", "\xE9ne", "inho", "ski", "ard", "ley", "holm",
    "etti", "\xF6ller", "a\xF1o", "sen", "ton", "vik",  "ido",    "ssen", "ac",  "eau", "ov",  "ing"};

constexpr std::array<std::string_view, 20> townStarts{"Nord", "Ribe",   "Kal",     "Vesta", "Mon",  "Port", "Alt",
                                                      "Bel",  "\xC5",   "Lago",    "Vila",  "Ost",  "Mar",  "Tor",
                                                      "Cas",  "Gl\xFC", "Gr\xF6n", "Val",   "Brun", "Hel"};

constexpr std::array<std::string_view, 20> townEnds{"hafen", "ra",    "mar",   "dorf",  "ville", "ona",   "stad",
                                                    "burg",  "polis", "\xE9s", "ingen", "ford",  "mouth", "aco",
                                                    "enza",  "heim",  "ovo",   "wick",  "lund",  "era"};

// The empty entries are repeated to give them weight: 3 of 12 clubs on average get no prefix. The
// space belongs to the prefix, and in the suffixes to the suffix, so an empty pick leaves no stray
// blank.
constexpr std::array<std::string_view, 12> clubPrefixes{"",    "",       "",        "Real ",   "Sporting ", "Athletic ",
                                                        "FC ", "Union ", "Racing ", "Dynamo ", "Olympic ",  "Inter "};

constexpr std::array<std::string_view, 12> clubSuffixes{
    "", "", " United", " City", " Rovers", " Athletic", " Wanderers", " Town", " SC", " Albion", " Calcio", " 1905"};

constexpr std::array<std::string_view, 8> nationEnds{"ia", "land", "stan", "ora", "ovia", "ania", "mark", "ay"};

constexpr std::array<std::string_view, 8> nicknames{"",       "The Reds", "Blues",     "Lions",
                                                    "Eagles", "Mariners", "Os Verdes", "Die Kn\xE4ppen"};

// The start is drawn in a statement of its own before the end, which fixes the order of the two
// draws. "Nord" and "hafen" give "Nordhafen".
std::string townName(Random& random) {
  std::string town(random.pick(townStarts));
  town += random.pick(townEnds);
  return town;
}

std::string surname(Random& random) {
  std::string name(random.pick(surnameStarts));
  name += random.pick(surnameEnds);
  return name;
}

/// First and second name of a player or manager: a few with an empty first
/// name, a few so long that the listed name is cut at 30 letters.
std::pair<std::string, std::string> personName(Random& random) {
  std::string first = random.percent(5) ? std::string() : std::string(random.pick(firstNames));
  std::string second = surname(random);
  // The long form adds to names already drawn, so the usual draws come first in either case. A
  // second name such as "Vanderberg-Osterholm van der Kalsson" has 36 letters by itself.
  if (random.percent(3)) {
    first += " ";
    first += random.pick(firstNames);
    second += "-" + surname(random) + " van der " + surname(random);
  }
  return {first, second};
}

/// Names that stay apart in the first 30 letters, whatever their case, so a
/// list selected by name finds the one team meant.
class UniqueNames {
public:
  // Takes the candidate as drawn for eight tries, then adds a running number. The cut at 24
  // letters leaves room for a space and five digits within the 30 that are compared (24 + 1 + 5),
  // so the number still tells names apart. It rises with every further try, so a clash cannot
  // repeat for ever.
  std::string make(Random& random, std::string (*candidate)(Random&)) {
    for (int attempt = 0;; ++attempt) {
      std::string name = candidate(random);
      if (attempt >= 8) name = name.substr(0, 24) + " " + std::to_string(++counter_);
      if (used_.insert(key(name)).second) return name;
    }
  }

private:
  // Only a to z are raised to capitals. Accented bytes lie outside that range and are compared as
  // they are, so names differing only in the case of an accented letter count as different.
  static std::string key(const std::string& name) {
    std::string k = name.substr(0, 30);
    for (char& c : k) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return k;
  }

  // Holds keys, not names. Clubs and national teams share the set, so a club cannot take a
  // nation's name either.
  std::unordered_set<std::string> used_;
  int counter_ = 0;
};

// The prefix and first town are drawn even when the long form then replaces them. An ordinary
// result is "Real " + "Nordhafen" + " City".
std::string clubName(Random& random) {
  std::string name(random.pick(clubPrefixes));
  name += townName(random);
  if (random.percent(4)) {
    name = "Sporting Club " + townName(random) + " do Vale " + townName(random);  // over 30 letters
  } else {
    name += random.pick(clubSuffixes);
  }
  return name;
}

// There are at most 20 * 8 = 160 stems, doubled by "Republic of ". A sample with 65535 teams has
// 8192 nations, so repeats are certain there and the caller has to pass the names through
// UniqueNames.
std::string nationName(Random& random) {
  std::string name(random.pick(townStarts));
  name += random.pick(nationEnds);
  if (random.percent(10)) name = "Republic of " + name;
  return name;
}

// ---------------------------------------------------------------------------
// Record bytes

/// Appends a name part: length byte, a skipped byte that is never 0, the text.
void appendNamePart(std::vector<std::uint8_t>& record, Random& random, std::string_view text) {
  // The length has to fit one byte, so text beyond 255 bytes is dropped. An empty text still takes
  // two bytes, the 0 and the skipped byte.
  const std::size_t length = std::min<std::size_t>(text.size(), 255);
  record.push_back(static_cast<std::uint8_t>(length));
  record.push_back(static_cast<std::uint8_t>(random.between(1, 255)));
  record.insert(record.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

/// Appends the fixed block of @p schema's records in @p release, filler
/// bytes; returns the record position the fields count from.
std::size_t appendFixedBlock(std::vector<std::uint8_t>& record, Random& random, const RecordSchema& schema,
                             Release release) {
  // The block's place depends on the names before it, so they must be appended first. The returned
  // position can lie before the block: with a block at byte 14 and a positionBeforeBlock of 2 it
  // would be 12. The subtraction is unsigned, so the names must have taken at least that many
  // bytes.
  const std::size_t start = record.size();
  record.resize(start + schema.framing.blockLength(release));
  // The whole block is filled before any value is put in, so bytes that no chosen field covers
  // hold random content rather than zeros. Doing this after put would wipe the values out.
  random.fill(std::span(record).subspan(start));
  return start - schema.framing.positionBeforeBlock;
}

/// The values chosen for one record, by field of its schema: one for each
/// element of an array (for the position ratings, one for each rating, in
/// positionRatingSlots order). put writes them where and as the schema says;
/// a field given no value keeps its filler bytes.
class ChosenRecord {
public:
  explicit ChosenRecord(const RecordSchema& schema) : fields_(schema.fields), values_(fields_.size()) {
    // Position ratings are kept here one by one although the file packs them, so their number
    // comes from the rating count and not from the field's own element count.
    for (std::size_t i = 0; i < fields_.size(); ++i)
      values_[i].resize(fields_[i].kind == FieldKind::RatingPairs ? player::positionRatingCount : fields_[i].count);
  }

  /// Forgets every value, for the next record.
  void clear() { std::fill(chosen_.begin(), chosen_.end(), false); }

  /// The value of @p field, a single field of the schema.
  void set(const SchemaField& field, std::int64_t value) { elements(field)[0] = value; }
  /// The same for the field the layout names @p field.
  void set(const Field& field, std::int64_t value) { elementsAt(indexAt(field))[0] = value; }
  /// The values of the elements of @p field, to be filled in.
  std::span<std::int64_t> elements(const SchemaField& field) { return elementsAt(indexOf(field)); }

  /// Writes every chosen field into @p fields, which starts at the record position.
  void put(std::span<std::uint8_t> fields, Release release) const {
    // Goes by schema order, not by the order in which values were set. The release matters only
    // here, where element() turns a field into its place, so the same chosen values can be written
    // in either layout.
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (!chosen_[i]) continue;
      const SchemaField& field = fields_[i];
      // For position ratings, each stored element is worked out by ratingBits from the whole list
      // of ratings. Other kinds store value e as element e.
      for (std::size_t e = 0; e < field.count; ++e) {
        const std::int64_t value =
            field.kind == FieldKind::RatingPairs ? player::ratingBits(values_[i], e) : values_[i][e];
        putField(fields, field.element(release, e), value);
      }
    }
  }

private:
  // Compares addresses, not contents: the argument must be a reference into this schema's own
  // field list. A copy of a field, or one from another schema, ends in the exception.
  std::size_t indexOf(const SchemaField& field) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (&fields_[i] == &field) return i;
    }
    throw std::logic_error("the field " + std::string(field.name) + " is not one of this schema's");
  }

  /// Where the schema field at the offset (in v2.00) of the layout's @p field stands.
  std::size_t indexAt(const Field& field) const {
    // The v2.00 offset serves as the field's identity even when another release is being written;
    // put finds the real place later. If two fields shared an offset, the first would be taken.
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (fields_[i].offset.v200 == field.offset) return i;
    }
    throw std::logic_error("no field at offset " + std::to_string(field.offset));
  }

  // Marks the whole field as chosen, so a caller must fill every element. clear resets only the
  // marks, and an element left out would carry over its value from the record before.
  std::span<std::int64_t> elementsAt(std::size_t i) {
    chosen_[i] = true;
    return values_[i];
  }

  // Must stay the first member, since values_ and chosen_ take their sizes from it while the
  // object is being built. It is a view, so the schema's fields have to outlive this object.
  std::span<const SchemaField> fields_;
  std::vector<std::vector<std::int64_t>> values_;
  std::vector<bool> chosen_ = std::vector<bool>(fields_.size());
};

// Writes the count at the head of a file as two bytes, low byte first: 8000 is 0x1F40 and becomes
// 40 1F. Higher bits would be lost, which is why check limits the counts to 65535.
void writeCount(rt::BufferedWriter& out, std::uint32_t count) {
  const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(count & 0xFF),
                                          static_cast<std::uint8_t>(count >> 8)};
  out.append(bytes);
}

/// A shirt colour code; now and then one of the codes the editor steps over.
int shirtColor(Random& random) {
  const ValueRange skipped = team::steppedOverColorCodes;
  if (random.percent(3)) return static_cast<int>(random.between(skipped.min, skipped.max));
  const auto skippedCount = static_cast<int>(skipped.max - skipped.min + 1);
  // Draws from a range shortened by the skipped codes, then moves results past the gap, so every
  // remaining code is equally likely. If the codes were 0 to 9 with 4 and 5 skipped, the draw
  // would be 0 to 7: 3 stays 3, 4 becomes 6 and 7 becomes 9. This relies on the skipped codes
  // lying inside the full range.
  const int code = static_cast<int>(random.between(team::firstColorCode, team::lastColorCode - skippedCount));
  return code < skipped.min ? code : code + skippedCount;
}

// ---------------------------------------------------------------------------
// Who belongs where: planned first, written afterwards

struct Plan {
  // Squads and teamManager are indexed by team number, the player lists by player number and the
  // manager lists by manager number. Links are kept at both ends, so a change to one end needs the
  // matching change at the other.
  std::vector<std::uint16_t> nations;  ///< team numbers of national teams
  std::vector<std::uint16_t> clubs;    ///< team numbers of clubs
  std::vector<std::uint16_t> playerNationality, playerClub;
  std::vector<std::vector<std::uint16_t>> squads;  ///< per team, in squad order
  std::vector<std::uint16_t> teamManager;
  std::vector<std::uint16_t> managerClub, managerNationalTeam;
};

// A Fisher-Yates shuffle written out here because std::shuffle may order items differently from
// one standard library to the next. Lists of no or one item use up no numbers.
template <typename T>
void shuffle(std::vector<T>& items, Random& random) {
  for (std::size_t i = items.size(); i > 1; --i) {
    std::swap(items[i - 1], items[static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(i) - 1))]);
  }
}

Plan makePlan(const SampleOptions& options, Random& random) {
  Plan plan;
  // Puts every team number in exactly one of the two lists. The default 600 teams give 75 nations
  // and 525 clubs.
  for (std::uint32_t k = 0; k < options.teams; ++k) {
    (isNationalTeam(k) ? plan.nations : plan.clubs).push_back(static_cast<std::uint16_t>(k));
  }
  plan.squads.resize(options.teams);

  // Players: a nationality each; clubs dealt round the clubs in shuffled order.
  std::vector<std::uint16_t> order(options.players);
  for (std::uint32_t p = 0; p < options.players; ++p) order[p] = static_cast<std::uint16_t>(p);
  shuffle(order, random);
  plan.playerNationality.resize(options.players);
  plan.playerClub.assign(options.players, noLink);
  for (std::uint32_t p = 0; p < options.players; ++p) {
    // Needs at least one nation, which check guarantees whenever there are players, as team 0 is a
    // national team.
    plan.playerNationality[p] = plan.nations[static_cast<std::size_t>(random.between(0, plan.nations.size() - 1))];
  }
  // With 525 clubs of 33 places there is room for 17325 players. With no clubs this is 0, so the
  // loop below is not entered and its remainder by the number of clubs is never taken.
  const std::size_t clubPlaces = plan.clubs.size() * team::squadCapacity;
  for (std::size_t i = 0; i < order.size() && i < clubPlaces; ++i) {
    // Dealing in turn keeps squads within one player of each other: 8000 players over 525 clubs
    // give 125 clubs 16 players and the rest 15. It also keeps a squad from passing its capacity,
    // because the loop ends at clubPlaces.
    const std::uint16_t club = plan.clubs[i % plan.clubs.size()];
    plan.playerClub[order[i]] = club;
    plan.squads[club].push_back(order[i]);
  }
  for (std::uint32_t p = 0; p < options.players; ++p) {
    auto& national = plan.squads[plan.playerNationality[p]];
    // The first 22 of a nation by player number get in. Later ones keep the nationality without
    // being listed. This is separate from the club squad, so a player can stand in both.
    if (national.size() < nationalSquadSize) national.push_back(static_cast<std::uint16_t>(p));
  }

  // Managers: most lead a club, some a national team as well or instead.
  std::vector<std::uint16_t> freeClubs = plan.clubs, freeNations = plan.nations;
  shuffle(freeClubs, random);
  shuffle(freeNations, random);
  plan.teamManager.assign(options.teams, noLink);
  plan.managerClub.assign(options.managers, noLink);
  plan.managerNationalTeam.assign(options.managers, noLink);
  // These walk through the shuffled lists and only move forward, so a team gets at most one
  // manager and teamManager is not overwritten.
  std::size_t nextClub = 0, nextNation = 0;
  for (std::uint32_t m = 0; m < options.managers; ++m) {
    const auto manager = static_cast<std::uint16_t>(m);
    if (nextClub < freeClubs.size() && random.percent(85)) {
      plan.managerClub[m] = freeClubs[nextClub++];
      plan.teamManager[plan.managerClub[m]] = manager;
    }
    // A manager left without a club takes a national team while one is free; a manager with a club
    // gets one in about 10 of 100 cases. Once both lists are used up, the remaining managers have
    // neither.
    if (nextNation < freeNations.size() && (plan.managerClub[m] == noLink || random.percent(10))) {
      plan.managerNationalTeam[m] = freeNations[nextNation++];
      plan.teamManager[plan.managerNationalTeam[m]] = manager;
    }
  }
  return plan;
}

// ---------------------------------------------------------------------------
// The four files

void writePlayers(const std::string& path, const Plan& plan, Random& random) {
  rt::BufferedWriter out(path);
  writeCount(out, static_cast<std::uint32_t>(plan.playerClub.size()));
  std::vector<std::uint8_t> record;
  ChosenRecord chosen(player::schema);
  for (std::size_t p = 0; p < plan.playerClub.size(); ++p) {
    record.clear();
    chosen.clear();
    const auto [first, second] = personName(random);
    appendNamePart(record, random, first);
    appendNamePart(record, random, second);
    // The block and the later put must be given the same release, or values would land in the
    // wrong places. Players use the v2.00 layout whichever release the options name.
    const std::size_t at = appendFixedBlock(record, random, player::schema, Release::v200);
    using namespace player;

    // Players in their national squad have played for their country.
    const auto& nationalSquad = plan.squads[plan.playerNationality[p]];
    const bool capped = std::find(nationalSquad.begin(), nationalSquad.end(), p) != nationalSquad.end();
    const std::int64_t capCount = capped ? random.between(1, 90) : random.between(0, 3);
    chosen.set(nationality, plan.playerNationality[p]);
    chosen.set(caps, capCount);
    chosen.set(capsFixByte, random.percent(30) ? 0 : 1);
    // Whole division keeps goals well below caps: 90 caps allow up to 22 goals, 3 caps allow none.
    chosen.set(goals, random.between(0, capCount / 4));
    chosen.set(club, plan.playerClub[p]);
    // Days stop at 28 here and in the other dates, so any month drawn with them makes a real date.
    chosen.set(birthDay, random.between(1, 28));
    chosen.set(birthMonth, random.between(1, 12));
    chosen.set(birthYear, random.between(1960, 1980));
    for (std::int64_t& rating : chosen.elements(fieldNamed(schemaFields, "positionRatings")))
      rating = random.percent(60) ? 0 : random.between(1, 2);

    const std::int64_t current = random.between(20, 180);
    chosen.set(currentSkill, current);
    // The lower bound is the current skill, so the potential is never below it: a current skill of
    // 180 leaves 180 to 200.
    chosen.set(potentialSkill, random.between(current, 200));
    chosen.set(wages, random.percent(90) ? random.between(50, 20000) : random.between(1, 65000));
    chosen.set(contractDay, random.between(1, 28));
    chosen.set(contractMonth, random.between(1, 12));
    chosen.set(contractYear, random.between(1996, 2001));
    for (const Field& flag : contractFlags) chosen.set(flag, random.percent(25) ? 1 : 0);
    chosen.set(transferStatus, random.percent(80) ? 0 : random.between(1, 5));
    chosen.set(condition, random.between(60, 100));
    // One draw decides for both fields, so an injury and its length are either both 0 or both
    // above 0. The ban and its date below are tied together in the same way.
    const bool injured = random.percent(8);
    chosen.set(injury, injured ? random.between(1, 75) : 0);
    chosen.set(periodOut, injured ? random.between(1, 30) : 0);
    const bool banned = random.percent(5);
    chosen.set(domesticBans, banned ? random.between(1, 3) : 0);
    chosen.set(suspensionDay, banned ? random.between(1, 28) : 0);
    chosen.set(suspensionMonth, banned ? random.between(1, 12) : 0);
    chosen.set(suspensionYear, banned ? random.between(96, 97) : 0);
    chosen.set(europeanBans, random.percent(3) ? random.between(1, 2) : 0);
    chosen.set(internationalBans, random.percent(2) ? 1 : 0);
    for (std::int64_t& skill : chosen.elements(skillsSchemaField)) skill = random.between(1, 100);
    chosen.put(std::span(record).subspan(at), Release::v200);
    out.append(record);
  }
  out.close();
}

void writeTeams(const std::string& path, const Plan& plan, Release release, Random& random) {
  rt::BufferedWriter out(path);
  writeCount(out, static_cast<std::uint32_t>(plan.squads.size()));
  UniqueNames names;
  std::vector<std::uint8_t> record;
  ChosenRecord chosen(team::schema);
  for (std::size_t k = 0; k < plan.squads.size(); ++k) {
    record.clear();
    chosen.clear();
    const bool national = isNationalTeam(static_cast<std::uint32_t>(k));
    const std::string name = names.make(random, national ? nationName : clubName);
    appendNamePart(record, random, name);
    // The second name part is the start of the first, such as "Rea" for "Real Monville". It is not
    // checked for repeats.
    appendNamePart(record, random, name.substr(0, 3));
    appendNamePart(record, random, random.pick(nicknames));
    appendNamePart(record, random, random.percent(30) ? std::string() : townName(random));
    const std::size_t p = appendFixedBlock(record, random, team::schema, release);
    using namespace team;

    // About a tenth of the national teams get a flag from 2 to 255, so a reader has to test for
    // not 0 rather than for 1.
    chosen.set(nationalTeamFlag, national ? (random.percent(90) ? 1 : random.between(2, 255)) : 0);
    chosen.set(managerSchemaField, plan.teamManager[k]);
    for (const Field& colour : shirtColorFields) chosen.set(colour, shirtColor(random));
    chosen.set(popularity, random.between(1, 20));
    chosen.set(flexibility, random.between(1, 20));
    chosen.set(formation, random.between(0, FormationList.size() - 1));
    chosen.set(style, random.between(0, StyleList.size() - 1));
    const std::int64_t capacity = random.between(3000, 120000);
    chosen.set(stadiumCapacity, capacity);
    // Bounded by the capacity drawn just before, so there are never more seats than places.
    chosen.set(seaters, random.between(0, capacity));
    chosen.set(supporters, random.between(10, 200));
    chosen.set(startingBalance, random.between(-2000000, 40000000));

    const auto& squad = plan.squads[k];
    const std::span entries = chosen.elements(squadSchemaField);
    // Every squad place gets a value, with noLink after the last player. makePlan keeps squads
    // within the capacity, so none is cut short and the count stored next matches the places
    // filled.
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = i < squad.size() ? squad[i] : noLink;
    chosen.set(squadCountSchemaField, static_cast<std::int64_t>(squad.size()));

    // The season's amounts in file order: incomes up to 12 million, costs up
    // to 15 million, stored as positive amounts (the team editor shows them
    // negated).
    for (const SchemaField& field : schemaFields) {
      // The starting balance is a money field too, but it was set above and may be negative.
      // Without this test the loop would replace it with an amount of 0 or more.
      if (field.kind != FieldKind::Money || field.offset.v200 == startingBalance.offset) continue;
      chosen.set(field, random.between(0, field.transform == Transform::Negated ? 15000000 : 12000000));
    }
    chosen.put(std::span(record).subspan(p), release);
    out.append(record);
  }
  out.close();
}

void writeManagers(const std::string& path, const Plan& plan, Release release, Random& random) {
  rt::BufferedWriter out(path);
  writeCount(out, static_cast<std::uint32_t>(plan.managerClub.size()));
  std::vector<std::uint8_t> record;
  ChosenRecord chosen(manager::schema);
  for (std::size_t m = 0; m < plan.managerClub.size(); ++m) {
    record.clear();
    chosen.clear();
    const auto [first, second] = personName(random);
    appendNamePart(record, random, first);
    appendNamePart(record, random, second);
    const std::size_t at = appendFixedBlock(record, random, manager::schema, release);
    using namespace manager;

    // Drawn apart from the national team the manager leads, so the two may differ. The list has an
    // entry because check asks for two teams as soon as there are managers.
    chosen.set(nationality, plan.nations[static_cast<std::size_t>(random.between(0, plan.nations.size() - 1))]);
    chosen.set(club, plan.managerClub[m]);
    chosen.set(nationalTeam, plan.managerNationalTeam[m]);
    chosen.set(yearsAsManager, random.between(0, 30));
    chosen.set(reputation, random.between(1, 255));
    chosen.set(formation, random.between(0, team::FormationList.size() - 1));
    chosen.set(style, random.between(0, team::StyleList.size() - 1));
    chosen.put(std::span(record).subspan(at), release);
    out.append(record);
  }
  out.close();
}

void writeGeneral(const std::string& path, Random& random) {
  // This file has no count and no names, so the record position is byte 0 and put gets the whole
  // array. The three date fields have to lie within these 64 bytes.
  std::array<std::uint8_t, 64> bytes{};
  random.fill(bytes);
  ChosenRecord chosen(general::schema);
  chosen.set(general::day, sampleDay);
  chosen.set(general::month, sampleMonth);
  chosen.set(general::year, sampleYear);
  chosen.put(bytes, Release::v200);
  rt::BufferedWriter out(path);
  out.append(bytes);
  out.close();
}

// Runs before any file is opened, so rejected options leave the slot untouched. Two teams are
// enough because team 0 is a national team and team 1 a club. Without players and managers, 0 or 1
// team is accepted.
void check(const SampleOptions& options) {
  if (options.slot < 1 || options.slot > 9) throw std::invalid_argument("the slot must be 1 to 9");
  for (const std::uint32_t count : {options.players, options.teams, options.managers}) {
    if (count > 0xFFFF) throw std::invalid_argument("a record count must be at most 65535");
  }
  if ((options.players > 0 || options.managers > 0) && options.teams < 2) {
    throw std::invalid_argument("players and managers need at least 2 teams (a national team and a club)");
  }
}

}  // namespace

void writeSampleSavegame(const std::string& directory, const SampleOptions& options) {
  check(options);
  const SavegameFiles files = savegameFiles(directory, options.slot);
  // Shared by reference with the plan and all four writers, so the order of the calls below is
  // part of what a seed stands for. If a writer throws, nothing here removes the files written
  // before it.
  Random random(options.seed);
  const Plan plan = makePlan(options, random);
  writePlayers(files.playerDataPath, plan, random);
  writeTeams(files.teamDataPath, plan, options.release, random);
  writeManagers(files.managerDataPath, plan, options.release, random);
  writeGeneral(files.generalDataPath, random);
}

}  // namespace fb::sample
