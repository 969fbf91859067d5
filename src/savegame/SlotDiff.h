#pragma once
/// @file
/// What changed between two copies of one savegame slot (a backup and the
/// slot as it is now), field by field. Records are matched by number; a
/// record past the end of the older copy is an added one.

#include "savegame/FileSet.h"
#include "savegame/Release.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fb {

enum class SlotFile { Player, Team, Manager, General };

/// One changed field, or one record that only one copy has.
struct SlotChange {
  enum class Type {
    Field,    ///< a field of a record changed
    Added,    ///< the newer copy has this record, the older one not
    Removed,  ///< the older copy has this record, the newer one not
  };
  Type type = Type::Field;
  SlotFile file = SlotFile::Player;
  std::uint32_t number = 0;  ///< the record number; 0 for the general data file
  /// The schema's field name ("caps", "goalkeeper", "squad[3]", "firstName");
  /// "byteN" for a byte at offset N from the record position that no field names.
  std::string field;
  /// Values as numbers, "null" for a team or manager number that means none;
  /// a name part's text decoded to UTF-8 (then @c textual is true). For Added
  /// and Removed, @c after or @c before holds the record's name.
  std::string before;
  std::string after;
  bool textual = false;
};

using SlotChangeSink = std::function<void(const SlotChange&)>;

/// Every change from the slot's files @p before to @p after, both read with
/// @p release's schemas, handed to @p report as it is found: players, teams,
/// managers in record order, field order within a record, then the general
/// data file. Each file's two copies are read side by side, so memory stays
/// the same whatever their size. Every file is opened and its records walked
/// before the first change is reported, so a file that is missing or ends
/// inside a record throws rt::IoError with nothing reported; only a read that
/// fails later (a failing disk) leaves the changes found before it reported.
void diffSlots(const SavegameFiles& before, const SavegameFiles& after, Release release, const SlotChangeSink& report);

/// diffSlots' changes as a list.
std::vector<SlotChange> diffSlots(const SavegameFiles& before, const SavegameFiles& after, Release release);

}  // namespace fb
