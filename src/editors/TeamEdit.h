#pragma once
/// @file
/// Load and Save of the team editor: which fields of a team record it shows,
/// in which order they are read and written, how they are shown, and the two
/// small rules of the window (the season's profit and the colour stepping).
/// Standard library only; the window moves these values to and from its
/// controls, and the command-line tool can use them as they are.

#include "savegame/Release.h"
#include "savegame/TeamLayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace fb {

/// What the editor shows of one team: every field of the team schema that
/// scripts may set too, by the field, as the editor shows it: a shirt colour
/// as its code (the stored byte − 127, −127..128; saved as (code + 127) mod
/// 256, so a code without a table entry goes back as the byte it came from),
/// formation and style as positions in FormationList / StyleList, and the
/// expenditures negated (32-bit, so the most negative amount stays itself).
struct TeamEditValues {
  /// The value of @p field, one of the fields the editor shows. After a load
  /// always set; for a save, empty leaves the field as it is (no formation or
  /// style chosen).
  std::optional<std::int64_t>& operator[](const Field& field) { return values_[indexOf(field)]; }
  const std::optional<std::int64_t>& operator[](const Field& field) const { return values_[indexOf(field)]; }

  bool operator==(const TeamEditValues&) const = default;

private:
  static std::size_t indexOf(const Field& field);
  std::array<std::optional<std::int64_t>, team::schemaFields.size()> values_{};
};

/// Opens @p teamDataPath once and reads the team at record position
/// @p recordPosition in file order (colours, popularity, flexibility,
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
