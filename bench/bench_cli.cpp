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
  compareProcesses(state, {"cat", files.playerDataPath, files.teamDataPath, files.managerDataPath}, cli({"open"}),
                   1.5);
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

/// A copy of the largest slot in which 1,000 players, 100 teams and 100
/// managers differ by a byte of their block, opened for the CLI. Written
/// over an empty sample, so that it has the slot's own files.
const bench::BenchSlot& changedCopy() {
  static const auto* copy = [] {
    auto* slot = new bench::BenchSlot(0, 0, 0);
    const auto& from = bench::largestSlot().files;
    const auto& to = slot->files;
    for (const auto& [source, target] : {std::pair{&from.playerDataPath, &to.playerDataPath},
                                         std::pair{&from.teamDataPath, &to.teamDataPath},
                                         std::pair{&from.managerDataPath, &to.managerDataPath},
                                         std::pair{&from.generalDataPath, &to.generalDataPath}})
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
  return {FIELDBOOK_CLI_PATH, changedCopy().dir.path().string(), "1", "diff", "--from",
          bench::largestSlot().dir.path().string()};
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
  for (auto _ : state) peak = std::max(peak, bench::runProcess(diffCommand(), 0, diffOutput()).peakMiB);
  state.counters["peak_MiB"] = peak;
  state.counters["goal"] = 16;
  state.counters["met"] = peak <= 16 ? 1 : 0;
}
BENCHMARK(BM_CliDiffMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
