#pragma once
/// @file
/// A team's squad in "tmdata<N>.svg": `squadCount` player numbers (u16, low
/// byte first) in squad order, read and written in place from the team's
/// record position P. The squad moves 10 bytes further in "v2.00".

#include "runtime/ByteFile.h"
#include "savegame/Release.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fb {

/// The number of squad entries of the team at @p recordPosition.
/// Throws rt::IoError.
std::uint8_t readSquadCount(rt::ByteFile& file, std::uint32_t recordPosition, Release release);

/// Squad entry @p i (from 0): a player number. The entry is read whether or
/// not @p i is below the squad count. Throws rt::IoError.
std::uint16_t readSquadEntry(rt::ByteFile& file, std::uint32_t recordPosition, Release release, std::size_t i);

/// The team's squad: the count, then that many entries, in squad order.
/// Throws rt::IoError.
std::vector<std::uint16_t> readSquad(rt::ByteFile& file, std::uint32_t recordPosition, Release release);

/// Opens @p teamDataPath for reading, reads the squad, closes the file.
std::vector<std::uint16_t> readSquad(const std::string& teamDataPath, std::uint32_t recordPosition, Release release);

/// Writes @p playerNumber into squad entry @p i, low byte first; nothing else
/// changes (not the count either). Throws rt::IoError.
void writeSquadEntry(rt::ByteFile& file, std::uint32_t recordPosition, Release release, std::size_t i,
                     std::uint16_t playerNumber);

}  // namespace fb
