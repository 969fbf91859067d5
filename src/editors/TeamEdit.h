#pragma once
/// @file
/// Load and Save of the team editor: which fields of a team record it shows,
/// in which order they are read and written, how they are shown, and the two
/// small rules of the window (the season's profit and the colour stepping).
/// Standard library only; the window moves these values to and from its
/// controls, and the command-line tool can use them as they are.

#include "savegame/Release.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace fb {

/// What the editor shows of one team.
struct TeamEditValues {
  /// homeColor1, homeColor2, awayColor1, awayColor2: the stored byte − 127
  /// (−127..128). Saved as (code + 127) mod 256, so a code without a table
  /// entry goes back as the byte it came from.
  std::array<int, 4> colorCodes{};
  int popularity = 0;
  int flexibility = 0;
  /// The stored position in FormationList / StyleList. Empty means "no entry
  /// chosen": Save then leaves the byte as it is.
  std::optional<std::uint8_t> formation;
  std::optional<std::uint8_t> style;
  int stadium = 0;
  int seaters = 0;
  int supporters = 0;
  std::int32_t startingBalance = 0;
  /// Season tickets, gate receipts, TV / prizes, player sales, other income.
  std::array<std::int32_t, 5> income{};
  /// Player wages, bonuses, purchases, other costs, as shown: the stored
  /// amounts negated (32-bit, so the most negative amount stays itself).
  std::array<std::int32_t, 4> expenditure{};

  bool operator==(const TeamEditValues&) const = default;
};

/// Opens @p teamDataPath once and reads the team at record position
/// @p recordPosition in the editor's order (colours, popularity, flexibility,
/// formation, style, stadium, seaters, supporters, starting balance, incomes
/// with P + 417 read and dropped, expenditures). The fields sit at the same
/// offsets in every release. Throws rt::IoError.
TeamEditValues loadTeam(const std::string& teamDataPath, std::uint32_t recordPosition, Release release);

/// Opens @p teamDataPath once and writes @p values in the same order, each
/// value cut to its field (u8 to the low byte, u24 to three bytes); P + 417 and
/// every byte between the fields stay as they are, and so do formation and
/// style when they are empty. Throws rt::IoError; a failure part-way leaves
/// the fields written so far written.
void saveTeam(const std::string& teamDataPath, std::uint32_t recordPosition, Release release,
              const TeamEditValues& values);

/// The two read-only boxes of the money page.
struct TeamFinances {
  std::int32_t profit;   ///< the five incomes plus the four shown expenditures
  std::int32_t balance;  ///< profit plus the starting balance
};

/// Sums in 32 bits with wrap-around, as the game's own amounts do.
TeamFinances calculateFinances(const TeamEditValues& values);

enum class MouseButton { Left, Right, Middle };

/// The colour code a swatch steps to when @p button is pressed on it: left
/// up, right down, middle only mends; past 45 comes 1, below 1 comes 45, and
/// codes 3 to 5 (black, like 1) are stepped over: from 1, 2 and 6..45 they are
/// never reached. Only the low 8 bits of @p colorCode count.
int nextColorCode(MouseButton button, int colorCode);

}  // namespace fb
