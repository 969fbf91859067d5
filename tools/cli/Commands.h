#pragma once
/// @file
/// The commands that live in files of their own, and the small text checks
/// the others share.

#include "cli/RecordFields.h"
#include "cli/SlotAccess.h"
#include "savegame/FileSet.h"
#include "savegame/Release.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace fb::cli {

// ---------------------------------------------------------------------------
// --version, fields (Help.cpp)

/// "fieldbook-cli <version>" and a newline.
std::string versionText();

/// One line per field of @p descriptions: its name, what `set` takes, what it
/// means; a list's elements follow it, indented.
void printFields(std::ostream& out, RecordKind kind, const std::vector<FieldDescription>& descriptions);

// ---------------------------------------------------------------------------
// import (Import.cpp)

struct ImportOptions {
  bool csv = false;     ///< the file is CSV with a header, else JSON lines
  bool dryRun = false;  ///< print the changes, write nothing
};

/// Sets every field of the records in @p path (the standard input for "-")
/// whose value differs from the record's, with the checks of `set`, in the
/// file's row order. The input is streamed: read once, never held, each of
/// the slot's files opened once for reading. Every row is checked before
/// the first write; a faulty row stops the import with nothing written. A
/// manager's link moves go through @p slot's writing of them, the other
/// changes straight to their fields. With dryRun, prints one change line per
/// changed field and writes nothing. Throws UsageError, rt::IoError,
/// ReadRefused or WriteRefused (the index no longer names a record).
void importRecords(SlotAccess& slot, const SavegameFiles& files, Release release, RecordKind kind,
                   const std::string& path, const ImportOptions& options, std::ostream& out);

// ---------------------------------------------------------------------------
// diff (DiffCommand.cpp)

/// Prints the changes from slot @p slot's files in @p fromDirectory to @p now:
/// one change line per field, or with @p json one JSON object per line.
void printSlotDiff(const std::string& fromDirectory, int slot, const SavegameFiles& now, Release release, bool json,
                   std::ostream& out);

/// "player 17 caps: 3 → 9": one changed field, as diff and import --dry-run print it.
std::string changeLine(std::string_view kind, std::uint32_t number, std::string_view field, std::string_view before,
                       std::string_view after);

// ---------------------------------------------------------------------------
// Text checks (TextChecks.cpp) and a scratch directory (ScratchDirectory.cpp)

/// @p text with each control character written as an escape (\t, \n, \r, or
/// \xHH for the others, C1 controls included) and a backslash as \\, so that
/// a name stays on its one line.
std::string escapedControls(const std::string& text);

/// Throws UsageError when @p text (UTF-8) holds a control character.
void refuseControlCharacters(const std::string& what, const std::string& text);

/// A directory of its own under the system's temporary directory, removed
/// with everything in it when this goes.
class ScratchDirectory {
public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  /// Copies the file at @p source (found whatever its letter case) into the
  /// directory under its name in lower case. Throws rt::IoError.
  void copyIn(const std::string& source) const;

private:
  std::string path_;
};

}  // namespace fb::cli
