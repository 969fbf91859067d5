// fieldbook-cli as whole processes against `cat` of the files they read.
//
// One v2.00 sample of 65,535 players, 5,000 teams and 5,000 managers is
// written once and stays in the page cache. Each iteration runs the floor and
// the command one after the other, both as processes with their output to
// /dev/null:
//   BM_CliOpen           `fieldbook-cli DIR 1 open`            vs `cat` of the three data files
//   BM_CliExportPlayers  `fieldbook-cli DIR 1 export players`  vs `cat` of the player file
//   BM_CliExportPlayersCsv  the same with --csv
//   BM_CliSet            `fieldbook-cli DIR 1 set player 7 caps=N` (N alternating, so each run
//                        changes a byte: journal, syncs and history entry)  vs `show player 7`
//   BM_CliFixCapsDryRun  `fieldbook-cli DIR 1 fix-caps --dry-run` (a scratch copy, the repair on
//                        it, and the change lines of every player it mends)  vs `cp` of the four
//                        files and `diff --from` of a copy the real repair mended: the same copy
//                        and the same lines, without the repair
//   BM_CliImportUnchanged     `import players FILE` of what `export players` wrote (nothing
//                             to change)  vs that `export players`
//   BM_CliImportUnchangedCsv  the same with --csv
//   BM_CliImportChanged       `import players FILE` of the export with 1,000 rows' caps changed,
//                             and back again in the next iteration (each run writes 1,000
//                             records: journal, syncs, history)  vs `export players`
//   BM_CliImportPeakMemory    the peak memory of the import of the unchanged export (JSON and CSV),
//                             of the 1,000 changed rows (and back), of a 1 GiB file of that export's rows padded with blanks (streamed,
//                             nothing to change) and of one line of 1 GiB (refused at its first
//                             MiB); no timing, the goal is 16 MiB each. A figure is the peak of
//                             the process, which starts with this one's pages (floor_MiB)
//   BM_CliDiff           `fieldbook-cli COPY 1 diff --from DIR`, COPY the slot with 1,000 players,
//                        100 teams and 100 managers changed  vs `cmp -l` of each of the four files,
//                        both writing to a file (cmp would stop at the first difference on /dev/null)
//   BM_CliDiffMemory     the same diff's peak resident memory (MiB, goal 16)
// The counters give the medians, their ratio and the goal it must meet.

#include "BenchSlot.h"
#include "RatioTiming.h"
#include "runtime/ByteFile.h"
#include "savegame/IndexFiles.h"
#include "savegame/ManagerLayout.h"
#include "savegame/PlayerLayout.h"
#include "savegame/TeamLayout.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#ifndef FIELDBOOK_CLI_PATH
#error "FIELDBOOK_CLI_PATH must name the fieldbook-cli program"
#endif

namespace {

using namespace fb;

std::vector<std::string> cli(const std::vector<std::string>& words) {
  std::vector<std::string> argv{FIELDBOOK_CLI_PATH, bench::largestSlot().dir.path().string(), "1"};
  argv.insert(argv.end(), words.begin(), words.end());
  return argv;
}

void compareProcesses(benchmark::State& state, const std::vector<std::string>& floor,
                      const std::vector<std::string>& operation, double goal) {
  bench::runProcess(floor);  // warm the cache and the programs' pages
  bench::runProcess(operation);
  bench::RatioTimer timer;
  for (auto _ : state) {
    timer.floor([&] { bench::runProcess(floor); });
    timer.operation([&] { bench::runProcess(operation); });
  }
  timer.report(state, goal);
}

void BM_CliOpen(benchmark::State& state) {
  const auto& files = bench::largestSlot().files;
  compareProcesses(state, {"cat", files.playerDataPath, files.teamDataPath, files.managerDataPath}, cli({"open"}), 1.5);
}
BENCHMARK(BM_CliOpen)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_CliExportPlayers(benchmark::State& state) {
  bench::runProcess(cli({"open"}));
  compareProcesses(state, {"cat", bench::largestSlot().files.playerDataPath}, cli({"export", "players"}), 10);
}
BENCHMARK(BM_CliExportPlayers)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CliExportPlayersCsv(benchmark::State& state) {
  bench::runProcess(cli({"open"}));
  compareProcesses(state, {"cat", bench::largestSlot().files.playerDataPath}, cli({"export", "players", "--csv"}), 10);
}
BENCHMARK(BM_CliExportPlayersCsv)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CliSet(benchmark::State& state) {
  bench::runProcess(cli({"open"}));
  const auto show = cli({"show", "player", "7"});
  bench::runProcess(show);
  bench::runProcess(cli({"set", "player", "7", "caps=1"}));  // the slot's snapshot, before the timings
  bench::RatioTimer timer;
  int caps = 2;
  for (auto _ : state) {
    timer.floor([&] { bench::runProcess(show); });
    const auto set = cli({"set", "player", "7", "caps=" + std::to_string(caps)});
    timer.operation([&] { bench::runProcess(set); });
    caps = 3 - caps;
  }
  timer.report(state, 2);
}
BENCHMARK(BM_CliSet)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_CliFixCapsDryRun(benchmark::State& state) {
  const bench::BenchSlot& original = bench::largestSlot();
  bench::runProcess(cli({"open"}));
  // A copy of the slot the real repair mended, for the floor's diff.
  const bench::BenchSlot mended(0, 0, 0);
  const std::vector<std::string> gameFiles{original.files.playerDataPath, original.files.teamDataPath,
                                           original.files.managerDataPath, original.files.generalDataPath};
  std::vector<std::string> copyFiles{"cp"};
  copyFiles.insert(copyFiles.end(), gameFiles.begin(), gameFiles.end());
  copyFiles.push_back(mended.dir.path().string());
  bench::runProcess(copyFiles);
  const std::vector<std::string> onMended{FIELDBOOK_CLI_PATH, mended.dir.path().string(), "1"};
  const auto mendedCli = [&](std::vector<std::string> words) {
    words.insert(words.begin(), onMended.begin(), onMended.end());
    return words;
  };
  bench::runProcess(mendedCli({"open"}));
  bench::runProcess(mendedCli({"fix-caps"}));
  // The floor's copy goes where the dry run's would: a scratch folder of its own.
  const test::TempDir scratch;
  copyFiles.back() = scratch.path().string();
  const auto diff = mendedCli({"diff", "--from", original.dir.path().string()});
  const auto dryRun = cli({"fix-caps", "--dry-run"});
  bench::runProcess(diff);
  bench::runProcess(dryRun);
  bench::RatioTimer timer;
  for (auto _ : state) {
    timer.floor([&] {
      bench::runProcess(copyFiles);
      bench::runProcess(diff);
    });
    timer.operation([&] { bench::runProcess(dryRun); });
  }
  timer.report(state, 2.5);
}
BENCHMARK(BM_CliFixCapsDryRun)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---------------------------------------------------------------------------
// import

/// The import files, written once into a scratch folder of their own.
struct ImportFiles {
  test::TempDir dir;
  std::string json = dir.file("players.jsonl");
  std::string csv = dir.file("players.csv");
  std::string changed = dir.file("changed.jsonl");  ///< 1,000 rows with other caps

  ImportFiles() {
    bench::runProcess(cli({"open"}));
    bench::runProcess(cli({"export", "players"}), 0, json);
    bench::runProcess(cli({"export", "players", "--csv"}), 0, csv);
    // Every 65th row of the 65,535, caps one higher (modulo the byte's 256).
    std::ifstream in(json);
    std::ofstream out(changed);
    std::size_t row = 0;
    for (std::string line; std::getline(in, line); ++row) {
      if (row % 65 == 0 && row / 65 < 1000) {
        const std::size_t at = line.find("\"caps\":") + 7;
        const std::size_t end = line.find(',', at);
        const int caps = (std::stoi(line.substr(at, end - at)) + 1) % 256;
        line.replace(at, end - at, std::to_string(caps));
      }
      out << line << '\n';
    }
  }
};

const ImportFiles& importFiles() {
  static const ImportFiles files;
  return files;
}

void BM_CliImportUnchanged(benchmark::State& state) {
  compareProcesses(state, cli({"export", "players"}), cli({"import", "players", importFiles().json}), 3);
}
BENCHMARK(BM_CliImportUnchanged)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CliImportUnchangedCsv(benchmark::State& state) {
  compareProcesses(state, cli({"export", "players", "--csv"}), cli({"import", "players", importFiles().csv, "--csv"}),
                   3);
}
BENCHMARK(BM_CliImportUnchangedCsv)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CliImportChanged(benchmark::State& state) {
  const ImportFiles& files = importFiles();
  const auto floor = cli({"export", "players"});
  const auto changed = cli({"import", "players", files.changed});
  const auto back = cli({"import", "players", files.json});
  // The slot's snapshot, and the files in the cache, before the timings.
  bench::runProcess(changed);
  bench::runProcess(back);
  bench::RatioTimer timer;
  bool forth = true;
  for (auto _ : state) {
    timer.floor([&] { bench::runProcess(floor); });
    timer.operation([&] { bench::runProcess(forth ? changed : back); });
    forth = !forth;
  }
  timer.report(state, 4);
}
BENCHMARK(BM_CliImportChanged)->Unit(benchmark::kMillisecond)->Iterations(20);

/// Writes @p path of @p size bytes: the JSON lines of the file @p rows, each
/// padded with blanks before its end to size / their count bytes; blank
/// lines after them. Written a line at a time: this process stays small.
void writePaddedRows(const std::string& path, const std::string& rows, std::uint64_t size) {
  std::uint64_t count = 0;
  {
    std::ifstream in(rows);
    for (std::string line; std::getline(in, line);) ++count;
  }
  const std::uint64_t length = size / count;  // with its LF
  std::ifstream in(rows);
  std::ofstream out(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    line.insert(line.size() - 1, std::string(length - 1 - line.size(), ' '));
    out << line << '\n';
  }
  const std::string blankLines(1 << 20, '\n');
  for (std::uint64_t left = size - count * length; left > 0;) {
    const std::uint64_t n = std::min<std::uint64_t>(left, blankLines.size());
    out.write(blankLines.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
}

/// Writes @p path: one JSON line of @p size bytes, a name of 'a's.
void writeOneLongLine(const std::string& path, std::uint64_t size) {
  std::ofstream out(path, std::ios::binary);
  const std::string start = "{\"number\":0,\"name\":\"";
  out << start;
  const std::string letters(1 << 20, 'a');
  for (std::uint64_t left = size - start.size() - 3; left > 0;) {
    const std::uint64_t n = std::min<std::uint64_t>(left, letters.size());
    out.write(letters.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
  out << "\"}\n";
}

/// This process's resident memory now, in bytes, after setting its high
/// water mark to it: a process it starts counts this process's pages until
/// it runs a program of its own (posix_spawn shares them), so its peak is
/// never below this.
std::uint64_t resetOwnPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

void BM_CliImportPeakMemory(benchmark::State& state) {
  constexpr std::uint64_t gibibyte = std::uint64_t{1} << 30;
  constexpr double mebibyte = 1 << 20;
  const ImportFiles& files = importFiles();
  const std::string padded = files.dir.file("padded.jsonl");
  const std::string oneLine = files.dir.file("oneline.jsonl");
  writePaddedRows(padded, files.json, gibibyte);
  writeOneLongLine(oneLine, gibibyte);
  std::uint64_t json = 0, csv = 0, changed = 0, streamed = 0, refused = 0, own = 0;
  for (auto _ : state) {
    own = std::max(own, resetOwnPeakMemory());
    json = std::max(json, bench::runProcess(cli({"import", "players", files.json})));
    // 1,000 rows changed and back: the journal of their writes counts too.
    changed = std::max(changed, bench::runProcess(cli({"import", "players", files.changed})));
    changed = std::max(changed, bench::runProcess(cli({"import", "players", files.json})));
    csv = std::max(csv, bench::runProcess(cli({"import", "players", files.csv, "--csv"})));
    streamed = std::max(streamed, bench::runProcess(cli({"import", "players", padded})));
    refused = std::max(refused, bench::runProcess(cli({"import", "players", oneLine}), 2));
  }
  state.counters["json_MiB"] = static_cast<double>(json) / mebibyte;
  state.counters["csv_MiB"] = static_cast<double>(csv) / mebibyte;
  state.counters["changed_MiB"] = static_cast<double>(changed) / mebibyte;
  state.counters["streamed_1GiB_MiB"] = static_cast<double>(streamed) / mebibyte;
  state.counters["refused_1GiB_line_MiB"] = static_cast<double>(refused) / mebibyte;
  state.counters["floor_MiB"] = static_cast<double>(own) / mebibyte;  // no figure above can be lower
  state.counters["goal_MiB"] = 16;
  state.counters["met"] = std::max({json, csv, changed, streamed, refused}) <= 16 * (1 << 20) ? 1 : 0;
  std::remove(padded.c_str());
  std::remove(oneLine.c_str());
}
BENCHMARK(BM_CliImportPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(2);
/// A copy of the largest slot in which 1,000 players, 100 teams and 100
/// managers differ by a byte of their block, opened for the CLI. Written
/// over an empty sample, so that it has the slot's own files.
const bench::BenchSlot& changedCopy() {
  static const auto* copy = [] {
    auto* slot = new bench::BenchSlot(0, 0, 0);
    const auto& from = bench::largestSlot().files;
    const auto& to = slot->files;
    for (const auto& [source, target] :
         {std::pair{&from.playerDataPath, &to.playerDataPath}, std::pair{&from.teamDataPath, &to.teamDataPath},
          std::pair{&from.managerDataPath, &to.managerDataPath}, std::pair{&from.generalDataPath, &to.generalDataPath}})
      std::filesystem::copy_file(*source, *target, std::filesystem::copy_options::overwrite_existing);
    bench::runProcess({FIELDBOOK_CLI_PATH, slot->dir.path().string(), "1", "open"});
    // One byte of each changed record's block: a player's caps, a team's
    // popularity, a manager's reputation.
    const auto flip = [](const std::string& path, std::uint32_t at) {
      rt::ByteFile file(path, rt::ByteFile::Mode::ReadWrite);
      file.seek(at);
      const std::uint8_t byte = file.readU8();
      file.seek(at);
      file.writeU8(static_cast<std::uint8_t>(byte ^ 0x01));
      file.close();
    };
    for (std::uint32_t i = 0; i < 1000; ++i)
      flip(to.playerDataPath, readPlayerIndexRecord(to.playerIndexPath, i * 65).recordPosition + player::caps.offset);
    for (std::uint32_t i = 0; i < 100; ++i) {
      flip(to.teamDataPath, readTeamIndexRecord(to.teamIndexPath, i * 50).recordPosition + team::popularity.offset);
      flip(to.managerDataPath,
           readManagerIndexRecord(to.managerIndexPath, i * 50).recordPosition + manager::reputation.offset);
    }
    return slot;
  }();
  return *copy;
}

/// Where the diff benchmarks' programs write.
std::string diffOutput() { return (changedCopy().dir.path() / "output.txt").string(); }

std::vector<std::string> diffCommand() {
  return {FIELDBOOK_CLI_PATH, changedCopy().dir.path().string(),       "1", "diff",
          "--from",           bench::largestSlot().dir.path().string()};
}

void BM_CliDiff(benchmark::State& state) {
  const auto& from = bench::largestSlot().files;
  const auto& to = changedCopy().files;
  const auto cmpAll = [&] {
    bench::runProcess({"cmp", "-l", from.playerDataPath, to.playerDataPath}, 1, diffOutput());
    bench::runProcess({"cmp", "-l", from.teamDataPath, to.teamDataPath}, 1, diffOutput());
    bench::runProcess({"cmp", "-l", from.managerDataPath, to.managerDataPath}, 1, diffOutput());
    bench::runProcess({"cmp", "-l", from.generalDataPath, to.generalDataPath}, 0, diffOutput());
  };
  cmpAll();  // warm the cache and the programs' pages
  bench::runProcess(diffCommand(), 0, diffOutput());
  bench::RatioTimer timer;
  for (auto _ : state) {
    timer.floor(cmpAll);
    timer.operation([&] { bench::runProcess(diffCommand(), 0, diffOutput()); });
  }
  timer.report(state, 2);
}
BENCHMARK(BM_CliDiff)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CliDiffMemory(benchmark::State& state) {
  double peak = 0;
  for (auto _ : state)
    peak = std::max(peak, static_cast<double>(bench::runProcess(diffCommand(), 0, diffOutput())) / (1 << 20));
  state.counters["peak_MiB"] = peak;
  state.counters["goal"] = 16;
  state.counters["met"] = peak <= 16 ? 1 : 0;
}
BENCHMARK(BM_CliDiffMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
