#pragma once
/// @file
/// Which release of the game wrote a savegame, told from its files: the
/// fixed blocks of team and manager records have a length of their own in
/// each release, so only the right one walks both files exactly to their end.

#include "savegame/IndexFiles.h"
#include "savegame/Release.h"

#include <optional>
#include <string>
#include <vector>

namespace fb {

/// The releases whose team walk (four name parts and a 1042, 1052 or
/// 807-byte block per record) and manager walk (two name parts and a 39 or
/// 38-byte block) both end exactly at the end of their files, in the order
/// v1.56, v2.00, Italian. Only reads. A file that cannot be read fits no
/// release. Throws nothing for the files' contents.
std::vector<Release> fittingReleases(const std::string& teamDataPath, const std::string& managerDataPath);

/// fittingReleases, with the team index each fitting release's walk of the
/// team file built (see CheckedTeamIndex), for the open that follows.
struct ReleaseCheck {
  std::vector<Release> releases;
  std::vector<CheckedTeamIndex> teamIndexes;
  /// The team index kept for @p release, or nullptr.
  const CheckedTeamIndex* teamIndexOf(Release release) const;
};
ReleaseCheck checkReleases(const std::string& teamDataPath, const std::string& managerDataPath);

/// The one fitting release, or nothing when none or several fit.
std::optional<Release> detectRelease(const std::string& teamDataPath, const std::string& managerDataPath);

}  // namespace fb
