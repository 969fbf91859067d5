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
//                        it, and the change lines of every player it mends)  vs `diff --from DIR`,
//                        the walk over both copies that prints the lines
// The counters give the medians, their ratio and the goal it must meet.

#include "BenchSlot.h"
#include "RatioTiming.h"

#include <benchmark/benchmark.h>

#include <string>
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

void BM_CliFixCapsDryRun(benchmark::State& state) {
  bench::runProcess(cli({"open"}));
  compareProcesses(state, cli({"diff", "--from", bench::largestSlot().dir.path().string()}),
                   cli({"fix-caps", "--dry-run"}), 2.5);
}
BENCHMARK(BM_CliFixCapsDryRun)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
