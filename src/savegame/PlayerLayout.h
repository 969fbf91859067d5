#pragma once
/// @file
/// The player record of "pldata<N>.svg": two name parts, then a fixed block.
/// The same in every release.

#include "savegame/RecordField.h"

#include <cstdint>

namespace fb::player {

/// The fixed block after the two names.
inline constexpr std::uint32_t blockLength = 337;

}  // namespace fb::player
