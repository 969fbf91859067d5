#include "savegame/ReleaseDetect.h"

#include "runtime/ByteFile.h"
#include "runtime/IoError.h"
#include "savegame/ManagerLayout.h"
#include "savegame/RecordWalk.h"
#include "savegame/TeamLayout.h"

#include <optional>
#include <utility>

namespace fb {

namespace {

/// An I/O error the system reported (EIO, …): told as such, not taken as a
/// file that fits no release.
bool isFailureOfTheSystem(const rt::IoError& error) { return error.code() >= rt::io_code::systemErrorBase; }

/// True when @p count records of @p nameParts name parts and a block of
/// @p blockLength bytes each end exactly at the end of @p file.
bool walksToEnd(rt::ByteFile& file, int nameParts, std::uint32_t blockLength) {
  try {
    const std::uint16_t count = readRecordCount(file);
    const std::uint64_t length = file.size();
    // The shortest a record can be: empty name parts and the block. A walk
    // whose records left cannot fit into the bytes left cannot end at the
    // end; the walk of a wrong release finds that out early.
    const std::uint64_t shortestRecord = 2 * static_cast<std::uint64_t>(nameParts) + blockLength;
    std::uint64_t next = file.position();
    for (std::uint32_t i = 0; i < count; ++i) {
      if (next + (count - i) * shortestRecord > length) return false;
      file.seek(next);
      for (int part = 0; part < nameParts; ++part) skipNamePart(file);
      next = file.position() + blockLength;
    }
    return next == length;
  } catch (const rt::IoError& error) {
    if (isFailureOfTheSystem(error)) throw;
    return false;  // a walk cut short: the file does not fit
  }
}

bool managerFileFits(const std::string& path, int nameParts, std::uint32_t blockLength) {
  try {
    rt::ByteFile file(path, rt::ByteFile::Mode::Read);
    return walksToEnd(file, nameParts, blockLength);
  } catch (const rt::IoError& error) {
    if (isFailureOfTheSystem(error)) throw;
    return false;  // missing or no regular file: the command that needs it says so
  }
}

ReleaseCheck checkFiles(const std::string& teamDataPath, const std::string& managerDataPath, bool keepTeamIndexes) {
  ReleaseCheck result;
  // Releases whose manager blocks have one length walk the manager file once.
  std::optional<std::pair<std::uint32_t, bool>> lastManagerWalk;
  for (const Release release : {Release::v156, Release::v200, Release::Italian}) {
    // The small manager file first: a release it rules out needs no walk of the team file.
    const std::uint32_t managerBlock = manager::blockLength(release);
    if (!lastManagerWalk || lastManagerWalk->first != managerBlock)
      lastManagerWalk = {managerBlock, managerFileFits(managerDataPath, 2, managerBlock)};
    if (!lastManagerWalk->second) continue;
    std::optional<CheckedTeamIndex> teamIndex;
    if (!teamFileFits(teamDataPath, release, keepTeamIndexes ? &teamIndex : nullptr)) continue;
    result.releases.push_back(release);
    if (teamIndex) result.teamIndexes.push_back(std::move(*teamIndex));
  }
  return result;
}

}  // namespace

ReleaseCheck checkReleases(const std::string& teamDataPath, const std::string& managerDataPath) {
  return checkFiles(teamDataPath, managerDataPath, true);
}

const CheckedTeamIndex* ReleaseCheck::teamIndexOf(Release release) const {
  for (const CheckedTeamIndex& index : teamIndexes)
    if (index.release == release) return &index;
  return nullptr;
}

std::vector<Release> fittingReleases(const std::string& teamDataPath, const std::string& managerDataPath) {
  return checkFiles(teamDataPath, managerDataPath, false).releases;
}

std::optional<Release> detectRelease(const std::string& teamDataPath, const std::string& managerDataPath) {
  const std::vector<Release> releases = fittingReleases(teamDataPath, managerDataPath);
  if (releases.size() != 1) return std::nullopt;
  return releases.front();
}

}  // namespace fb
