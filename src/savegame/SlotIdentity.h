#pragma once
/// @file
/// Which savegame slot a directory and number name: the directory's full
/// path as the system resolves it, never its last name, so two installs of
/// the game in folders of one name ("a/CM2", "b/CM2") are two slots, and two
/// spellings of one folder ("CM2", "./CM2/", a link to it) are one.

#include "runtime/SystemFiles.h"

#include <string>

namespace fb {

struct SlotIdentity {
  /// The directory's canonical path, ending in the separator.
  std::string directory;
  int slot = 0;
  /// The text two identities are compared by: the canonical path, folded to
  /// lower case where the file system ignores case (Windows, macOS), and the
  /// slot.
  std::string key;
  /// The directory's device and inode when it was identified.
  rt::FileIdentity folder;

  /// A folder name for this slot's history: readable, and unique by a hash of
  /// the key ("CM2-slot1-3f2a…"; its folder's name in lower case where the key
  /// is folded, so that every spelling of the folder has one).
  std::string storeName() const;
};

/// The identity of slot @p slot in @p directory (rt::canonicalFolder: on
/// Windows a drive's folder and a UNC share's alike). Throws rt::IoError when
/// the directory does not exist or cannot be resolved.
SlotIdentity identifySlot(const std::string& directory, int slot);

}  // namespace fb
