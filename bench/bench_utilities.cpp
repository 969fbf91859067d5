// Fix caps bug and StadiumFiller against reading and writing back every page
// of the same file in place.
//
// Each utility runs as the window and fieldbook-cli run it: as one writing
// operation (the slot's lock, the check that the file can be written, the
// journal of every byte it replaces). The backup that the first writing
// operation of a program run makes is made once before the timings and shown
// apart, as backup_ms.
//
// One v2.00 sample of 65,535 players and 5,000 teams is written once and kept
// as a pristine copy. Each utility run starts from that copy (put back over
// the file outside the timing), so every run of Fix caps bug finds the
// sample's unrepaired caps bytes (3 in 10 players) again. The floor, timed
// beside each run in the same iterations, is what
// `dd if=F of=F bs=128K conv=notrunc` does: every 128 KiB of the file read
// into a page-aligned buffer and written back where it was. The counters
// ratio (medians, utility over floor) and goal: each utility should take at
// most 1.2 times the floor. read_ratio is the utility over a plain read.
// BM_Read* reads the file front to back in 64 KiB chunks.

#include "BenchSlot.h"
#include "RatioTiming.h"
#include "savegame/WriteSession.h"
#include "utilities/FixCapsBug.h"
#include "utilities/StadiumFiller.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace fb;

struct Sample : bench::BenchSlot {
  test::Bytes pristinePlayerBytes;
  test::Bytes pristineTeamBytes;
  test::TempDir backups;
  /// How long the run's backup took, made by the first writing operation.
  double backupMilliseconds = 0;

  Sample() : BenchSlot(65535, 5000, 10) {
    pristinePlayerBytes = test::readFile(files.playerDataPath);
    pristineTeamBytes = test::readFile(files.teamDataPath);
    writeSettings().historyRoot = backups.path().string();
    const auto start = std::chrono::steady_clock::now();
    runWrite(files, {files.playerDataPath}, [] {});
    backupMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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

/// One plain front-to-back read of @p path in 64 KiB chunks.
std::uint64_t readOnce(const std::string& path) {
  static std::vector<unsigned char> chunk(64 * 1024);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot open the sample file");
  std::uint64_t sum = 0;
  std::size_t n = 0;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) sum += chunk[n - 1];
  std::fclose(file);
  return sum;
}

void readFrontToBack(benchmark::State& state, const std::string& path) {
  for (auto _ : state) benchmark::DoNotOptimize(readOnce(path));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

/// Reads every 128 KiB of @p path and writes it back in place, as
/// `dd if=F of=F bs=128K conv=notrunc` does.
void readAndWriteBack(const std::string& path) {
  constexpr std::size_t block = 128 * 1024;
  static const std::unique_ptr<unsigned char, void (*)(unsigned char*)> buffer(
      static_cast<unsigned char*>(::operator new(block, std::align_val_t{4096})),
      [](unsigned char* p) { ::operator delete(p, std::align_val_t{4096}); });
  const int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) throw std::runtime_error("cannot open the sample file");
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer.get(), block, at);
    if (n <= 0) break;
    if (::pwrite(fd, buffer.get(), static_cast<std::size_t>(n), at) != n) break;
    at += n;
  }
  ::close(fd);
}

using Clock = std::chrono::steady_clock;

/// Runs @p utility on @p path once per iteration, from the pristine bytes, as
/// one writing operation on the slot of @p sample.
/// Untimed by the benchmark, each iteration also reads the file once more
/// (read_ratio: the utility's time over that read's) and reads and writes it
/// back (the floor of ratio), side by side so that a machine busy with other
/// work shifts them alike; the floor goes before the utility in one iteration
/// and after it in the next, so neither always meets the pages the other
/// just dirtied.
template <class Utility>
void runUtility(benchmark::State& state, const Sample& sample, const test::Bytes& pristine, const std::string& path,
                Utility utility) {
  Clock::duration utilityTime{}, readTime{};
  bench::RatioTimer timer;
  bool floorFirst = true;
  for (auto _ : state) {
    state.PauseTiming();
    restore(pristine, path);
    const auto readStart = Clock::now();
    benchmark::DoNotOptimize(readOnce(path));
    readTime += Clock::now() - readStart;
    if (floorFirst) timer.floor([&] { readAndWriteBack(path); });
    state.ResumeTiming();
    const auto start = Clock::now();
    timer.operation([&] { runWrite(sample.files, {path}, utility); });
    utilityTime += Clock::now() - start;
    state.PauseTiming();
    if (!floorFirst) timer.floor([&] { readAndWriteBack(path); });
    floorFirst = !floorFirst;
    state.ResumeTiming();
  }
  timer.report(state, 1.2);
  state.counters["backup_ms"] = sample.backupMilliseconds;
  state.counters["read_ratio"] = std::chrono::duration<double>(utilityTime).count() /
                                 std::chrono::duration<double>(readTime).count();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pristine.size()));
}

void BM_ReadPlayerFile(benchmark::State& state) { readFrontToBack(state, sampleSlot().files.playerDataPath); }
BENCHMARK(BM_ReadPlayerFile)->Unit(benchmark::kMillisecond);

void BM_FixCapsBug(benchmark::State& state) {
  const Sample& s = sampleSlot();
  NoProgress none;
  runUtility(state, s, s.pristinePlayerBytes, s.files.playerDataPath, [&] { fixCapsBug(s.files.playerDataPath, none); });
}
BENCHMARK(BM_FixCapsBug)->Unit(benchmark::kMillisecond);

/// A second run: every caps byte is already repaired, so nothing is written.
void BM_FixCapsBugNothingLeft(benchmark::State& state) {
  const Sample& s = sampleSlot();
  NoProgress none;
  fixCapsBug(s.files.playerDataPath, none);
  for (auto _ : state) fixCapsBug(s.files.playerDataPath, none);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.pristinePlayerBytes.size()));
}
BENCHMARK(BM_FixCapsBugNothingLeft)->Unit(benchmark::kMillisecond);

void BM_ReadTeamFile(benchmark::State& state) { readFrontToBack(state, sampleSlot().files.teamDataPath); }
BENCHMARK(BM_ReadTeamFile)->Unit(benchmark::kMillisecond);

void BM_StadiumFiller(benchmark::State& state) {
  const Sample& s = sampleSlot();
  NoProgress none;
  runUtility(state, s, s.pristineTeamBytes, s.files.teamDataPath,
             [&] { fillStadiums(s.files.teamDataPath, bench::BenchSlot::release, none); });
}
BENCHMARK(BM_StadiumFiller)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
