#pragma once
// A small savegame for the manager editor: a team file and a manager file with
// patterned fixed blocks (so a write at a wrong offset shows), and their two
// index files written by hand from the positions the fixture knows.

#include "editors/ManagerLinks.h"
#include "savegame/ManagerLayout.h"
#include "savegame/TeamLayout.h"
#include "support/ByteBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fb::test {

struct TeamSpec {
  std::string name;
  std::uint16_t manager = team::none;
  std::uint8_t nationFlag = 0;
};

struct ManagerSpec {
  std::string firstName;
  std::string secondName;
  std::uint16_t nationality = 0;
  std::uint16_t club = team::none;
  std::uint16_t nationalTeam = team::none;
  std::uint8_t yearsAsManager = 0;
  std::uint8_t reputation = 1;
  std::uint8_t formation = 0;
  std::uint8_t style = 0;
};

/// Puts a 16-bit value into a byte image, low byte first.
inline void put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes.at(at) = static_cast<std::uint8_t>(value & 0xFF);
  bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

/// One index name field: length byte, then 30 bytes.
inline void appendIndexName(ByteBuilder& out, const std::string& name) {
  const std::string cut = name.substr(0, 30);
  out.u8(static_cast<std::uint8_t>(cut.size()));
  for (const char c : cut) out.u8(static_cast<std::uint8_t>(c));
  out.fill(30 - cut.size(), 0);
}

class ManagerSavegame {
public:
  ManagerSavegame(const TempDir& dir, Release release, const std::vector<TeamSpec>& teams,
                  const std::vector<ManagerSpec>& managers) {
    files.managerDataPath = dir.file("mgdata1.svg");
    files.managerIndexPath = dir.file("mgdata.idx");
    files.teamDataPath = dir.file("tmdata1.svg");
    files.teamIndexPath = dir.file("tmdata.idx");
    files.release = release;
    writeTeams(teams);
    writeManagers(managers);
  }

  ManagerFiles files;
  std::vector<std::uint32_t> teamPositions;
  std::vector<std::uint32_t> managerPositions;
  Bytes teamData;     ///< the team file as written
  Bytes managerData;  ///< the manager file as written

  /// Expected-image helpers: set a field in a copy of a file's bytes.
  void setManagerField(Bytes& image, std::size_t manager, const Field& field, std::uint16_t value) const {
    if (field.width() == 2) {
      put16(image, managerPositions.at(manager) + field.offset, value);
    } else {
      image.at(managerPositions.at(manager) + field.offset) = static_cast<std::uint8_t>(value);
    }
  }
  void setTeamManager(Bytes& image, std::size_t teamNumber, std::uint16_t value) const {
    put16(image, teamPositions.at(teamNumber) + team::teamManagerOffset(files.release), value);
  }

private:
  void writeTeams(const std::vector<TeamSpec>& teams) {
    const auto block = team::teamBlockLength(files.release);
    ByteBuilder data;
    ByteBuilder index;
    data.u16(static_cast<std::uint16_t>(teams.size()));
    for (std::size_t t = 0; t < teams.size(); ++t) {
      const auto start = static_cast<std::uint32_t>(data.size());
      // Every second team has an empty fourth name part: P is then its skipped byte.
      data.name(teams[t].name).name("Long name " + teams[t].name).name("").name(t % 2 ? "" : "TM");
      const auto p = static_cast<std::uint32_t>(data.size() - 1);
      teamPositions.push_back(p);
      data.pattern(block, static_cast<std::uint8_t>(3 + t));
      appendIndexName(index, teams[t].name);
      index.i32(static_cast<std::int32_t>(start)).i32(static_cast<std::int32_t>(p)).u8(teams[t].nationFlag);
    }
    teamData = data.bytes();
    for (std::size_t t = 0; t < teams.size(); ++t) {
      teamData.at(teamPositions[t] + team::nationalTeamFlagOffset) = teams[t].nationFlag;
      setTeamManager(teamData, t, teams[t].manager);
    }
    writeFile(files.teamDataPath, teamData);
    writeFile(files.teamIndexPath, index.bytes());
  }

  void writeManagers(const std::vector<ManagerSpec>& managers) {
    ByteBuilder data;
    ByteBuilder index;
    data.u16(static_cast<std::uint16_t>(managers.size()));
    for (std::size_t m = 0; m < managers.size(); ++m) {
      data.name(managers[m].firstName).name(managers[m].secondName);
      const auto p = static_cast<std::uint32_t>(data.size());
      managerPositions.push_back(p);
      data.pattern(manager::blockLength(files.release), static_cast<std::uint8_t>(101 + m));
      appendIndexName(index, managers[m].firstName + " " + managers[m].secondName);
      index.i32(static_cast<std::int32_t>(p));
    }
    managerData = data.bytes();
    for (std::size_t m = 0; m < managers.size(); ++m) {
      const ManagerSpec& s = managers[m];
      setManagerField(managerData, m, manager::nationality, s.nationality);
      setManagerField(managerData, m, manager::club, s.club);
      setManagerField(managerData, m, manager::nationalTeam, s.nationalTeam);
      setManagerField(managerData, m, manager::yearsAsManager, s.yearsAsManager);
      setManagerField(managerData, m, manager::reputation, s.reputation);
      setManagerField(managerData, m, manager::formation, s.formation);
      setManagerField(managerData, m, manager::style, s.style);
    }
    writeFile(files.managerDataPath, managerData);
    writeFile(files.managerIndexPath, index.bytes());
  }
};

}  // namespace fb::test
