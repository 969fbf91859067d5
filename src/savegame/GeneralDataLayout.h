#pragma once
/// @file
/// The general data file "gndata<N>.svg": the game's date in bytes 3..5.
/// Nothing else of the file is read or written. Offsets count from the start
/// of the file (record position 0).

#include "savegame/RecordField.h"

#include <array>

namespace fb::general {

inline constexpr Field day{"day", 3, Encoding::U8};
inline constexpr Field month{"month", 4, Encoding::U8};
inline constexpr Field year{"year", 5, Encoding::Year1900};  ///< the byte holds year − 1900

inline constexpr std::array<Field, 3> fields{day, month, year};

}  // namespace fb::general
