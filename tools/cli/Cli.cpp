#include "cli/Cli.h"

#include "cli/Commands.h"
#include "cli/Export.h"
#include "cli/OutputCheck.h"
#include "cli/ProgressBar.h"
#include "cli/RecordFields.h"
#include "cli/RecordOutput.h"
#include "cli/SlotAccess.h"
#include "cli/SlotCommands.h"
#include "cli/UsageError.h"
#include "editors/ManagerEdit.h"
#include "editors/ManagerLinks.h"
#include "runtime/ByteFile.h"
#include "runtime/Cp1252.h"
#include "runtime/IoError.h"
#include "savegame/FileSet.h"
#include "savegame/IndexCheck.h"
#include "savegame/IndexFiles.h"
#include "savegame/OpenSavegame.h"
#include "savegame/ReadRefused.h"
#include "savegame/RecordCheck.h"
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
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

namespace fb::cli {

const char* const usageText =
    "usage: fieldbook-cli DIR SLOT [--release v1.56|v2.00|Italian] COMMAND ...\n"
    "  open                                    build the three index files\n"
    "  list players|teams|managers             one line per index record: number TAB name\n"
    "  show player|team|manager N              the record's fields as one JSON object\n"
    "  set player|team|manager N FIELD=VALUE ...  write fields in place\n"
    "  swap TEAM_A I TEAM_B J                  player swap (squad indexes from 0)\n"
    "  add-player FIRST SECOND                 player add\n"
    "  fix-caps                                Fix caps bug\n"
    "  fill-stadiums                           StadiumFiller\n"
    "  export players|teams|managers [--csv]   every record's fields, JSON lines or CSV\n"
    "  import players|teams|managers FILE [--csv] [--dry-run]  set what export wrote\n"
    "  diff [BACKUP | --from DIR] [--json]     changed fields since a snapshot (the newest)\n"
    "  history                                 the slot's changes, newest first, and its snapshots\n"
    "  undo [N]                                walk back the last N changes (1 by default)\n"
    "  backups                                 the slot's snapshots, newest first\n"
    "  restore [NAME]                          put a snapshot back (the newest by default)\n"
    "fieldbook-cli help [COMMAND] | fields player|team|manager | --version\n"
    "SLOT is 1..9; the release is the one the files fit (--release where they cannot\n"
    "tell). Exit status: 0 done, 1 I/O error or write refused (nothing written),\n"
    "2 usage error (nothing written). Field names and examples: docs/cli.md\n";

namespace {

constexpr const char* programName = "fieldbook-cli";

// ---------------------------------------------------------------------------
// The command line

struct Invocation {
  std::vector<std::string> words;  ///< DIR SLOT COMMAND ARGS…
  std::optional<std::string> release;  ///< as given; absent: told by the files
  bool csv = false;
  bool help = false;
  bool version = false;
  bool dryRun = false;
  bool json = false;
  std::optional<std::string> from;
};

Invocation parseOptions(const std::vector<std::string>& args) {
  Invocation invocation;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      if (arg == "-h" && !optionsEnded) {
        invocation.help = true;
      } else {
        invocation.words.push_back(arg);
      }
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help") {
      invocation.help = true;
    } else if (arg == "--csv") {
      invocation.csv = true;
    } else if (arg == "--version") {
      invocation.version = true;
    } else if (arg == "--dry-run") {
      invocation.dryRun = true;
    } else if (arg == "--json") {
      invocation.json = true;
    } else if (arg == "--from") {
      if (i + 1 == args.size()) throw UsageError("--from needs a directory");
      invocation.from = args[++i];
    } else if (arg == "--release") {
      if (i + 1 == args.size()) throw UsageError("--release needs a value: v1.56, v2.00 or Italian");
      invocation.release = args[++i];
    } else if (arg.rfind("--release=", 0) == 0) {
      invocation.release = arg.substr(10);
    } else {
      throw UsageError("unknown option '" + arg + "'");
    }
  }
  return invocation;
}

/// A whole number from @p min to @p max, or a usage error about @p what.
std::uint32_t parseNumberIn(const std::string& text, const std::string& what, std::uint32_t min, std::uint32_t max) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || end != text.data() + text.size() || error != std::errc() || value < min || value > max)
    throw UsageError(what + " must be a number from " + std::to_string(min) + " to " + std::to_string(max) +
                     ", not '" + text + "'");
  return value;
}

/// A record number: the 16-bit numbers of the index files.
std::uint32_t parseRecordNumber(const std::string& text) {
  return parseNumberIn(text, "the record number", 0, UINT16_MAX);
}

RecordKind parseKind(const std::string& word) {
  if (word == "player" || word == "players") return RecordKind::Player;
  if (word == "team" || word == "teams") return RecordKind::Team;
  if (word == "manager" || word == "managers") return RecordKind::Manager;
  throw UsageError("'" + word + "' is not players, teams or managers");
}

IndexKind indexKind(RecordKind kind) {
  switch (kind) {
    case RecordKind::Player: return IndexKind::Player;
    case RecordKind::Team: return IndexKind::Team;
    case RecordKind::Manager: return IndexKind::Manager;
  }
  return IndexKind::Player;
}

/// Whether a command places fields by the release: the index build, and
/// everything that reads or writes team or manager records.
bool commandNeedsRelease(const std::string& command, const std::vector<std::string>& args) {
  if (command == "open" || command == "swap" || command == "fill-stadiums" || command == "diff") return true;
  if (command == "show" || command == "set" || command == "export" || command == "import")
    return args.empty() || (args[0] != "player" && args[0] != "players");
  return false;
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
  Run(const SavegameFiles& files, int slot, Release release, std::ostream& out, std::ostream& err,
      const Environment& environment)
      : files_(files), slot_(slot), release_(release), out_(out), err_(err), environment_(environment) {
    for (const RecordKind kind : {RecordKind::Player, RecordKind::Team, RecordKind::Manager})
      descriptions_[static_cast<std::size_t>(kind)] = fieldDescriptions(kind, release);
  }

  int execute(const std::string& command, const std::vector<std::string>& args, const Invocation& invocation);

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
  void noteChange(std::string line) override { note_.changes.push_back(std::move(line)); }
  void onScratchCopy(const std::function<void(SlotAccess&)>& work) override;

private:
  // Commands
  void open();
  void list(RecordKind kind);
  void show(RecordKind kind, std::uint32_t number);
  void set(RecordKind kind, std::uint32_t number, const std::vector<std::string>& assignments);
  void exportAll(RecordKind kind, bool csv);
  void swap(const std::vector<std::string>& args);
  void addPlayer(const std::string& firstName, const std::string& secondName);
  /// Runs @p write as one writing operation on the slot, writing @p written.
  void write(const std::vector<std::string>& written, const std::function<void()>& write) const;
  /// The record position of record @p number from its index, checked against
  /// the data file before a write (RecordCheck.h).
  std::uint32_t checkedPosition(RecordKind kind, std::uint32_t number, Guarding guarding = Guarding::Write) const;

  // Index files
  void requireIndexes();
  void requireRecord(RecordKind kind, std::uint32_t number) const;
  const std::string& dataPath(RecordKind kind) const;
  const std::string& indexPath(RecordKind kind) const;
  /// The record's name (UTF-8) and position from its index record.
  std::pair<std::string, std::uint32_t> indexed(RecordKind kind, std::uint32_t number) const;
  RecordValues readRecord(rt::ByteFile& file, RecordKind kind, std::uint32_t number,
                          const std::vector<FieldDescription>& descriptions) const;

  // set
  void checkTeamReference(const Edit& edit) const;
  void setManager(std::uint16_t number, std::uint32_t position, const std::vector<Edit>& edits);
  void checkLinkMove(rt::ByteFile& managers, std::uint16_t managerNumber, const Edit& edit,
                     std::uint16_t current, const std::vector<Edit>& edits) const;
  ManagerFiles managerFiles() const {
    return {files_.managerDataPath, files_.managerIndexPath, files_.teamDataPath, files_.teamIndexPath, release_};
  }

  std::unique_ptr<Progress> progress(const std::string& label) const;

  SavegameFiles files_;
  int slot_;
  Release release_;
  std::ostream& out_;
  std::ostream& err_;
  Environment environment_;
  /// Set for the run on a scratch copy: its writes are not backed up.
  bool onScratch_ = false;
  /// What the history records of this run's change.
  WriteNote note_;
  const CheckedTeamIndex* checkedTeams_ = nullptr;
  std::array<std::uint32_t, 3> counts_{};
  std::array<std::vector<FieldDescription>, 3> descriptions_;
};

const std::string& Run::dataPath(RecordKind kind) const {
  switch (kind) {
    case RecordKind::Player: return files_.playerDataPath;
    case RecordKind::Team: return files_.teamDataPath;
    case RecordKind::Manager: return files_.managerDataPath;
  }
  return files_.playerDataPath;
}

const std::string& Run::indexPath(RecordKind kind) const {
  switch (kind) {
    case RecordKind::Player: return files_.playerIndexPath;
    case RecordKind::Team: return files_.teamIndexPath;
    case RecordKind::Manager: return files_.managerIndexPath;
  }
  return files_.playerIndexPath;
}

std::unique_ptr<Progress> Run::progress(const std::string& label) const {
  if (environment_.stderrIsTerminal) return std::make_unique<ProgressBar>(err_, label);
  return std::make_unique<NoProgress>();
}

void Run::requireIndexes() {
  for (const RecordKind kind : {RecordKind::Player, RecordKind::Team, RecordKind::Manager}) {
    const IndexCheck check = checkIndex(dataPath(kind), indexPath(kind), indexKind(kind));
    const std::string index = fileName(indexPath(kind));
    switch (check.state) {
      case IndexState::Matches: break;
      case IndexState::Missing:
        throw UsageError(index + " is missing: run 'open' for this slot first");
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

void Run::requireRecord(RecordKind kind, std::uint32_t number) const {
  const std::uint32_t count = recordCount(kind);
  if (number < count) return;
  if (count == 0) throw UsageError("there is no " + std::string(kindName(kind)) + " " + std::to_string(number) +
                                   ": the savegame has no " + plural(kind));
  throw UsageError("there is no " + std::string(kindName(kind)) + " " + std::to_string(number) + " (" +
                   plural(kind) + " are numbered 0 to " + std::to_string(count - 1) + ")");
}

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
  return {};
}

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
  runWrite(files_, written, write, onScratch_ ? Writes::ScratchCopy : Writes::GameFiles, &note_);
}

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
  buildSavegameIndexes(
      files_, release_,
      [&](IndexKind kind) -> Progress& {
        bar.reset();  // ends the line of the build before
        bar = progress(kind == IndexKind::Player    ? "Player data"
                       : kind == IndexKind::Manager ? "Manager data"
                                                    : "Team data");
        return *bar;
      },
      checkedTeams_);
}

void Run::list(RecordKind kind) {
  readIndexEntries(indexPath(kind), indexKind(kind), [this](const IndexEntry& entry) {
    out_ << entry.recordNumber << '\t' << escapedControls(rt::decodeCp1252(entry.name)) << '\n';
  });
}

void Run::show(RecordKind kind, std::uint32_t number) {
  requireRecord(kind, number);
  // Checked as a write is: a stale or torn index is refused, not shown.
  checkedPosition(kind, number, Guarding::Read);
  const auto descriptions = fieldDescriptions(kind, release_);
  rt::ByteFile file(dataPath(kind), rt::ByteFile::Mode::Read);
  const RecordValues record = readRecord(file, kind, number, descriptions);
  file.close();
  writeJson(out_, descriptions, record);
}

void Run::exportAll(RecordKind kind, bool csv) {
  exportRecords(out_, {kind, indexKind(kind), dataPath(kind), indexPath(kind), recordCount(kind)}, release_, csv);
}

void Run::checkTeamReference(const Edit& edit) const {
  if (!edit.value) return;
  const auto team = static_cast<std::uint32_t>(*edit.value);
  const std::uint32_t teams = recordCount(RecordKind::Team);
  if (team >= teams)
    throw UsageError(edit.label() + ": there is no team " + std::to_string(team) + " (teams are numbered 0 to " +
                     std::to_string(teams == 0 ? 0 : teams - 1) + ")");
  if (edit.description->setting == Setting::NationalTeam) {
    const TeamIndexRecord record = readTeamIndexRecord(files_.teamIndexPath, team);
    if (record.nationFlag == 0)
      throw UsageError(edit.label() + ": team " + std::to_string(team) + " (" + rt::decodeCp1252(record.name) +
                       ") is not a national team");
  }
}

RecordValues Run::record(RecordKind kind, std::uint32_t number) {
  requireRecord(kind, number);
  rt::ByteFile file(dataPath(kind), rt::ByteFile::Mode::Read);
  RecordValues values = readRecord(file, kind, number, descriptions(kind));
  file.close();
  return values;
}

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
    return a.description != b.description ? a.description < b.description : a.element < b.element;
  });
  return edits;
}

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
    const std::string field =
        edit.element < 0 ? std::string(edit.description->name)
                         : std::string(elementNames(edit.description->shape)[static_cast<std::size_t>(edit.element)]);
    noteChange(changeLine(kindName(kind), number, field, text(heldValue(fields, present.values, edit)), text(edit.value)));
  }
  writeEdits(kind, number, edits);
}

void Run::writeEdits(RecordKind kind, std::uint32_t number, const std::vector<Edit>& edits) {
  if (edits.empty()) return;
  if (kind == RecordKind::Manager) {
    write({files_.managerDataPath, files_.teamDataPath}, [&] {
      setManager(static_cast<std::uint16_t>(number), checkedPosition(kind, number), edits);
    });
    return;
  }
  write({dataPath(kind)}, [&] {
    const std::uint32_t position = checkedPosition(kind, number);
    rt::ByteFile file(dataPath(kind), rt::ByteFile::Mode::ReadWrite);
    for (const Edit& edit : edits) writeEdit(file, position, edit);
    file.close();
  });
}

TeamLink teamLink(const Edit& edit) {
  return edit.description->setting == Setting::ClubLink ? TeamLink::Club : TeamLink::NationalTeam;
}

bool isLink(const Edit& edit) {
  return edit.description->setting == Setting::ClubLink || edit.description->setting == Setting::NationalTeamLink;
}

/// A link move keeps "a manager's club names team T exactly when T's manager
/// names him" only when the team joined has no manager, or one who leads it
/// through the same kind of link. Anything else (the team is the manager's own
/// other link, or another manager's national team where a club is asked) the
/// move would leave half-linked, so it is refused before anything is written.
void Run::checkLinkMove(rt::ByteFile& managers, std::uint16_t managerNumber, const Edit& edit,
                        std::uint16_t current, const std::vector<Edit>& edits) const {
  const std::string name = edit.label();
  const bool moves = edit.value.value_or(team::none) != current;
  if (!moves) return;
  if (current != team::none && current >= recordCount(RecordKind::Team))
    throw UsageError(name + ": the manager's present " + name + " is team " + std::to_string(current) +
                     ", which the team index does not have");
  if (!edit.value) return;
  const auto joined = static_cast<std::uint16_t>(*edit.value);
  for (const Edit& other : edits) {
    if (&other != &edit && isLink(other) && other.value == edit.value)
      throw UsageError("club and nationalTeam cannot both be team " + std::to_string(joined));
  }
  const ManagerFiles files = managerFiles();
  rt::ByteFile teams(files.teamDataPath, rt::ByteFile::Mode::Read);
  const auto teamManager = static_cast<std::uint16_t>(
      readField(teams, getTfpos(files.teamIndexPath, joined), team::managerField(release_)));
  teams.close();
  if (teamManager == team::none) return;
  if (teamManager >= recordCount(RecordKind::Manager))
    throw UsageError(name + ": team " + std::to_string(joined) + " names manager " + std::to_string(teamManager) +
                     ", who is not in the manager index");
  const auto theirs = readField(managers, getMfpos(files.managerIndexPath, teamManager), linkField(teamLink(edit)));
  if (theirs != joined && teamManager == managerNumber)
    throw UsageError(name + ": team " + std::to_string(joined) + " is already this manager's " +
                     (teamLink(edit) == TeamLink::Club ? "nationalTeam" : "club") + "; take that link away first");
  if (theirs != joined)
    throw UsageError(name + ": team " + std::to_string(joined) + " is led by manager " +
                     std::to_string(teamManager) + ", but not as his " + name +
                     "; a team has one manager, so take that link away first");
}

void Run::setManager(std::uint16_t number, std::uint32_t position, const std::vector<Edit>& edits) {
  const ManagerFiles files = managerFiles();
  rt::ByteFile file(files.managerDataPath, rt::ByteFile::Mode::ReadWrite);
  // Every check reads; only when all have passed does anything get written.
  std::vector<std::uint16_t> current;
  for (const Edit& edit : edits) {
    current.push_back(isLink(edit) ? static_cast<std::uint16_t>(readField(file, position, linkField(teamLink(edit))))
                                   : team::none);
  }
  for (std::size_t i = 0; i < edits.size(); ++i) {
    if (isLink(edits[i])) checkLinkMove(file, number, edits[i], current[i], edits);
  }
  // The editor's Save, through one handle F, without its two messages.
  EditedManager manager{file, number, position};
  const MessageSink silent = [](const std::string&) {};
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Edit& edit = edits[i];
    if (!isLink(edit)) {
      writeEdit(file, position, edit);
      continue;
    }
    // Team numbers stand for list positions: a choice is unchanged when the
    // team is the same, and none is -1.
    const auto asPosition = [](std::uint16_t team) { return team == team::none ? -1 : static_cast<int>(team); };
    const auto selected = static_cast<std::uint16_t>(edit.value.value_or(team::none));
    const TeamChoice choice{asPosition(selected), selected, asPosition(current[i]), current[i]};
    saveTeamChoice(files, manager, teamLink(edit), choice, silent);
  }
  file.close();
}

void Run::swap(const std::vector<std::string>& args) {
  SwapSide sides[2]{};
  rt::ByteFile teams(files_.teamDataPath, rt::ByteFile::Mode::Read);
  for (int s = 0; s < 2; ++s) {
    const std::string which = s == 0 ? "TEAM_A" : "TEAM_B";
    const std::uint32_t team = parseRecordNumber(args[2 * s]);
    requireRecord(RecordKind::Team, team);
    // The window offers the places of the squad list, 0 to squadCount - 1.
    const std::uint8_t count = readSquadCount(teams, indexed(RecordKind::Team, team).second, release_);
    if (count == 0) throw UsageError("team " + std::to_string(team) + " has no players in its squad");
    const std::uint32_t place =
        parseNumberIn(args[2 * s + 1], "the squad place of team " + std::to_string(team), 0, count - 1u);
    sides[s] = {static_cast<std::uint16_t>(team), place};
  }
  teams.close();
  try {
    write({files_.teamDataPath, files_.playerDataPath}, [&] {
      swapPlayers({files_.teamIndexPath, files_.teamDataPath, files_.playerIndexPath, files_.playerDataPath},
                  release_, sides[0], sides[1]);
    });
  } catch (const PlayerSwapRefused& refused) {
    throw UsageError(refused.what());
  }
}

void Run::addPlayer(const std::string& firstName, const std::string& secondName) {
  refuseControlCharacters("the first name", firstName);
  refuseControlCharacters("the second name", secondName);
  try {
    std::uint16_t added = 0;
    write({files_.playerDataPath}, [&] {
      added = fb::addPlayer({files_.generalDataPath, files_.playerIndexPath, files_.playerDataPath}, firstName,
                            secondName);
    });
    out_ << added << '\n';
  } catch (const PlayerAddRefused& refused) {
    throw UsageError(refused.what());
  }
}

void Run::onScratchCopy(const std::function<void(SlotAccess&)>& work) {
  const ScratchDirectory scratch;
  for (const std::string* path : {&files_.playerDataPath, &files_.teamDataPath, &files_.managerDataPath,
                                  &files_.generalDataPath, &files_.playerIndexPath, &files_.teamIndexPath,
                                  &files_.managerIndexPath})
    scratch.copyIn(*path);
  std::ostringstream discarded;
  Run copy(savegameFiles(scratch.path(), slot_), slot_, release_, discarded, discarded, Environment{});
  copy.onScratch_ = true;
  copy.requireIndexes();
  work(copy);
}

int Run::execute(const std::string& command, const std::vector<std::string>& args, const Invocation& invocation) {
  const bool csv = invocation.csv;
  note_.action = command;
  for (const std::string& arg : args) note_.action += " " + arg;
  const auto expectArgs = [&](std::size_t n, const char* form) {
    if (args.size() != n) throw UsageError(std::string("usage: ") + programName + " DIR SLOT " + form);
  };
  static const std::vector<std::string> commands{"open",   "list",    "show",    "set",     "swap",
                                                 "add-player", "fix-caps", "fill-stadiums", "export", "import",
                                                 "diff",   "history", "undo",    "backups", "restore"};
  if (std::find(commands.begin(), commands.end(), command) == commands.end())
    throw UsageError("unknown command '" + command + "'");
  if (csv && command != "export" && command != "import") throw UsageError("--csv belongs to export and import");
  if (invocation.dryRun && command != "import") throw UsageError("--dry-run belongs to import");
  if ((invocation.json || invocation.from) && command != "diff")
    throw UsageError(std::string(invocation.json ? "--json" : "--from") + " belongs to diff");
  if (command == "open") {
    expectArgs(0, "open");
    open();
    return 0;
  }
  if (command == "backups") {
    expectArgs(0, "backups");
    listSlotBackups(files_, out_);
    return 0;
  }
  if (command == "history") {
    expectArgs(0, "history");
    listSlotHistory(files_, out_);
    return 0;
  }
  if (command == "undo") {
    if (args.size() > 1) throw UsageError(std::string("usage: ") + programName + " DIR SLOT undo [N]");
    undoSlotChanges(files_, args.empty() ? 1 : parseNumberIn(args[0], "N", 1, 1000000), err_);
    return 0;
  }
  if (command == "restore") {
    if (args.size() > 1) throw UsageError(std::string("usage: ") + programName + " DIR SLOT restore [NAME]");
    restoreSlotBackup(files_, args.empty() ? std::string() : args[0], err_);
    return 0;
  }
  // diff walks the data files themselves: it needs no index.
  if (command != "diff") requireIndexes();
  if (command == "list") {
    expectArgs(1, "list players|teams|managers");
    list(parseKind(args[0]));
  } else if (command == "show") {
    expectArgs(2, "show player|team|manager N");
    show(parseKind(args[0]), parseRecordNumber(args[1]));
  } else if (command == "set") {
    if (args.size() < 3) {
      throw UsageError(std::string("usage: ") + programName + " DIR SLOT set player|team|manager N FIELD=VALUE ...");
    }
    set(parseKind(args[0]), parseRecordNumber(args[1]),
        std::vector<std::string>(args.begin() + 2, args.end()));
  } else if (command == "swap") {
    expectArgs(4, "swap TEAM_A I TEAM_B J");
    swap(args);
  } else if (command == "add-player") {
    expectArgs(2, "add-player FIRST SECOND");
    addPlayer(args[0], args[1]);
  } else if (command == "fix-caps") {
    expectArgs(0, "fix-caps");
    write({files_.playerDataPath}, [&] { fixCapsBug(files_.playerDataPath, *progress("Fix caps bug")); });
  } else if (command == "fill-stadiums") {
    expectArgs(0, "fill-stadiums");
    write({files_.teamDataPath}, [&] { fillStadiums(files_.teamDataPath, release_, *progress("StadiumFiller")); });
  } else if (command == "export") {
    expectArgs(1, "export players|teams|managers [--csv]");
    exportAll(parseKind(args[0]), csv);
  } else if (command == "import") {
    expectArgs(2, "import players|teams|managers FILE [--csv] [--dry-run]");
    const auto import = [&] {
      importRecords(*this, files_, release_, parseKind(args[0]), args[1], ImportOptions{csv, invocation.dryRun}, out_);
    };
    if (invocation.dryRun) {
      import();
    } else {
      // One writing operation for the whole file: one lock, one backup, and
      // a write failing at any row puts back the rows before it.
      write({files_.playerDataPath, files_.teamDataPath, files_.managerDataPath}, import);
    }
  } else if (command == "diff") {
    const std::string usage = std::string("usage: ") + programName + " DIR SLOT diff [BACKUP | --from DIR] [--json]";
    if (args.size() > 1 || (invocation.from && !args.empty())) throw UsageError(usage);
    const std::string before =
        invocation.from ? *invocation.from : chooseBackupDirectory(files_, args.empty() ? std::string() : args[0]);
    printSlotDiff(before, slot_, files_, release_, invocation.json, out_);
  } else {
    throw UsageError("unknown command '" + command + "'");
  }
  return 0;
}

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const Environment& environment) {
  try {
    const Invocation invocation = parseOptions(args);
    if (invocation.help) {
      out << usageText;
      return 0;
    }
    if (invocation.version) {
      out << versionText();
      return 0;
    }
    const auto& words = invocation.words;
    if (!words.empty() && words[0] == "help" && words.size() <= 2) {
      out << (words.size() == 1 ? std::string(usageText) : commandHelp(words[1]));
      return 0;
    }
    if (!words.empty() && words[0] == "fields" && words.size() == 2) {
      // No files to tell the release: the one given, else v2.00.
      const std::string text = invocation.release.value_or("v2.00");
      const auto release = releaseFromText(text);
      if (!release) throw UsageError("unknown release '" + text + "': v1.56, v2.00 or Italian");
      const RecordKind kind = parseKind(words[1]);
      printFields(out, kind, fieldDescriptions(kind, *release));
      return 0;
    }
    if (invocation.words.size() < 3) {
      err << usageText;
      return 2;
    }
    if (invocation.words[0].empty()) throw UsageError("DIR is empty: name the folder that holds the savegames");
    const int slot = static_cast<int>(parseNumberIn(invocation.words[1], "SLOT", 1, 9));
    const SavegameFiles files = savegameFiles(invocation.words[0], slot);
    const std::vector<std::string> commandArgs(invocation.words.begin() + 3, invocation.words.end());
    const std::string& command = invocation.words[2];
    // An earlier change that was cut short is put back before anything reads the files.
    writeSettings().onRecovered = [&err](const std::string& message) { err << programName << ": " << message << '\n'; };
    if (const auto recovered = recoverInterruptedChange(files)) writeSettings().onRecovered(*recovered);
    ReleaseCheck check;
    const Release release = chooseRelease(files, invocation.release, commandNeedsRelease(command, commandArgs),
                                          command == "open" ? &check : nullptr);
    Run run(files, slot, release, out, err, environment);
    // An open writes the team index the release check built rather than walking the team file again.
    run.useCheckedTeamIndex(check.teamIndexOf(release));
    return run.execute(command, commandArgs, invocation);
  } catch (const UsageError& error) {
    err << programName << ": " << error.what() << '\n';
    return 2;
  } catch (const rt::IoError& error) {
    err << programName << ": ";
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
  } catch (const ReadRefused& refused) {
    err << programName << ": " << refused.what() << '\n';
    return 1;
  } catch (const WriteIncomplete& incomplete) {
    err << programName << ": " << incomplete.what() << '\n';
    return 1;
  } catch (const rt::Interrupted& interrupted) {
    err << programName << ": interrupted; the change was undone\n";
    return 128 + interrupted.signal();
  }
}

}  // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const Environment& environment) {
  const int status = runCommandLine(args, out, err, environment);
  writeSettings().onRecovered = nullptr;  // it speaks to this run's err
  return checkOutput(out, err, status);
}

}  // namespace fb::cli
