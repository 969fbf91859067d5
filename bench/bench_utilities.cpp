// Fix caps bug and StadiumFiller against a plain read of the same file.
//
// One v2.00 sample of 65,535 players and 5,000 teams is written once and kept
// as a pristine copy. Each utility run starts from that copy (restored outside
// the timing), so every run finds the sample's unrepaired caps bytes again.
// BM_Read* reads the same file front to back in 64 KiB chunks: the floor any
// walk over it stands on. Each utility should take at most twice its read.

#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"
#include "support/ByteBuilder.h"
#include "utilities/FixCapsBug.h"
#include "utilities/StadiumFiller.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

using namespace fb;

constexpr Release sampleRelease = Release::v200;

struct Sample {
  test::TempDir dir;
  SavegameFiles files;
  std::string pristinePlayers;
  std::string pristineTeams;
  test::Bytes pristinePlayerBytes;
  test::Bytes pristineTeamBytes;

  Sample() : files(savegameFiles(dir.path().string(), 1)) {
    sample::SampleOptions options;
    options.release = sampleRelease;
    options.players = 65535;
    options.teams = 5000;
    options.managers = 10;
    sample::writeSampleSavegame(dir.path().string(), options);
    pristinePlayers = dir.file("players.pristine");
    pristineTeams = dir.file("teams.pristine");
    std::filesystem::copy_file(files.playerDataPath, pristinePlayers);
    std::filesystem::copy_file(files.teamDataPath, pristineTeams);
    pristinePlayerBytes = test::readFile(pristinePlayers);
    pristineTeamBytes = test::readFile(pristineTeams);
  }
};

const Sample& sampleSlot() {
  static const Sample slot;
  return slot;
}

/// Puts the pristine bytes back over the file in place, so the timed run
/// meets the same cached pages a user's second run would.
void restore(const test::Bytes& bytes, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (!file) throw std::runtime_error("cannot open the sample file");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void readFrontToBack(benchmark::State& state, const std::string& path) {
  std::vector<unsigned char> chunk(64 * 1024);
  for (auto _ : state) {
    std::uint64_t sum = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
      state.SkipWithError("cannot open the sample file");
      return;
    }
    std::size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) sum += chunk[n - 1];
    std::fclose(file);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

void BM_ReadPlayerFile(benchmark::State& state) { readFrontToBack(state, sampleSlot().files.playerDataPath); }
BENCHMARK(BM_ReadPlayerFile)->Unit(benchmark::kMillisecond);

void BM_FixCapsBug(benchmark::State& state) {
  const Sample& s = sampleSlot();
  NoProgress none;
  for (auto _ : state) {
    state.PauseTiming();
    restore(s.pristinePlayerBytes, s.files.playerDataPath);
    state.ResumeTiming();
    fixCapsBug(s.files.playerDataPath, none);
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(s.files.playerDataPath)));
}
BENCHMARK(BM_FixCapsBug)->Unit(benchmark::kMillisecond);


void BM_ReadTeamFile(benchmark::State& state) { readFrontToBack(state, sampleSlot().files.teamDataPath); }
BENCHMARK(BM_ReadTeamFile)->Unit(benchmark::kMillisecond);

void BM_StadiumFiller(benchmark::State& state) {
  const Sample& s = sampleSlot();
  NoProgress none;
  for (auto _ : state) {
    state.PauseTiming();
    restore(s.pristineTeamBytes, s.files.teamDataPath);
    state.ResumeTiming();
    fillStadiums(s.files.teamDataPath, sampleRelease, none);
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(s.files.teamDataPath)));
}
BENCHMARK(BM_StadiumFiller)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
