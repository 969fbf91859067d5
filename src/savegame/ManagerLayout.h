#pragma once
/// @file
/// The manager record of "mgdata<N>.svg": two name parts, then a fixed block
/// of 39 bytes (38 in "Italian"). Field offsets are the same in every release.

#include "savegame/RecordField.h"
#include "savegame/Release.h"

#include <cstdint>

namespace fb::manager {

constexpr std::uint32_t blockLength(Release release) { return release == Release::Italian ? 38 : 39; }

}  // namespace fb::manager
