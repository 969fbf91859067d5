// Showing the player editor against the floor under it.
//
// One v2.00 sample of 65,535 players and 5,000 teams is written and its
// indexes built once. BM_ShowPlayerEditor shows the window offscreen (its
// FormShow fills the nationality list and the player list from the index
// files) and lets it paint; BM_ReadIndexesAndSortNames reads the same two
// index files whole, takes the names (nations only from the team index) and
// std::stable_sorts them. Showing should cost at most 1.5 times the floor;
// the closing line gives the ratio of the two beside that goal (of the
// fastest repetitions with --benchmark_repetitions=N).

#include "BenchSlot.h"
#include "savegame/SavegameContext.h"
#include "windows/TplayerEditForm.h"
#include "platform/Application.h"
#include "savegame/IndexFiles.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace fb;

struct Sample : bench::BenchSlot {
  std::size_t nations = 0;

  Sample() : BenchSlot(65535, 5000, 10) {
    NoProgress none;
    buildPlayerIndex(files.playerDataPath, files.playerIndexPath, none);
    buildTeamIndex(files.teamDataPath, files.teamIndexPath, Release::v200, none);
    readIndexEntries(files.teamIndexPath, IndexKind::Team, [&](const IndexEntry& e) { nations += e.nationFlag != 0; });
  }
};

const Sample& sampleSlot() {
  static const Sample slot;
  return slot;
}

/// The names of an index file read whole; with @p nationsOnly, of the records
/// whose last byte (the team index's nation flag) is not 0.
std::vector<std::string> readNames(const std::string& path, std::size_t recordSize, bool nationsOnly) {
  std::vector<std::string> names;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return names;
  std::vector<char> bytes(static_cast<std::size_t>(std::filesystem::file_size(path)));
  const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  names.reserve(n / recordSize);
  for (std::size_t at = 0; at + recordSize <= n; at += recordSize) {
    if (nationsOnly && bytes[at + recordSize - 1] == 0) continue;
    const auto length = std::min<std::size_t>(static_cast<unsigned char>(bytes[at]), indexNameLength);
    names.emplace_back(bytes.data() + at + 1, length);
  }
  return names;
}

void BM_ReadIndexesAndSortNames(benchmark::State& state) {
  const Sample& s = sampleSlot();
  for (auto _ : state) {
    auto nations = readNames(s.files.teamIndexPath, teamIndexRecordSize, true);
    auto players = readNames(s.files.playerIndexPath, playerIndexRecordSize, false);
    std::stable_sort(nations.begin(), nations.end());
    std::stable_sort(players.begin(), players.end());
    benchmark::DoNotOptimize(nations.data());
    benchmark::DoNotOptimize(players.data());
  }
  state.counters["nations"] = static_cast<double>(s.nations);
}
/// The fastest of the repetitions: the machine is shared, and other work
/// slows the allocation-heavy fill more than the plain read.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

BENCHMARK(BM_ReadIndexesAndSortNames)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_ShowPlayerEditor(benchmark::State& state) {
  const Sample& s = sampleSlot();
  savegameContext().setFiles(s.files);
  TplayerEditForm form;
  for (auto _ : state) {
    form.show();
    QCoreApplication::processEvents();
    state.PauseTiming();
    form.hide();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShowPlayerEditor)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

/// The console report, and at the end the ratio of showing to the floor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  static constexpr double goal = 1.5;

  void ReportRuns(const std::vector<Run>& runs) override {
    // One figure per benchmark: the fastest repetition when repeated, else the one run.
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      if (run.aggregate_name == "min") {
        times_[name] = run.GetAdjustedRealTime();
        fastest_.insert(name);
      } else if (run.aggregate_name.empty() && !fastest_.count(name)) {
        times_[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto floor = times_.find("BM_ReadIndexesAndSortNames");
    const auto show = times_.find("BM_ShowPlayerEditor");
    if (floor == times_.end() || show == times_.end() || floor->second <= 0) return;
    const double ratio = show->second / floor->second;
    std::printf("show / (read + stable_sort) = %.2f, goal at most %.1f: %s\n", ratio, goal,
                ratio <= goal ? "met" : "NOT met");
  }

private:
  std::map<std::string, double> times_;
  std::set<std::string> fastest_;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  fb::platform::Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
