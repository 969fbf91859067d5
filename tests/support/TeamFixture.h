#pragma once
// A small "tmdata<N>.svg" for tests: a count, then teams whose fixed blocks
// hold a recognisable pattern, so a write to any unnamed byte shows up.

#include "savegame/RecordField.h"
#include "savegame/Release.h"
#include "savegame/TeamLayout.h"
#include "support/ByteBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fb::test {

struct TeamFile {
  Bytes bytes;
  std::vector<std::uint32_t> positions;  ///< record position P of each team

  /// Puts @p value's bytes, least significant first, at P + field offset,
  /// encoded as the field says (colours as code + 127).
  void set(std::size_t team, const Field& field, std::int64_t value) {
    put(positions.at(team) + field.offset, field.width(), field.encoding == Encoding::ColorCode ? value + 127 : value);
  }
  void put(std::size_t at, std::size_t width, std::int64_t value) {
    const auto raw = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < width; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(raw >> (8 * i));
  }
};

/// @p teams teams; team 1 (if there) has four empty name parts, so its P is a
/// skipped byte.
inline TeamFile buildTeamFile(Release release, std::size_t teams) {
  ByteBuilder b;
  b.u16(static_cast<std::uint16_t>(teams));
  TeamFile out;
  for (std::size_t t = 0; t < teams; ++t) {
    if (t == 1) {
      b.name("").name("").name("").name("");
    } else {
      b.name("Team " + std::to_string(t)).name("T").name("").name("ab");
    }
    out.positions.push_back(static_cast<std::uint32_t>(b.size() - 1));
    b.pattern(team::teamBlockLength(release), static_cast<std::uint8_t>(3 + t));
  }
  out.bytes = b.bytes();
  return out;
}

/// One team per name, in file order; the teams at odd places have an empty
/// fourth name part.
inline TeamFile buildTeamFile(Release release, const std::vector<std::string>& names) {
  ByteBuilder b;
  b.u16(static_cast<std::uint16_t>(names.size()));
  TeamFile out;
  for (std::size_t t = 0; t < names.size(); ++t) {
    b.name(names[t]).name("Nick").name("").name(t % 2 ? "" : "Ground");
    out.positions.push_back(static_cast<std::uint32_t>(b.size() - 1));
    b.pattern(team::teamBlockLength(release), static_cast<std::uint8_t>(5 + t));
  }
  out.bytes = b.bytes();
  return out;
}

}  // namespace fb::test
