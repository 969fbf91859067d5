/*
 * Builds the paths of one slot's files: with slot 3, the three index files have no number and the
 * four data files end in "3.svg".
 */
#include "savegame/FileSet.h"

namespace fb {

std::string withTrailingBackslash(std::string directory) {
  if (directory.empty() || directory.back() != directorySeparator()) directory += directorySeparator();
  return directory;
}

SavegameFiles savegameFiles(const std::string& directory, int slot) {
  const std::string d = withTrailingBackslash(directory);
  const std::string suffix = std::to_string(slot) + ".svg";
  // The order must match the members of SavegameFiles.
  return {d + "pldata.idx", d + "pldata" + suffix, d + "tmdata.idx",     d + "tmdata" + suffix,
          d + "mgdata.idx", d + "mgdata" + suffix, d + "gndata" + suffix};
}

}  // namespace fb
