// Index build against a plain read of the same files.
//
// One v2.00 sample of 65,535 players, 5,000 teams and 5,000 managers is
// written once. BM_BuildIndexes runs the three builders as opening a
// savegame does (an open of a slot again: the indexes already hold what is
// built); BM_BuildIndexesAnew the same over index files that each differ in
// their first byte (/0: a name early in the file moved) or in their last byte
// (/1: the worst case, every byte compared before the file is written anew);
// BM_ReadDataFiles reads the three data files front to back
// in 64 KiB chunks, the floor any walk over them stands on. The build should
// take at most twice the read.

#include "BenchSlot.h"
#include "savegame/IndexFiles.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using namespace fb;

struct Sample : bench::BenchSlot {
  std::uint64_t dataBytes = 0;

  Sample() : BenchSlot(65535, 5000, 5000) {
    for (const auto* path : {&files.playerDataPath, &files.teamDataPath, &files.managerDataPath}) {
      dataBytes += std::filesystem::file_size(*path);
    }
  }
};

const Sample& sampleSlot() {
  static const Sample slot;
  return slot;
}

void BM_BuildIndexes(benchmark::State& state) {
  const Sample& s = sampleSlot();
  NoProgress none;
  for (auto _ : state) {
    buildPlayerIndex(s.files.playerDataPath, s.files.playerIndexPath, none);
    buildManagerIndex(s.files.managerDataPath, s.files.managerIndexPath, Release::v200, none);
    buildTeamIndex(s.files.teamDataPath, s.files.teamIndexPath, Release::v200, none);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.dataBytes));
}
BENCHMARK(BM_BuildIndexes)->Unit(benchmark::kMillisecond);

/// Changes the first or the last byte of the file at @p path, in place.
void spoilByte(const std::string& path, bool last) {
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (!file) return;
  std::fseek(file, last ? -1 : 0, last ? SEEK_END : SEEK_SET);
  const int byte = std::fgetc(file);
  std::fseek(file, last ? -1 : 0, last ? SEEK_END : SEEK_SET);
  std::fputc(byte ^ 0xFF, file);
  std::fclose(file);
}

void BM_BuildIndexesAnew(benchmark::State& state) {
  const Sample& s = sampleSlot();
  NoProgress none;
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto* path : {&s.files.playerIndexPath, &s.files.managerIndexPath, &s.files.teamIndexPath}) {
      spoilByte(*path, state.range(0) == 1);
    }
    state.ResumeTiming();
    buildPlayerIndex(s.files.playerDataPath, s.files.playerIndexPath, none);
    buildManagerIndex(s.files.managerDataPath, s.files.managerIndexPath, Release::v200, none);
    buildTeamIndex(s.files.teamDataPath, s.files.teamIndexPath, Release::v200, none);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.dataBytes));
}
BENCHMARK(BM_BuildIndexesAnew)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadDataFiles(benchmark::State& state) {
  const Sample& s = sampleSlot();
  std::vector<unsigned char> chunk(64 * 1024);
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (const auto* path : {&s.files.playerDataPath, &s.files.teamDataPath, &s.files.managerDataPath}) {
      std::FILE* file = std::fopen(path->c_str(), "rb");
      if (!file) {
        state.SkipWithError("cannot open a sample file");
        return;
      }
      std::size_t n = 0;
      while ((n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) sum += chunk[n - 1];
      std::fclose(file);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.dataBytes));
}
BENCHMARK(BM_ReadDataFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
