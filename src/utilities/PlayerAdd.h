#pragma once
/// @file
/// Player add: a new player appended to the player data file, a copy of the
/// first player with a fixed set of fields replaced, under a typed name.

#include "savegame/PlayerLayout.h"

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fb {

/// The files Player add reads and writes.
struct PlayerAddFiles {
  std::string generalDataPath;  ///< read: the game's date
  std::string playerIndexPath;  ///< read: record 0, the template's position
  std::string playerDataPath;   ///< read and appended to
};

/// A request Player add turns down before anything is written; what() is the
/// message for the user.
class PlayerAddRefused : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// The game's date, as the general data file holds it.
struct GameDate {
  int day;
  int month;
  int year;  ///< full year (the byte holds year − 1900)
};

/// The added player's team numbers, the same in every savegame and release.
inline constexpr std::uint16_t addedPlayerNationality = player::addedPlayerNationality;
inline constexpr std::uint16_t addedPlayerClub = player::addedPlayerClub;
/// An added player is born this many years before the game's date.
inline constexpr int addedPlayerAge = 16;

using PlayerBlock = std::array<std::uint8_t, player::blockLength>;

/// The fixed block of an added player: @p templateBlock with every field the
/// player schema gives a value for Player add (SchemaField::added: his teams,
/// caps, contract, transfer status…) and the date of birth (the game's day
/// and month, its year less 16, cut to the year byte) replaced; every other
/// byte as in the template.
PlayerBlock addedPlayerBlock(std::span<const std::uint8_t, player::blockLength> templateBlock, const GameDate& date);

/// Encodes a typed name (UTF-8) as the game's Windows-1252 bytes, cut to the
/// 255 characters a name part holds. Throws PlayerAddRefused, naming
/// @p whichName ("first name") and the character, when one has no byte.
std::string gameNameBytes(std::string_view utf8, std::string_view whichName);

/// Appends a new player named @p firstName and @p secondName (UTF-8, as
/// typed) to the player data file and raises its record count by one.
/// Returns the new player's number (the old count).
///
/// The template, player 0, is found through the index and checked against
/// the data file (WriteRefused when the index no longer describes it).
/// Refuses (PlayerAddRefused, nothing written) a name with a character that
/// Windows-1252 cannot hold and a file that already holds 65,535 players.
/// Throws rt::IoError when a file cannot be read or written; whatever step
/// fails, the player data file is left exactly as it was: the record is
/// appended first, the count raised second, and a failure of either puts the
/// count back and cuts the file to its old length. The index files are not
/// touched.
std::uint16_t addPlayer(const PlayerAddFiles& files, std::string_view firstName, std::string_view secondName);

}  // namespace fb
