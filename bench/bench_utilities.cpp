// Fix caps bug and StadiumFiller as the window and fieldbook-cli run them, as
// one writing operation (the slot's lock, the check that the file can be
// written, the journal of every byte replaced, synced before the byte is, the
// files synced and the journal kept as the slot's history), against the floor
// of what such a change must cost at least.
//
// One v2.00 sample of 65,535 players and 5,000 teams is written once and kept
// as a pristine copy; each run starts from it, so every run of Fix caps bug
// finds the sample's unrepaired caps bytes (3 in 10 players) again:
//   BM_FixCapsBug, BM_StadiumFiller   the pristine bytes put back over the file,
//       as the game saving it would: the run first takes a snapshot of the
//       slot. Floor: the four files copied and synced (`cp`, `sync`), then
//       `dd if=F of=F bs=128K conv=notrunc,fsync`.
//   BM_FixCapsBugAgain, BM_StadiumFillerAgain   the run before undone through
//       the history: the files are as it last saw them, no snapshot is due.
//       Floor: the `dd` alone.
// The counters ratio (medians, utility over floor) and goal: at most 1.3.
// BM_Read* reads the file front to back in 64 KiB chunks.

#include "BenchSlot.h"
#include "RatioTiming.h"
#include "savegame/SlotRestore.h"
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
  test::TempDir history;
  test::TempDir copies;

  Sample() : BenchSlot(65535, 5000, 10) {
    pristinePlayerBytes = test::readFile(files.playerDataPath);
    pristineTeamBytes = test::readFile(files.teamDataPath);
    writeSettings().historyRoot = history.path().string();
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

/// Copies the slot's four game files into @p folder and syncs each copy, as
/// `cp` then `sync` of each file does: what a durable copy of the slot costs.
void copySlotDurably(const SavegameFiles& files, const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  static std::vector<unsigned char> chunk(1024 * 1024);
  for (const std::string* path :
       {&files.playerDataPath, &files.teamDataPath, &files.managerDataPath, &files.generalDataPath}) {
    const int in = ::open(path->c_str(), O_RDONLY);
    const int out =
        ::open((folder / std::filesystem::path(*path).filename()).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0) throw std::runtime_error("cannot copy the sample file");
    for (ssize_t n; (n = ::read(in, chunk.data(), chunk.size())) > 0;)
      if (::write(out, chunk.data(), static_cast<std::size_t>(n)) != n) throw std::runtime_error("cannot copy");
    ::fsync(out);
    ::close(out);
    ::close(in);
  }
}

/// Reads every 128 KiB of @p path and writes it back in place, then syncs
/// it, as `dd if=F of=F bs=128K conv=notrunc,fsync` does.
void readAndWriteBack(const std::string& path) {
  constexpr std::size_t block = 128 * 1024;
  static const std::unique_ptr<unsigned char, void (*)(unsigned char*)> buffer(
      static_cast<unsigned char*>(::operator new (block, std::align_val_t{4096})),
      [](unsigned char* p) { ::operator delete (p, std::align_val_t{4096}); });
  const int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) throw std::runtime_error("cannot open the sample file");
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer.get(), block, at);
    if (n <= 0) break;
    if (::pwrite(fd, buffer.get(), static_cast<std::size_t>(n), at) != n) break;
    at += n;
  }
  ::fsync(fd);
  ::close(fd);
}

using Clock = std::chrono::steady_clock;

/// Runs @p utility on @p path once per iteration, from the pristine bytes, as
/// one writing operation on the slot of @p sample; with @p snapshotDue the
/// pristine bytes are put back over the file (a snapshot is due), otherwise
/// the run before is undone through the history (none is).
/// Untimed by the benchmark, each iteration also reads the file once more
/// (read_ratio: the utility's time over that read's) and times the floor,
/// side by side so that a machine busy with other work shifts them alike;
/// the floor goes before the utility in one iteration and after it in the
/// next, so neither always meets the pages the other just dirtied.
template <class Utility>
void runUtility(benchmark::State& state, const Sample& sample, const test::Bytes& pristine, const std::string& path,
                bool snapshotDue, Utility utility) {
  Clock::duration utilityTime{}, readTime{};
  bench::RatioTimer timer;
  bool floorFirst = true;
  // The floor's rewrite works on a file of its own: a rewrite of the slot's
  // file, even of the same bytes, is a write the history would notice.
  const std::string floorFile = (sample.copies.path() / "floor.svg").string();
  test::writeFile(floorFile, pristine);
  const auto floor = [&] {
    if (snapshotDue) copySlotDurably(sample.files, sample.copies.path() / "slot");
    readAndWriteBack(floorFile);
  };
  restore(pristine, path);
  bool undoFirst = false;
  for (auto _ : state) {
    state.PauseTiming();
    if (snapshotDue) restore(pristine, path);
    if (undoFirst) undoChanges(sample.files, 1, "undo");
    const auto readStart = Clock::now();
    benchmark::DoNotOptimize(readOnce(path));
    readTime += Clock::now() - readStart;
    if (floorFirst) timer.floor(floor);
    state.ResumeTiming();
    const auto start = Clock::now();
    timer.operation([&] { runWrite(sample.files, {path}, utility); });
    utilityTime += Clock::now() - start;
    state.PauseTiming();
    if (!floorFirst) timer.floor(floor);
    floorFirst = !floorFirst;
    undoFirst = !snapshotDue;
    state.ResumeTiming();
  }
  timer.report(state, 1.3);
  state.counters["read_ratio"] =
      std::chrono::duration<double>(utilityTime).count() / std::chrono::duration<double>(readTime).count();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pristine.size()));
}

void BM_ReadPlayerFile(benchmark::State& state) { readFrontToBack(state, sampleSlot().files.playerDataPath); }
BENCHMARK(BM_ReadPlayerFile)->Unit(benchmark::kMillisecond);

void fixCaps(benchmark::State& state, bool snapshotDue) {
  const Sample& s = sampleSlot();
  NoProgress none;
  runUtility(state, s, s.pristinePlayerBytes, s.files.playerDataPath, snapshotDue,
             [&] { fixCapsBug(s.files.playerDataPath, none); });
}
void BM_FixCapsBug(benchmark::State& state) { fixCaps(state, true); }
BENCHMARK(BM_FixCapsBug)->Unit(benchmark::kMillisecond);
void BM_FixCapsBugAgain(benchmark::State& state) { fixCaps(state, false); }
BENCHMARK(BM_FixCapsBugAgain)->Unit(benchmark::kMillisecond);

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

void stadiumFiller(benchmark::State& state, bool snapshotDue) {
  const Sample& s = sampleSlot();
  NoProgress none;
  runUtility(state, s, s.pristineTeamBytes, s.files.teamDataPath, snapshotDue,
             [&] { fillStadiums(s.files.teamDataPath, bench::BenchSlot::release, none); });
}
void BM_StadiumFiller(benchmark::State& state) { stadiumFiller(state, true); }
BENCHMARK(BM_StadiumFiller)->Unit(benchmark::kMillisecond);
void BM_StadiumFillerAgain(benchmark::State& state) { stadiumFiller(state, false); }
BENCHMARK(BM_StadiumFillerAgain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
