#pragma once
/// @file
/// The files of one savegame slot in one directory.

#include "runtime/Os.h"

#include <string>

namespace fb {

/// The system's directory separator ('/' here, '\' on Windows).
using rt::os::directorySeparator;

/// @p directory with one separator appended unless it already ends in one;
/// an empty text gives the separator alone.
std::string withTrailingBackslash(std::string directory);

/// The seven paths of slot @p slot (1..9) in @p directory, file names in lower case.
struct SavegameFiles {
  std::string playerIndexPath;
  std::string playerDataPath;
  std::string teamIndexPath;
  std::string teamDataPath;
  std::string managerIndexPath;
  std::string managerDataPath;
  std::string generalDataPath;
};

SavegameFiles savegameFiles(const std::string& directory, int slot);

}  // namespace fb
