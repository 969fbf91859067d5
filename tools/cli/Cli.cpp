/*
 * Turns one argument list into one command on one savegame slot, and the outcome into an exit
 * status. Options are parsed into an Invocation, and the command's row in a table says how many
 * arguments it takes, which options, and whether it needs a release and indexes; these are checked
 * before its handler runs. A slot command works through a Run, which holds the slot's paths,
 * release, field descriptions and record counts. Writes go through runWrite, while a dry run works
 * on a scratch copy. Recovery of an interrupted change comes first, then the release, then the
 * indexes, then the handler.
 */
#include "cli/Cli.h"

#include "cli/CommandTable.h"
#include "cli/Commands.h"
#include "cli/Completion.h"
#include "cli/Export.h"
#include "cli/OutputCheck.h"
#include "cli/ProgressBar.h"
#include "cli/RecordFields.h"
#include "cli/RecordOutput.h"
#include "cli/SlotAccess.h"
#include "cli/SlotCommands.h"
#include "cli/Suggest.h"
#include "cli/UsageError.h"
#include "editors/ManagerEdit.h"
#include "editors/ManagerLinks.h"
#include "runtime/ByteFile.h"
#include "runtime/Cp1252.h"
#include "runtime/IoError.h"
#include "runtime/Utf8Path.h"
#include "savegame/FileSet.h"
#include "savegame/IndexCheck.h"
#include "savegame/IndexFiles.h"
#include "savegame/OpenSavegame.h"
#include "savegame/ReadRefused.h"
#include "savegame/RecordCheck.h"
#include "savegame/SlotRestore.h"
#include "savegame/ManagerLayout.h"
#include "savegame/Release.h"
#include "savegame/TeamFile.h"
#include "savegame/TeamLayout.h"
#include "runtime/Interrupt.h"
#include "savegame/WriteSession.h"
#include "utilities/FixCapsBug.h"
#include "utilities/PlayerAdd.h"
#include "utilities/PlayerSwap.h"
#include "utilities/StadiumFiller.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace fb::cli {

namespace {

constexpr const char* programName = "fieldbook-cli";

// ---------------------------------------------------------------------------
// The command line

struct Invocation {
  std::vector<std::string> words;      ///< DIR SLOT COMMAND ARGS…
  std::optional<std::string> release;  ///< as given; absent: told by the files
  bool csv = false;
  bool help = false;
  bool version = false;
  bool dryRun = false;
  bool json = false;
  bool quiet = false;  ///< no messages but errors
  bool noProgress = false;
  // The folder diff compares from instead of a snapshot; runDiff refuses it together with a BACKUP
  // word.
  std::optional<std::string> from;
  /// Every option given, by its name, with its value (empty for a flag).
  std::map<std::string_view, std::string> given;
};

// The candidates are the names of all options, not just those of the command in hand, because
// options are parsed before the command is looked up.
std::string unknownOptionMessage(const std::string& given) {
  std::vector<std::string_view> names;
  for (const Option& option : options()) names.push_back(option.name);
  return withSuggestion("unknown option '" + given + "'", given, names);
}

// Sorts the arguments into options and words in one pass, so options may stand before, between or
// after the words: "d 1 export --release=v1.56 players" gives four words and the value "v1.56"
// under --release. An option given twice keeps its last value. Whether the command takes an option
// at all is left to checkInvocation.
Invocation parseOptions(const std::vector<std::string>& args) {
  Invocation invocation;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only the first "--" is dropped. After it optionsEnded is set, so a second "--" falls through
    // and is kept as a word.
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    // A word of one dash that is no short option ("-" for stdin) is a word.
    const bool optionLike = arg.size() >= 2 && arg[0] == '-';
    // Only a long option can carry its value after '='. In all other cases equals is npos, and
    // substr(0, npos) below looks up the whole argument.
    const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const Option* option = optionLike && !optionsEnded ? findOption(arg.substr(0, equals)) : nullptr;
    if (!option) {
      // An unknown argument with two dashes is refused as a mistyped option, while one with a
      // single dash, such as "-1", passes as a word. A word that really starts with two dashes has
      // to come after "--".
      if (!optionsEnded && arg.rfind("--", 0) == 0) throw UsageError(unknownOptionMessage(arg));
      invocation.words.push_back(arg);
      continue;
    }
    std::string value;
    // The next argument is taken as the value whatever it looks like, even with a dash in front,
    // and ++i keeps the loop from reading it again. "--from=" gives an empty value, which still
    // counts as given.
    if (!option->value.empty()) {
      if (equals != std::string::npos) value = arg.substr(equals + 1);
      else if (i + 1 == args.size()) throw UsageError(std::string(option->missingValue));
      else value = args[++i];
    } else if (equals != std::string::npos) {
      throw UsageError(std::string(option->name) + " takes no value");
    }
    // The key is the table's own name rather than the text typed, so a short form and its long
    // form share one entry.
    invocation.given[option->name] = value;
  }
  // Asking for a name the option table does not have is a mistake in this program, not in the
  // command line. The logic_error makes it show at once, where an empty answer would look like an
  // option not given.
  const auto given = [&](std::string_view name) {
    if (!findOption(name)) throw std::logic_error("no option " + std::string(name));
    const auto found = invocation.given.find(name);
    return found == invocation.given.end() ? std::nullopt : std::optional<std::string>(found->second);
  };
  invocation.help = given("--help").has_value();
  invocation.version = given("--version").has_value();
  invocation.csv = given("--csv").has_value();
  invocation.dryRun = given("--dry-run").has_value();
  invocation.json = given("--json").has_value();
  invocation.quiet = given("--quiet").has_value();
  invocation.noProgress = given("--no-progress").has_value();
  invocation.from = given("--from");
  invocation.release = given("--release");
  return invocation;
}

/// A DIR that is not there, said as such rather than as the first file not
/// found in it.
class FolderMissing : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Lets a folder through, also by way of a symbolic link, since status() follows links.
void requireDirectory(const std::string& directory) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(rt::toFsPath(directory), error);
  // The type is looked at before the error: a path that is not there may come back with both set,
  // and a test of the error alone would pass it over.
  if (status.type() == std::filesystem::file_type::not_found) throw FolderMissing(directory + ": no such folder");
  if (!error && status.type() != std::filesystem::file_type::directory)
    throw FolderMissing(directory + ": not a folder");
  // Anything else (no permission to look) the files' own errors tell.
}

/// A whole number from @p min to @p max, or a usage error about @p what.
std::uint32_t parseNumberIn(const std::string& text, const std::string& what, std::uint32_t min, std::uint32_t max) {
  std::uint32_t value = 0;
  // from_chars skips no blanks and takes no sign for an unsigned type, and the comparison of end
  // refuses trailing text. So " 12", "+1", "-1" and "12x" are refused, as is a number too large
  // for 32 bits, while "007" reads as 7.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || end != text.data() + text.size() || error != std::errc() || value < min || value > max)
    throw UsageError(what + " must be a number from " + std::to_string(min) + " to " + std::to_string(max) + ", not '" +
                     text + "'");
  return value;
}

/// A record number: the 16-bit numbers of the index files.
std::uint32_t parseRecordNumber(const std::string& text) {
  // The upper bound also protects the later casts to uint16_t in swap and writeEdits: 65536 would
  // otherwise turn into record 0. Whether the record exists is for requireRecord to say.
  return parseNumberIn(text, "the record number", 0, UINT16_MAX);
}

// Takes singular and plural alike for every command, whichever of the two its synopsis shows.
RecordKind parseKind(const std::string& word) {
  if (word == "player" || word == "players") return RecordKind::Player;
  if (word == "team" || word == "teams") return RecordKind::Team;
  if (word == "manager" || word == "managers") return RecordKind::Manager;
  throw UsageError(withSuggestion("'" + word + "' is not players, teams or managers", word,
                                  {"player", "players", "team", "teams", "manager", "managers"}));
}

std::string plural(RecordKind kind) { return std::string(kindName(kind)) + "s"; }

std::string fileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ---------------------------------------------------------------------------
// One run on one savegame slot

class Run : public SlotAccess {
public:
  // Keeps references to both streams, which must outlive the run, and copies of the paths and the
  // environment. The counts start at 0, so requireRecord refuses every number until requireIndexes
  // has filled them.
  Run(const SavegameFiles& files, int slot, Release release, std::ostream& out, std::ostream& err,
      const Environment& environment)
      : files_(files), slot_(slot), release_(release), out_(out), err_(err), environment_(environment) {
    for (const RecordKind kind : {RecordKind::Player, RecordKind::Team, RecordKind::Manager})
      descriptions_[static_cast<std::size_t>(kind)] = fieldDescriptions(kind, release);
  }

  const SavegameFiles& files() const { return files_; }
  int slotNumber() const { return slot_; }
  Release release() const { return release_; }
  /// What the history records as the change's action: the command and its arguments.
  void noteAction(std::string_view command, const std::vector<std::string>& args) {
    // The arguments are joined by single spaces without quotes: add-player with "A B" and "C" is
    // recorded as "add-player A B C".
    note_.action = std::string(command);
    for (const std::string& arg : args) note_.action += " " + arg;
  }
  void requireIndexes();

  /// The team index the release check built, for an open to write.
  /// @p teams: built by the release check, which outlives this run.
  void useCheckedTeamIndex(const CheckedTeamIndex* teams) { checkedTeams_ = teams; }

  // SlotAccess
  const std::vector<FieldDescription>& descriptions(RecordKind kind) const override {
    return descriptions_[static_cast<std::size_t>(kind)];
  }
  std::uint32_t recordCount(RecordKind kind) const override { return counts_[static_cast<std::size_t>(kind)]; }
  RecordValues record(RecordKind kind, std::uint32_t number) override;
  std::vector<Edit> checkedEdits(RecordKind kind, const RecordValues& present,
                                 const std::vector<std::string>& assignments) override;
  void writeEdits(RecordKind kind, std::uint32_t number, const std::vector<Edit>& edits) override;
  // write() hands note_ to runWrite by address, so lines added while the work is running are seen
  // through that pointer too.
  void noteChange(std::string line) override { note_.changes.push_back(std::move(line)); }
  void onScratchCopy(const std::function<void(SlotAccess&)>& work) override;

  // Commands
  void open();
  void list(RecordKind kind);
  void show(RecordKind kind, std::uint32_t number);
  void set(RecordKind kind, std::uint32_t number, const std::vector<std::string>& assignments);
  void exportAll(RecordKind kind, bool csv);
  void swap(const std::vector<std::string>& args);
  void addPlayer(const std::string& firstName, const std::string& secondName);
  void fixCaps();
  void fillStadiums();
  void import(RecordKind kind, const std::string& path, const ImportOptions& options);
  /// Runs @p work on a scratch copy of the slot and prints what it changed
  /// there, in diff's words: the slot's own files and history are not touched.
  void dryRun(const std::function<void(Run&)>& work);

private:
  /// Runs @p write as one writing operation on the slot, writing @p written.
  void write(const std::vector<std::string>& written, const std::function<void()>& write) const;
  /// The record position of record @p number from its index, checked against
  /// the data file before a write (RecordCheck.h).
  std::uint32_t checkedPosition(RecordKind kind, std::uint32_t number, Guarding guarding = Guarding::Write) const;

  // Index files
  void requireRecord(RecordKind kind, std::uint32_t number) const;
  const std::string& dataPath(RecordKind kind) const { return cli::dataPath(files_, kind); }
  const std::string& indexPath(RecordKind kind) const { return cli::indexPath(files_, kind); }
  /// The record's name (UTF-8) and position from its index record.
  std::pair<std::string, std::uint32_t> indexed(RecordKind kind, std::uint32_t number) const;
  RecordValues readRecord(rt::ByteFile& file, RecordKind kind, std::uint32_t number,
                          const std::vector<FieldDescription>& descriptions) const;

  // set
  void checkTeamReference(const Edit& edit) const;
  void setManager(std::uint16_t number, std::uint32_t position, const std::vector<Edit>& edits);
  ManagerFiles managerFiles() const {
    return {files_.managerDataPath, files_.managerIndexPath, files_.teamDataPath, files_.teamIndexPath, release_};
  }

  std::unique_ptr<Progress> progress(const std::string& label) const;
  /// Runs @p work on a run over a scratch copy of the slot's files.
  void onCopy(const std::function<void(Run&)>& work) const;

  SavegameFiles files_;
  int slot_;
  Release release_;
  std::ostream& out_;
  // Used by this class for the progress bars only; errors leave it as exceptions, which
  // runCommandLine prints.
  std::ostream& err_;
  Environment environment_;
  /// Set for the run on a scratch copy: its writes are not backed up.
  bool onScratch_ = false;
  /// What the history records of this run's change.
  WriteNote note_;
  // Not owned; null when useCheckedTeamIndex was given nothing. Only open reads it.
  const CheckedTeamIndex* checkedTeams_ = nullptr;
  // Both arrays are indexed by the numeric value of RecordKind, so the kinds have to stay below 3.
  // A further kind needs both arrays enlarged and the lists of kinds in the constructor and
  // requireIndexes extended.
  std::array<std::uint32_t, 3> counts_{};
  std::array<std::vector<FieldDescription>, 3> descriptions_;
};

// Each call makes a new object, which the caller has to keep alive while the work reports to it.
// When stderrIsTerminal is false, the caller still gets an object to report to, so the work needs
// no test of its own.
std::unique_ptr<Progress> Run::progress(const std::string& label) const {
  if (environment_.stderrIsTerminal) return std::make_unique<ProgressBar>(err_, label);
  return std::make_unique<NoProgress>();
}

// Stops at the first index that does not fit its data file, in the order players, teams, managers.
// On the way it stores the record counts that requireRecord and the team reference checks compare
// with, so it has to run before a command that names records.
void Run::requireIndexes() {
  for (const RecordKind kind : {RecordKind::Player, RecordKind::Team, RecordKind::Manager}) {
    const IndexCheck check = checkIndex(dataPath(kind), indexPath(kind), indexKind(kind));
    const std::string index = fileName(indexPath(kind));
    // Every state but Matches throws, so a count is stored only for an index that fits.
    switch (check.state) {
      case IndexState::Matches: break;
      case IndexState::Missing: throw UsageError(index + " is missing: run 'open' for this slot first");
      case IndexState::Incomplete:
        throw UsageError(index + " is incomplete (a record is cut short): run 'open' for this slot again");
      case IndexState::CountDiffers:
        throw UsageError(index + " has " + std::to_string(check.indexRecords) + " records but " +
                         fileName(dataPath(kind)) + " has " + std::to_string(check.dataRecords) +
                         ": run 'open' for this slot again");
    }
    counts_[static_cast<std::size_t>(kind)] = check.dataRecords;
  }
}

// Valid numbers run from 0 to the count less one: with 20 teams, 19 passes and 20 is refused.
void Run::requireRecord(RecordKind kind, std::uint32_t number) const {
  const std::uint32_t count = recordCount(kind);
  if (number < count) return;
  // An empty kind has its own message, because count - 1 in the message below would wrap to
  // 4294967295.
  if (count == 0)
    throw UsageError("there is no " + std::string(kindName(kind)) + " " + std::to_string(number) +
                     ": the savegame has no " + plural(kind));
  throw UsageError("there is no " + std::string(kindName(kind)) + " " + std::to_string(number) + " (" + plural(kind) +
                   " are numbered 0 to " + std::to_string(count - 1) + ")");
}

// Reads a single index record and turns its name from Windows-1252 into UTF-8 for output. The
// position is given as the index holds it, without the comparison with the data file that
// checkedPosition makes.
std::pair<std::string, std::uint32_t> Run::indexed(RecordKind kind, std::uint32_t number) const {
  switch (kind) {
    case RecordKind::Player: {
      const auto r = readPlayerIndexRecord(files_.playerIndexPath, number);
      return {rt::decodeCp1252(r.name), r.recordPosition};
    }
    case RecordKind::Team: {
      const auto r = readTeamIndexRecord(files_.teamIndexPath, number);
      return {rt::decodeCp1252(r.name), r.recordPosition};
    }
    case RecordKind::Manager: {
      const auto r = readManagerIndexRecord(files_.managerIndexPath, number);
      return {rt::decodeCp1252(r.name), r.recordPosition};
    }
  }
  // Reached only with a kind outside the three above; the result is an empty name and position 0.
  return {};
}

// The values are pushed in the order of the descriptions, so values[i] belongs to descriptions[i].
// heldValue and writeJson are handed both lists, which therefore have to be for the same kind and
// release.
RecordValues Run::readRecord(rt::ByteFile& file, RecordKind kind, std::uint32_t number,
                             const std::vector<FieldDescription>& descriptions) const {
  auto [name, position] = indexed(kind, number);
  RecordValues record{number, std::move(name), {}};
  for (const FieldDescription& description : descriptions) {
    record.values.push_back(readValue(file, position, release_, description));
  }
  return record;
}

// ---------------------------------------------------------------------------

void Run::write(const std::vector<std::string>& written, const std::function<void()>& write) const {
  // Inside this body "write" is the parameter, which hides the member function of that name, so
  // the work itself is passed on and not another writing operation.
  runWrite(files_, written, write, onScratch_ ? Writes::ScratchCopy : Writes::GameFiles, &note_);
}

// Picks the check for the kind; a refusal comes as an exception from the function called. Player
// records are checked without the release, team and manager records with it. show passes
// Guarding::Read, while the writing paths keep the default.
std::uint32_t Run::checkedPosition(RecordKind kind, std::uint32_t number, Guarding guarding) const {
  switch (kind) {
    case RecordKind::Player:
      return checkedPlayerPosition(files_.playerIndexPath, files_.playerDataPath, number, guarding);
    case RecordKind::Team:
      return checkedTeamPosition(files_.teamIndexPath, files_.teamDataPath, release_, number, guarding);
    case RecordKind::Manager:
      return checkedManagerPosition(files_.managerIndexPath, files_.managerDataPath, release_, number, guarding);
  }
  return 0;
}

void Run::open() {
  // The order of the Open dialog: players, managers, teams.
  std::unique_ptr<Progress> bar;
  // The callback is asked for the progress object of each build and returns a reference, so bar is
  // declared outside it and lives until all builds are done.
  buildSavegameIndexes(
      files_, release_,
      [&](IndexKind kind) -> Progress& {
        // Assigning alone would create the new bar before destroying the old one, and the two
        // would overlap on the terminal.
        bar.reset();  // ends the line of the build before
        bar = progress(kind == IndexKind::Player    ? "Player data"
                       : kind == IndexKind::Manager ? "Manager data"
                                                    : "Team data");
        return *bar;
      },
      checkedTeams_);
}

// Reads nothing but the index file, so the names and numbers shown are those of the last index
// build, and no release is needed.
void Run::list(RecordKind kind) {
  readIndexEntries(indexPath(kind), indexKind(kind), [this](const IndexEntry& entry) {
    // The name is decoded first and escaped afterwards, so a tab or line break inside it cannot be
    // taken for the separator or the end of the record.
    out_ << entry.recordNumber << '\t' << escapedControls(rt::decodeCp1252(entry.name)) << '\n';
  });
}

void Run::show(RecordKind kind, std::uint32_t number) {
  // The range test comes before any read of the index, so a number past the end is a usage error
  // with the valid range in it, not a failed read.
  requireRecord(kind, number);
  // Checked as a write is: a stale or torn index is refused, not shown.
  checkedPosition(kind, number, Guarding::Read);
  const auto descriptions = fieldDescriptions(kind, release_);
  rt::ByteFile file(dataPath(kind), rt::ByteFile::Mode::Read);
  const RecordValues record = readRecord(file, kind, number, descriptions);
  file.close();
  writeJson(out_, descriptions, record);
}

// The record count passed on is the one stored by requireIndexes, so the run must have been
// through that first.
void Run::exportAll(RecordKind kind, bool csv) {
  exportRecords(out_, {kind, indexKind(kind), dataPath(kind), indexPath(kind), recordCount(kind)}, release_, csv);
}

// Refuses a team number that the savegame does not have and, for a national team field, a team
// whose index record has a nation flag of 0. An edit without a value names no team and passes.
void Run::checkTeamReference(const Edit& edit) const {
  if (!edit.value) return;
  const auto team = static_cast<std::uint32_t>(*edit.value);
  const std::uint32_t teams = recordCount(RecordKind::Team);
  // With no teams at all every number is refused, and the message then says 0 rather than letting
  // teams - 1 wrap.
  if (team >= teams)
    throw UsageError(edit.label() + ": there is no team " + std::to_string(team) + " (teams are numbered 0 to " +
                     std::to_string(teams == 0 ? 0 : teams - 1) + ")");
  // This follows the range test, so the index record that is read here is one the savegame has.
  if (edit.description->setting == Setting::NationalTeam) {
    const TeamIndexRecord record = readTeamIndexRecord(files_.teamIndexPath, team);
    if (record.nationFlag == 0)
      throw UsageError(edit.label() + ": team " + std::to_string(team) + " (" + rt::decodeCp1252(record.name) +
                       ") is not a national team");
  }
}

// Opens the data file anew on each call, so the values are those in the file at that moment. The
// position comes from the index unchecked; a caller that depends on it asks checkedPosition first,
// as set does.
RecordValues Run::record(RecordKind kind, std::uint32_t number) {
  requireRecord(kind, number);
  rt::ByteFile file(dataPath(kind), rt::ByteFile::Mode::Read);
  RecordValues values = readRecord(file, kind, number, descriptions(kind));
  file.close();
  return values;
}

// Parses all assignments and checks all team references before returning, so one bad assignment
// throws while nothing has been written. The present values must be in the order of
// descriptions(kind), as record returns them.
std::vector<Edit> Run::checkedEdits(RecordKind kind, const RecordValues& present,
                                    const std::vector<std::string>& assignments) {
  const auto& fields = descriptions(kind);
  std::vector<Edit> edits = parseAssignments(fields, kind, assignments, present.values);
  for (const Edit& edit : edits) {
    // A team number the record holds is taken back as it is, whatever it names.
    if (edit.description->shape == Shape::Reference && edit.value != heldValue(fields, present.values, edit))
      checkTeamReference(edit);
  }
  // File order, whatever the order on the command line.
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
    // The edits point at entries of the field description vector, so comparing the pointers
    // compares places in that vector, and element orders the parts of one field. The edits must
    // not outlive the descriptions they point into. The sort is stable: edits that compare equal
    // stay in the order they were given.
    return a.description != b.description ? a.description < b.description : a.element < b.element;
  });
  return edits;
}

// Goes from checks to history lines to writing, and up to the call of writeEdits the slot's files
// are only read. An exception on the way therefore leaves the record as it was.
void Run::set(RecordKind kind, std::uint32_t number, const std::vector<std::string>& assignments) {
  requireRecord(kind, number);
  // Before the present values are read from where the index points: a stale
  // index is told as such, not as whatever reading there gives.
  checkedPosition(kind, number);
  const RecordValues present = record(kind, number);
  std::vector<Edit> edits = checkedEdits(kind, present, assignments);
  // Every edit is written (a flag byte of 2 reads as 0 and is written 0);
  // the history names those whose value changes, and a run that changes no
  // byte records nothing.
  const auto& fields = descriptions(kind);
  const auto text = [](std::optional<std::int64_t> v) { return v ? std::to_string(*v) : std::string("null"); };
  for (const Edit& edit : edits) {
    if (edit.value == heldValue(fields, present.values, edit)) continue;
    // A negative element means the field as a whole. Otherwise the edit concerns one part of it,
    // and the history line carries that part's own name from the shape.
    const std::string field =
        edit.element < 0 ? std::string(edit.description->name)
                         : std::string(elementNames(edit.description->shape)[static_cast<std::size_t>(edit.element)]);
    noteChange(
        changeLine(kindName(kind), number, field, text(heldValue(fields, present.values, edit)), text(edit.value)));
  }
  writeEdits(kind, number, edits);
}

void Run::writeEdits(RecordKind kind, std::uint32_t number, const std::vector<Edit>& edits) {
  // Without edits no writing operation is started at all.
  if (edits.empty()) return;
  if (kind == RecordKind::Manager) {
    // The team data file is listed too, because a manager's team links are saved through
    // saveTeamChoice, which is handed the team files as well. The position is worked out inside
    // the operation, like the one for players and teams below.
    write({files_.managerDataPath, files_.teamDataPath},
          [&] { setManager(static_cast<std::uint16_t>(number), checkedPosition(kind, number), edits); });
    return;
  }
  write({dataPath(kind)}, [&] {
    // Checked here although set has done so already: this method can also be reached through
    // SlotAccess without that check, and the position has to hold for the files as they are once
    // the operation has begun.
    const std::uint32_t position = checkedPosition(kind, number);
    rt::ByteFile file(dataPath(kind), rt::ByteFile::Mode::ReadWrite);
    for (const Edit& edit : edits) writeEdit(file, position, edit);
    file.close();
  });
}

// Meant only for edits that isLink accepts: every setting other than ClubLink comes out as
// NationalTeam.
TeamLink teamLink(const Edit& edit) {
  return edit.description->setting == Setting::ClubLink ? TeamLink::Club : TeamLink::NationalTeam;
}

bool isLink(const Edit& edit) {
  return edit.description->setting == Setting::ClubLink || edit.description->setting == Setting::NationalTeamLink;
}

// Goes over the edits three times: it reads the links held now, gathers the link moves for
// linkMovesRefusal to judge together, and then writes. It has to run inside a writing operation
// that covers both the manager and the team data file, as writeEdits arranges.
void Run::setManager(std::uint16_t number, std::uint32_t position, const std::vector<Edit>& edits) {
  const ManagerFiles files = managerFiles();
  rt::ByteFile file(files.managerDataPath, rt::ByteFile::Mode::ReadWrite);
  // Every check reads; only when all have passed does anything get written.
  std::vector<std::uint16_t> current;
  // current runs parallel to edits. A plain field gets team::none merely to keep the places in
  // step, and that entry is not read later, since both uses of current are behind isLink.
  for (const Edit& edit : edits) {
    current.push_back(isLink(edit) ? static_cast<std::uint16_t>(readField(file, position, linkField(teamLink(edit))))
                                   : team::none);
  }
  std::vector<LinkMove> moves;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    if (isLink(edits[i]))
      moves.push_back(
          {teamLink(edits[i]), current[i], static_cast<std::uint16_t>(edits[i].value.value_or(team::none))});
  }
  const std::string refusal =
      linkMovesRefusal(files, file, number, moves, recordCount(RecordKind::Team), recordCount(RecordKind::Manager));
  if (!refusal.empty()) throw UsageError(refusal);
  // The editor's Save, through one handle F, without its two messages.
  EditedManager manager{file, number, position};
  const MessageSink silent = [](const std::string&) {};
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Edit& edit = edits[i];
    // A plain field touches the manager's record alone and is written directly; a link takes the
    // longer way through saveTeamChoice.
    if (!isLink(edit)) {
      writeEdit(file, position, edit);
      continue;
    }
    // Team numbers stand for list positions: a choice is unchanged when the
    // team is the same, and none is -1.
    const auto asPosition = [](std::uint16_t team) { return team == team::none ? -1 : static_cast<int>(team); };
    const auto selected = static_cast<std::uint16_t>(edit.value.value_or(team::none));
    // Pairs each team number with its list position, the new choice first and then the one held.
    // Choosing team 5 where 7 is held gives 5, 5, 7, 7; clearing the link gives -1, team::none, 7,
    // 7.
    const TeamChoice choice{asPosition(selected), selected, asPosition(current[i]), current[i]};
    saveTeamChoice(files, manager, teamLink(edit), choice, silent);
  }
  file.close();
}

// The arguments come in pairs, TEAM_A I TEAM_B J, so side s reads args[2 * s] and args[2 * s + 1].
// The command table's fixed count of four keeps these in range. Both sides are checked completely
// before the writing operation starts.
void Run::swap(const std::vector<std::string>& args) {
  SwapSide sides[2]{};
  rt::ByteFile teams(files_.teamDataPath, rt::ByteFile::Mode::Read);
  for (int s = 0; s < 2; ++s) {
    const std::string which = s == 0 ? "TEAM_A" : "TEAM_B";
    const std::uint32_t team = parseRecordNumber(args[2 * s]);
    requireRecord(RecordKind::Team, team);
    // The window offers the places of the squad list, 0 to squadCount - 1.
    const std::uint8_t count = readSquadCount(teams, indexed(RecordKind::Team, team).second, release_);
    // Besides giving a clear message, this keeps count - 1u below from wrapping to 4294967295,
    // which would let any place through. With 22 players the places 0 to 21 pass.
    if (count == 0) throw UsageError("team " + std::to_string(team) + " has no players in its squad");
    const std::uint32_t place =
        parseNumberIn(args[2 * s + 1], "the squad place of team " + std::to_string(team), 0, count - 1u);
    sides[s] = {static_cast<std::uint16_t>(team), place};
  }
  // The handle used for the checks is closed before the writing operation begins on the same file.
  teams.close();
  try {
    write({files_.teamDataPath, files_.playerDataPath}, [&] {
      swapPlayers({files_.teamIndexPath, files_.teamDataPath, files_.playerIndexPath, files_.playerDataPath}, release_,
                  sides[0], sides[1]);
    });
  } catch (const PlayerSwapRefused& refused) {
    // runCommandLine has no handler for PlayerSwapRefused, so it is turned into a usage error here
    // and ends with status 2. addPlayer does the same with its own refusal.
    throw UsageError(refused.what());
  }
}

void Run::addPlayer(const std::string& firstName, const std::string& secondName) {
  // Both names are checked before the writing operation, so a refused name starts none.
  refuseControlCharacters("the first name", firstName);
  refuseControlCharacters("the second name", secondName);
  try {
    std::uint16_t added = 0;
    write({files_.playerDataPath}, [&] {
      // The fb:: is needed: inside this class the bare name finds the member function, not the
      // utility.
      added =
          fb::addPlayer({files_.generalDataPath, files_.playerIndexPath, files_.playerDataPath}, firstName, secondName);
    });
    // Printed after write has returned, so a failed operation prints no number. In a dry run this
    // goes to the copy's discarded stream.
    out_ << added << '\n';
  } catch (const PlayerAddRefused& refused) {
    throw UsageError(refused.what());
  }
}

// Whatever work does must be finished when it returns, because the scratch folder and the run on
// it end with this function. The new run starts with counts of 0, and each caller fills them in
// its own way.
void Run::onCopy(const std::function<void(Run&)>& work) const {
  // Declared before the copy run, so it is destroyed after it and the copied files stay in place
  // for the run's whole life.
  const ScratchDirectory scratch;
  // The index files too where they are: the commands read through them.
  for (const std::string* path :
       {&files_.playerDataPath, &files_.teamDataPath, &files_.managerDataPath, &files_.generalDataPath,
        &files_.playerIndexPath, &files_.teamIndexPath, &files_.managerIndexPath}) {
    // A file that is absent in the slot is left out rather than failing the copy, so it is absent
    // for the work as well.
    if (rt::isRegularFile(*path)) scratch.copyIn(*path);
  }
  std::ostringstream discarded;
  // Both streams lead nowhere, so what the commands print while working on the copy is not seen.
  Run copy(savegameFiles(scratch.path(), slot_), slot_, release_, discarded, discarded, Environment{});
  copy.onScratch_ = true;
  work(copy);
}

void Run::onScratchCopy(const std::function<void(SlotAccess&)>& work) {
  onCopy([&](Run& copy) {
    // Fills the new run's counts from the copied files; without it every record number would be
    // refused.
    copy.requireIndexes();
    work(copy);
  });
}

void Run::dryRun(const std::function<void(Run&)>& work) {
  onCopy([&](Run& copy) {
    // The counts are taken over instead of being worked out by requireIndexes, because undo and
    // restore run without indexes and their dry runs must not demand them. For those commands the
    // counts copied are simply 0.
    copy.counts_ = counts_;
    work(copy);
    // The slot's own folder is the state before and the copy the state after. The lines go to this
    // run's out_, since the copy's stream is discarded, and the false asks for text rather than
    // JSON.
    printSlotDiff(slotOf(files_).directory, slot_, copy.files_, release_, false, out_);
  });
}

void Run::fixCaps() {
  // The progress object is a temporary that lasts until the end of the full expression, and so for
  // the whole call to fixCapsBug.
  write({files_.playerDataPath}, [&] { fixCapsBug(files_.playerDataPath, *progress("Fix caps bug")); });
}

void Run::fillStadiums() {
  // The fb:: picks the utility; the bare name would find this member function.
  write({files_.teamDataPath}, [&] { fb::fillStadiums(files_.teamDataPath, release_, *progress("StadiumFiller")); });
}

void Run::import(RecordKind kind, const std::string& path, const ImportOptions& options) {
  // importRecords is handed this run as its SlotAccess, which offers it the same reading, checking
  // and writing methods that set uses.
  const auto import = [&] { importRecords(*this, files_, release_, kind, path, options, out_); };
  // The dry run of an import is carried by its options and does not go through Run::dryRun, so no
  // writing operation is opened here.
  if (options.dryRun) {
    import();
    return;
  }
  // One writing operation for the whole file: one lock, one backup, and
  // a write failing at any row puts back the rows before it.
  write({files_.playerDataPath, files_.teamDataPath, files_.managerDataPath}, import);
}

}  // namespace

// ---------------------------------------------------------------------------
// The commands

class CommandRun {
public:
  // Holds references to the command, its arguments and the invocation, so it must not outlive the
  // locals of runCommandLine that they refer to.
  CommandRun(const Command& command, const std::vector<std::string>& args, const Invocation& invocation,
             std::ostream& out, std::ostream& messages)
      : command(command), args(args), invocation(invocation), out(out), messages(messages) {}

  /// The slot's run; only a command on a slot has one.
  Run& slot() const { return *run; }

  const Command& command;
  const std::vector<std::string>& args;
  const Invocation& invocation;
  std::ostream& out;
  std::ostream& messages;  ///< stderr, or nowhere with --quiet
  // Stays null for a command that is not on a slot. slot() dereferences it without a test, so the
  // handlers of such commands must not call it.
  Run* run = nullptr;
};

namespace {

std::string usageOf(const Command& command) { return "usage: " + std::string(programName) + " " + command.synopsis(); }

/// Runs the slot's part of a writing command, on a scratch copy with --dry-run.
void writing(CommandRun& run, const std::function<void(Run&)>& work) {
  // The work has to use the run it is given and not run.slot(): in a dry run the one given is the
  // copy, and going around it would change the slot itself.
  if (run.invocation.dryRun) {
    run.slot().dryRun(work);
  } else {
    work(run.slot());
  }
}

void runHelp(CommandRun& run) { run.out << (run.args.empty() ? usageText() : commandHelp(run.args[0])); }

void runVersion(CommandRun& run) { run.out << versionText(); }

void runFields(CommandRun& run) {
  // No files to tell the release: the one given, else v2.00.
  const std::string text = run.invocation.release.value_or("v2.00");
  const auto release = releaseFromText(text);
  if (!release) throw UsageError("unknown release '" + text + "': v1.56, v2.00 or Italian");
  const RecordKind kind = parseKind(run.args[0]);
  printFields(run.out, kind, fieldDescriptions(kind, *release));
}

void runOpen(CommandRun& run) { run.slot().open(); }

void runList(CommandRun& run) { run.slot().list(parseKind(run.args[0])); }

void runShow(CommandRun& run) { run.slot().show(parseKind(run.args[0]), parseRecordNumber(run.args[1])); }

void runSet(CommandRun& run) {
  const RecordKind kind = parseKind(run.args[0]);
  const std::uint32_t number = parseRecordNumber(run.args[1]);
  // The first two words are the kind and the number. The table's minimum of three arguments makes
  // begin() + 2 valid and leaves at least one assignment.
  const std::vector<std::string> assignments(run.args.begin() + 2, run.args.end());
  writing(run, [&](Run& slot) { slot.set(kind, number, assignments); });
}

void runSwap(CommandRun& run) {
  writing(run, [&](Run& slot) { slot.swap(run.args); });
}

void runAddPlayer(CommandRun& run) {
  writing(run, [&](Run& slot) { slot.addPlayer(run.args[0], run.args[1]); });
}

void runFixCaps(CommandRun& run) {
  writing(run, [](Run& slot) { slot.fixCaps(); });
}

void runFillStadiums(CommandRun& run) {
  writing(run, [](Run& slot) { slot.fillStadiums(); });
}

void runExport(CommandRun& run) { run.slot().exportAll(parseKind(run.args[0]), run.invocation.csv); }

void runImport(CommandRun& run) {
  // Does not go through writing(): the dry run flag is passed along, because import reports its
  // own changes.
  run.slot().import(parseKind(run.args[0]), run.args[1], ImportOptions{run.invocation.csv, run.invocation.dryRun});
}

void runDiff(CommandRun& run) {
  // BACKUP and --from both name the state to compare from, so only one of them can stand. The
  // table's argument count cannot express that, hence the test here.
  if (run.invocation.from && !run.args.empty()) throw UsageError(usageOf(run.command));
  const SavegameFiles& files = run.slot().files();
  const std::string before = run.invocation.from
                                 ? *run.invocation.from
                                 : chooseBackupDirectory(files, run.args.empty() ? std::string() : run.args[0]);
  printSlotDiff(before, run.slot().slotNumber(), files, run.slot().release(), run.invocation.json, run.out);
}

void runHistory(CommandRun& run) { listSlotHistory(run.slot().files(), run.out); }

void runBackups(CommandRun& run) { listSlotBackups(run.slot().files(), run.out); }

void runUndo(CommandRun& run) {
  // Without N one change is walked back. An N of 0 is refused instead of passing as nothing to do.
  const std::size_t count = run.args.empty() ? 1 : parseNumberIn(run.args[0], "N", 1, 1000000);
  const SavegameFiles& files = run.slot().files();
  if (run.invocation.dryRun) {
    // The history is looked up by the slot's own files, and the result goes into the copy. The two
    // must not be exchanged, since the copy holds only game and index files. runRestore follows
    // the same pattern with its snapshots.
    run.slot().dryRun([&](Run& copy) { undoChangesOnto(files, count, copy.files()); });
  } else {
    undoSlotChanges(files, count, run.messages);
  }
}

void runRestore(CommandRun& run) {
  const std::string name = run.args.empty() ? std::string() : run.args[0];
  const SavegameFiles& files = run.slot().files();
  if (run.invocation.dryRun) {
    run.slot().dryRun([&](Run& copy) { restoreSnapshotOnto(files, name, copy.files()); });
  } else {
    restoreSlotBackup(files, name, run.messages);
  }
}

// The maximum for a command with no upper limit. It suits slot commands only: for the others
// runCommandLine adds 1 to the maximum, and SIZE_MAX + 1 wraps to 0.
constexpr std::size_t any = SIZE_MAX;

// Members left out of a row keep the defaults of Command, and those named have to follow its
// declaration order, as designated initialisers require. checkInvocation, needsRelease and
// runCommandLine act on these values and not on command names; only open is singled out, by its
// handler. A row that names records needs its indexes checked, because record numbers are compared
// with the counts taken there.
const Command commandTable[] = {
    {.name = "open",
     .summary = "build the three index files",
     .help = "Builds the three index files pldata.idx, tmdata.idx and mgdata.idx in DIR for the slot.\n"
             "Every other command needs them; run open again after add-player or a change of slot.\n",
     .release = NeedsRelease::Yes,
     .needsIndexes = false,
     .handler = runOpen},
    {.name = "list",
     .arguments = "players|teams|managers",
     .summary = "one line per index record: number TAB name",
     .help = "One line per index record: the record number, a tab, the name. Control characters in a\n"
             "name are escaped (\\t, \\n, \\r, \\xHH) and a backslash is written \\\\.\n",
     .minArguments = 1,
     .maxArguments = 1,
     .first = FirstArgument::Kinds,
     .handler = runList},
    {.name = "show",
     .arguments = "player|team|manager N",
     .summary = "the record's fields as one JSON object",
     .help = "The record's fields as one JSON object on one line. `fields` lists them.\n",
     .minArguments = 2,
     .maxArguments = 2,
     .first = FirstArgument::Kind,
     .release = NeedsRelease::UnlessPlayers,
     .handler = runShow},
    {.name = "set",
     .arguments = "player|team|manager N FIELD=VALUE ...",
     .summary = "write fields in place",
     .help = "Writes the named fields in place, exactly their bytes. Every value is checked first: a\n"
             "wrong one writes nothing. The value a field holds is always taken back.\n",
     .options = takesDryRun,
     .minArguments = 3,
     .maxArguments = any,
     .first = FirstArgument::Kind,
     .release = NeedsRelease::UnlessPlayers,
     .handler = runSet},
    {.name = "swap",
     .arguments = "TEAM_A I TEAM_B J",
     .summary = "player swap (squad indexes from 0)",
     .help = "Player swap: the player at squad place I of TEAM_A and the one at place J of TEAM_B\n"
             "trade places (places count from 0).\n",
     .options = takesDryRun,
     .minArguments = 4,
     .maxArguments = 4,
     .release = NeedsRelease::Yes,
     .handler = runSwap},
    {.name = "add-player",
     .arguments = "FIRST SECOND",
     .summary = "player add",
     .help = "Player add: appends a player with the given names and prints his number. Run open after it.\n",
     .options = takesDryRun,
     .minArguments = 2,
     .maxArguments = 2,
     .handler = runAddPlayer},
    {.name = "fix-caps",
     .summary = "Fix caps bug",
     .help = "Fix caps bug: every player whose capsFixByte is 0 gets 1.\n",
     .options = takesDryRun,
     .handler = runFixCaps},
    {.name = "fill-stadiums",
     .summary = "StadiumFiller",
     .help = "StadiumFiller: every team's supporters becomes 126.\n",
     .options = takesDryRun,
     .release = NeedsRelease::Yes,
     .handler = runFillStadiums},
    {.name = "export",
     .arguments = "players|teams|managers [--csv]",
     .summary = "every record's fields, JSON lines or CSV",
     .help = "Every record's fields: one show line per record, or with --csv a header and one row per record.\n",
     .options = takesCsv,
     .minArguments = 1,
     .maxArguments = 1,
     .first = FirstArgument::Kinds,
     .release = NeedsRelease::UnlessPlayers,
     .handler = runExport},
    {.name = "import",
     .arguments = "players|teams|managers FILE [--csv] [--dry-run]",
     .summary = "set what export wrote",
     .help = "Reads what export writes (JSON lines, or CSV with --csv) and sets every field whose value\n"
             "differs from the record's, as set would, row by row. Every row is checked\n"
             "before anything is written: one faulty row and nothing is written. --dry-run prints each\n"
             "change (player 17 caps: 3 → 9) and writes nothing.\n",
     .options = takesCsv | takesDryRun,
     .minArguments = 2,
     .maxArguments = 2,
     .first = FirstArgument::Kinds,
     .release = NeedsRelease::UnlessPlayers,
     .handler = runImport},
    {.name = "diff",
     .arguments = "[BACKUP | --from DIR] [--json]",
     .summary = "changed fields since a snapshot (the newest)",
     .help = "The changes from snapshot BACKUP of the slot (the newest by default; 'backups' lists them), or\n"
             "from a copy of the slot's four files in DIR, to the slot as it is: one line\n"
             "per changed field (player 17 caps: 3 → 9), records added at the end included. --json prints\n"
             "one JSON object per change.\n",
     .options = takesJson | takesFrom,
     .maxArguments = 1,
     .first = FirstArgument::Backup,
     .release = NeedsRelease::Yes,
     // diff walks the data files themselves
     .needsIndexes = false,
     .handler = runDiff},
    {.name = "history",
     .summary = "the slot's changes, newest first, and its snapshots",
     .help = "The slot's changes, newest first: number, time (UTC), the command or window action and what\n"
             "it changed, tab-separated; '(undone by #K)' where an undo walked it back. A line\n"
             "'snapshot NAME' stands before the changes that snapshot is the way back from.\n",
     .needsIndexes = false,
     .handler = runHistory},
    {.name = "undo",
     .arguments = "[N]",
     .summary = "walk back the last N changes (1 by default)",
     .help = "Walks back the last N changes (1 by default), newest first, as one change of its own that undo\n"
             "walks back in turn. Refused, with nothing written, when the files changed since the last\n"
             "recorded change (the game saved): restore a snapshot then.\n",
     .options = takesDryRun,
     .maxArguments = 1,
     .needsIndexes = false,
     .handler = runUndo},
    {.name = "backups",
     .summary = "the slot's snapshots, newest first",
     .help = "The slot's snapshots, newest first: name, time (UTC) and size in bytes, tab-separated. A\n"
             "snapshot of the four game files is taken before the first change to a slot whose files are\n"
             "not as its history last saw them (the game saved, or there is no history yet).\n",
     .needsIndexes = false,
     .handler = runBackups},
    {.name = "restore",
     .arguments = "[NAME]",
     .summary = "put a snapshot back (the newest by default)",
     .help = "Puts the four game files of snapshot NAME (the newest by default, or its number) back, in\n"
             "place, after checking every file of it. Undo walks a restore back. Run open after it.\n",
     .options = takesDryRun,
     .maxArguments = 1,
     .first = FirstArgument::Backup,
     .needsIndexes = false,
     .handler = runRestore},
    {.name = "fields",
     .arguments = "player|team|manager [--release R]",
     .help = "Every field of a record: its name, what set takes, what it means.\n",
     .onSlot = false,
     .minArguments = 1,
     .maxArguments = 1,
     .first = FirstArgument::Kind,
     .handler = runFields},
    {.name = "help",
     .arguments = "[COMMAND]",
     .help = "The usage, or the help of one command.\n",
     .onSlot = false,
     .maxArguments = 1,
     .first = FirstArgument::Command,
     .handler = runHelp},
    {.name = "version",
     .help = "The program's name and version (as --version and -V print them).\n",
     .onSlot = false,
     .handler = runVersion},
};

/// "--csv belongs to export and import": the commands that take @p option.
std::string belongsTo(const std::string& optionName, CommandOption option) {
  std::vector<std::string_view> names;
  for (const Command& command : commands()) {
    // options is a set of bits, so a command can take several options, as import does with
    // takesCsv | takesDryRun.
    if (command.options & option) names.push_back(command.name);
  }
  std::string text = optionName + " belongs to ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Puts "and" before the last name and commas before the others: three names read "a, b and c",
    // a single one just "a".
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

/// What every command checks of its words and options before it runs.
void checkInvocation(const Command& command, const std::vector<std::string>& args, const Invocation& invocation) {
  // The options are looked at before the argument count, so a misplaced option is told by name
  // instead of being hidden behind the general usage line.
  for (const Option& option : options()) {
    // An option marked takesNoOption is tied to no particular command and passes for all of them.
    if (option.belongsTo != takesNoOption && invocation.given.count(option.name) &&
        !(command.options & option.belongsTo))
      throw UsageError(belongsTo(std::string(option.name), static_cast<CommandOption>(option.belongsTo)));
  }
  if (args.size() < command.minArguments || args.size() > command.maxArguments) throw UsageError(usageOf(command));
}

bool needsRelease(const Command& command, const std::vector<std::string>& args, bool dryRun) {
  switch (command.release) {
    case NeedsRelease::No: break;
    case NeedsRelease::Yes: return true;
    case NeedsRelease::UnlessPlayers:
      // Player records are handled without a release, so only these two words avoid the question;
      // they must stay the same as those parseKind takes for players. A misspelt or absent kind
      // counts as needing a release, and parseKind refuses the misspelt one in the handler.
      if (args.empty() || (args[0] != "player" && args[0] != "players")) return true;
      break;
  }
  // A dry run tells its changes as diff does, by the release's fields.
  return dryRun;
}

/// A stream that goes nowhere: the messages under --quiet.
class Discard : public std::streambuf {
protected:
  // Returning anything but end-of-file tells the stream that the character was taken, so it does
  // not go into a failed state. xsputn likewise reports all n characters as written.
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Each failure listed at the end becomes a message on err and a status. They go to err and not to
// messages, so --quiet does not hide them. An exception of any other type passes on to the caller.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const Environment& environment) {
  try {
    // The shells' completion scripts ask here: INDEX WORD...
    if (!args.empty() && args[0] == completeCommand) {
      // Handled before parseOptions, so a half-typed option among the words is not refused as
      // unknown. INDEX may equal the number of words, which stands for a new word at the end: with
      // two words typed, 0 to 2 are accepted.
      if (args.size() < 2) return 2;
      const std::vector<std::string> typed(args.begin() + 2, args.end());
      printCompletions(parseNumberIn(args[1], "INDEX", 0, static_cast<std::uint32_t>(typed.size())), typed, out);
      return 0;
    }
    const Invocation invocation = parseOptions(args);
    Discard discard;
    std::ostream nowhere(&discard);
    std::ostream& messages = invocation.quiet ? nowhere : err;
    // Help, and then version, are answered before any word is looked at, so they work without DIR
    // and beside an incomplete command.
    if (invocation.help) {
      out << usageText();
      return 0;
    }
    if (invocation.version) {
      out << versionText();
      return 0;
    }
    const auto& words = invocation.words;
    // A command without a slot, unless its name is the DIR of a slot command
    // (it then has more words than it takes).
    if (!words.empty()) {
      const Command* command = findCommand(words[0]);
      // The word count settles which meaning holds: "help show" has two words and runs help, while
      // "help 1 list" has three, one more than help takes, and is read as slot 1 in a folder named
      // help.
      if (command && !command->onSlot && words.size() <= 1 + command->maxArguments) {
        const std::vector<std::string> commandArgs(words.begin() + 1, words.end());
        checkInvocation(*command, commandArgs, invocation);
        CommandRun run(*command, commandArgs, invocation, out, messages);
        command->handler(run);
        return 0;
      }
    }
    // A slot command needs at least DIR, SLOT and COMMAND, so anything shorter that was not
    // handled above gets the whole usage text.
    if (words.size() < 3) {
      err << usageText();
      return 2;
    }
    if (words[0].empty()) throw UsageError("DIR is empty: name the folder that holds the savegames");
    const int slot = static_cast<int>(parseNumberIn(words[1], "SLOT", 1, 9));
    const std::vector<std::string> commandArgs(words.begin() + 3, words.end());
    const Command* command = findCommand(words[2]);
    // A command that takes no slot is refused here as well, so "DIR 1 version" counts as an
    // unknown command.
    if (!command || !command->onSlot) throw UsageError(unknownCommandMessage(words[2]));
    // Comes before the folder is looked at, so a faulty command line is told as such even where
    // DIR does not exist.
    checkInvocation(*command, commandArgs, invocation);
    requireDirectory(words[0]);
    const SavegameFiles files = savegameFiles(words[0], slot);
    // An earlier change that was cut short is put back before anything reads the files.
    writeSettings().onRecovered = [&messages](const std::string& message) {
      messages << programName << ": " << message << '\n';
    };
    if (const auto recovered = recoverInterruptedChange(files)) writeSettings().onRecovered(*recovered);
    // Declared before slotRun, which may keep a pointer to the team index inside it, and so
    // destroyed after it.
    ReleaseCheck check;
    const bool isOpen = command->handler == runOpen;
    const Release release = chooseRelease(
        files, invocation.release, needsRelease(*command, commandArgs, invocation.dryRun), isOpen ? &check : nullptr);
    Environment shown = environment;
    // --quiet and --no-progress are folded into the one flag that Run::progress looks at, so the
    // run needs to know nothing of the options.
    shown.stderrIsTerminal = environment.stderrIsTerminal && !invocation.quiet && !invocation.noProgress;
    Run slotRun(files, slot, release, out, err, shown);
    // An open writes the team index the release check built rather than walking the team file again.
    slotRun.useCheckedTeamIndex(check.teamIndexOf(release));
    slotRun.noteAction(command->name, commandArgs);
    if (command->needsIndexes) slotRun.requireIndexes();
    CommandRun run(*command, commandArgs, invocation, out, messages);
    run.run = &slotRun;
    command->handler(run);
    return 0;
  } catch (const UsageError& error) {
    err << programName << ": " << error.what() << '\n';
    return 2;
  } catch (const rt::IoError& error) {
    err << programName << ": ";
    // An error that carries no path is printed without the extra colon.
    if (!error.path().empty()) err << error.path() << ": ";
    err << error.what();
    // A code of its own says little; the system's words say what happened.
    if (error.code() >= rt::io_code::systemErrorBase && !error.systemText().empty()) {
      err << " (" << error.systemText() << ')';
    }
    err << '\n';
    return 1;
  } catch (const WriteRefused& refused) {
    err << programName << ": " << refused.what() << '\n';
    return 1;
  } catch (const FolderMissing& missing) {
    err << programName << ": " << missing.what() << '\n';
    return 1;
  } catch (const ReadRefused& refused) {
    err << programName << ": " << refused.what() << '\n';
    return 1;
  } catch (const WriteIncomplete& incomplete) {
    err << programName << ": " << incomplete.what() << '\n';
    return 1;
  } catch (const rt::Interrupted& interrupted) {
    err << programName << ": interrupted; the change was undone\n";
    // Follows the shells' convention for a program ended by a signal: SIGINT is 2 and gives 130.
    return 128 + interrupted.signal();
  }
}

}  // namespace

// The span points at the static table, so it stays valid for as long as the program runs.
std::span<const Command> commands() { return commandTable; }

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const Environment& environment) {
  const int status = runCommandLine(args, out, err, environment);
  writeSettings().onRecovered = nullptr;  // it speaks to this run's err
  // Comes last, when all output has been written, and its result replaces the command's status, so
  // a problem with the output can still change how the program ends.
  return checkOutput(out, err, status);
}

}  // namespace fb::cli
