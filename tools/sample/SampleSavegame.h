#pragma once
/// @file
/// Writes consistent, fictional savegame slots for tests, benchmarks and trying
/// the program.
///
/// What a slot holds, so tests can rely on it:
/// - Team k is a national team (its flag at P + 21 not 0) exactly when
///   isNationalTeam(k); every other team is a club. With more than 568 teams,
///   team 568 is a national team and team 230 a club, the two teams an added
///   player points at.
/// - Every player's nationality is a national team; every player's club is a
///   club whose squad lists him (when the clubs' 33 places run out, the rest
///   have club 0xFFFF). National teams list up to 22 players of their nation.
/// - A manager's club and national team name teams whose manager field names
///   that manager back, and the reverse; 0xFFFF where there is none.
/// - Every field an editor shows holds a value inside the editor's range, so
///   loading and saving a record changes no byte.
/// - The byte after each name length is never 0; some first names are empty,
///   some names are longer than 30 letters, some have Windows-1252 accented
///   letters; team names are unique in their first 30 letters.
/// The same options give the same bytes.

#include "savegame/Release.h"

#include <cstdint>
#include <string>

namespace fb::sample {

struct SampleOptions {
  Release release = Release::v200;
  int slot = 1;  ///< 1..9
  std::uint32_t seed = 1;
  std::uint32_t players = 8000;  ///< 0..65535
  std::uint32_t teams = 600;     ///< 0..65535; more than 568 for Player add
  std::uint32_t managers = 600;  ///< 0..65535
};

/// True for the team numbers that are national teams in a sample.
constexpr bool isNationalTeam(std::uint32_t teamNumber) { return teamNumber % 8 == 0; }

/// The game's date in "gndata<N>.svg": 1 July 1996.
inline constexpr int sampleDay = 1, sampleMonth = 7, sampleYear = 1996;

/// Writes "pldata<N>.svg", "tmdata<N>.svg", "mgdata<N>.svg" and "gndata<N>.svg"
/// of slot options.slot into @p directory, which must exist.
/// Throws std::invalid_argument for counts above 65535, players without at
/// least one club and one national team, or a slot outside 1..9; rt::IoError
/// when a file cannot be written.
void writeSampleSavegame(const std::string& directory, const SampleOptions& options);

}  // namespace fb::sample
