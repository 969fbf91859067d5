#pragma once
/// @file
/// The manager record of "mgdata<N>.svg": two name parts, then a fixed block
/// of 39 bytes (38 in "Italian"). Field offsets count from the record position,
/// the first byte of the fixed block, and are the same in every release.

#include "savegame/RecordField.h"
#include "savegame/Release.h"

#include <array>
#include <cstdint>

namespace fb::manager {

constexpr std::uint32_t blockLength(Release release) { return release == Release::Italian ? 38 : 39; }

inline constexpr Field nationality{"nationality", 8, Encoding::U16};    ///< team number, no link back
inline constexpr Field club{"club", 12, Encoding::U16};                 ///< team number; 0xFFFF none
inline constexpr Field nationalTeam{"nationalTeam", 14, Encoding::U16}; ///< team number; 0xFFFF none
inline constexpr Field yearsAsManager{"yearsAsManager", 22, Encoding::U8};
inline constexpr Field reputation{"reputation", 26, Encoding::U8};
inline constexpr Field formation{"formation", 29, Encoding::U8};  ///< position in team::FormationList
inline constexpr Field style{"style", 30, Encoding::U8};          ///< position in team::StyleList

inline constexpr std::array<Field, 7> fields{nationality, club,      nationalTeam, yearsAsManager,
                                             reputation,  formation, style};

static_assert(fieldsInOrder(fields, blockLength(Release::Italian)), "manager fields must be in file order");

}  // namespace fb::manager
