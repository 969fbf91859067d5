#pragma once
/// @file
/// What a command beside `set` needs of the open slot: the fields, the
/// records, and `set`'s own checking and writing, so that every change to a
/// record goes through one path.

#include "cli/RecordFields.h"
#include "cli/RecordOutput.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fb::cli {

class SlotAccess {
public:
  virtual ~SlotAccess() = default;

  virtual const std::vector<FieldDescription>& descriptions(RecordKind kind) const = 0;
  virtual std::uint32_t recordCount(RecordKind kind) const = 0;

  /// The record's name and present values. Throws UsageError when there is no such record.
  virtual RecordValues record(RecordKind kind, std::uint32_t number) = 0;

  /// `set`'s checks of FIELD=VALUE @p assignments for record @p present, as
  /// record() read it: the edits in file order, pointing into
  /// descriptions(kind). Writes nothing. Throws UsageError.
  virtual std::vector<Edit> checkedEdits(RecordKind kind, const RecordValues& present,
                                         const std::vector<std::string>& assignments) = 0;

  /// `set`'s writing of checked @p edits (a manager's links moved as his
  /// editor's Save moves them). Throws UsageError for a link move refused on
  /// the present state of the files, rt::IoError.
  virtual void writeEdits(RecordKind kind, std::uint32_t number, const std::vector<Edit>& edits) = 0;

  /// Adds @p line (diff's words: "player 7 caps: 3 → 9") to what the
  /// history records of this run's change.
  virtual void noteChange(std::string line) = 0;

  /// Runs @p work on a scratch copy of the slot's files, which is thrown away
  /// afterwards: a trial of writes whose checks depend on earlier writes.
  virtual void onScratchCopy(const std::function<void(SlotAccess&)>& work) = 0;
};

}  // namespace fb::cli
