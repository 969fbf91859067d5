#pragma once
/// @file
/// The team record of "tmdata<N>.svg": four name parts, then a fixed block
/// whose length depends on the release. Every field is addressed from the
/// record position P, the byte just before the fixed block.

#include "savegame/RecordField.h"
#include "savegame/Release.h"

#include <cstdint>

namespace fb::team {

/// Length of the fixed block: 1052 in "v2.00", 1042 in "v1.56", 807 in "Italian".
constexpr std::uint32_t teamBlockLength(Release release) {
  switch (release) {
    case Release::v156: return 1042;
    case Release::v200: return 1052;
    case Release::Italian: return 807;
  }
  return 0;
}

/// How far the squad and its count move in "v2.00".
constexpr std::uint32_t squadShift(Release release) { return release == Release::v200 ? 10 : 0; }

/// Where the team's manager number sits, from P.
constexpr std::uint16_t teamManagerOffset(Release release) { return release == Release::Italian ? 24 : 26; }

/// The national-team flag, from P; copied into the team index.
inline constexpr std::uint16_t nationalTeamFlagOffset = 21;

}  // namespace fb::team
