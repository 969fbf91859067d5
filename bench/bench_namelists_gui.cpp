// Name lists of 65,535 entries: filling from an index file, showing the list
// box, opening the drop-down list. Runs offscreen.
//
// The index is built once from a sample of 65,535 players. Each fill clears
// the list, reads the whole index, decodes every name and sorts once.

#include "platform/IndexLists.h"
#include "platform/NameList.h"
#include "sample/SampleSavegame.h"
#include "savegame/FileSet.h"
#include "savegame/IndexFiles.h"
#include "support/ByteBuilder.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace fb;

// Keeps the sample directory and the index built in it together. `dir` has to stay declared before
// `files`, since members are initialised in that order and the paths in `files` come from `dir`.
struct PlayerIndex {
  test::TempDir dir;
  SavegameFiles files;

  PlayerIndex() : files(savegameFiles(dir.path().string(), 1)) {
    sample::SampleOptions options;
    options.players = 65535;
    options.teams = 600;
    options.managers = 10;
    sample::writeSampleSavegame(dir.path().string(), options);
    NoProgress none;
    buildPlayerIndex(files.playerDataPath, files.playerIndexPath, none);
  }
};

// The sample is written and indexed on the first call only; later calls, from whichever benchmark,
// get the same files.
const PlayerIndex& playerIndex() {
  static const PlayerIndex index;
  return index;
}

void BM_FillSortedListBox(benchmark::State& state) {
  platform::NameListBox list;
  list.setSorted(true);
  for (auto _ : state) {
    platform::fillFromIndex(list, playerIndex().files.playerIndexPath, IndexKind::Player);
    benchmark::DoNotOptimize(list.count());
  }
  // Each fill clears the list first, so this is the size of one fill, not a sum over the
  // iterations.
  state.counters["entries"] = list.count();
}
BENCHMARK(BM_FillSortedListBox)->Unit(benchmark::kMillisecond);

void BM_FillTwoCombosTogether(benchmark::State& state) {
  platform::NameComboBox first;
  platform::NameComboBox second;
  // Only the first box is set to sort; the second keeps its default.
  first.setSorted(true);
  for (auto _ : state) {
    platform::fillFromIndex(first, second, playerIndex().files.playerIndexPath, IndexKind::Player);
    benchmark::DoNotOptimize(second.count());
  }
}
BENCHMARK(BM_FillTwoCombosTogether)->Unit(benchmark::kMillisecond);

void BM_ShowFilledListBox(benchmark::State& state) {
  platform::NameListBox list;
  list.setSorted(true);
  // Filled before the loop, so that the timings hold showing and painting but no index reading.
  platform::fillFromIndex(list, playerIndex().files.playerIndexPath, IndexKind::Player);
  list.resize(240, 300);
  for (auto _ : state) {
    list.show();
    QApplication::processEvents();
    // repaint() paints at once instead of queueing, so each iteration holds a full paint; hide()
    // then makes the next show() a real one, as showing a visible widget does nothing.
    list.repaint();
    list.hide();
  }
}
BENCHMARK(BM_ShowFilledListBox)->Unit(benchmark::kMillisecond);

void BM_OpenFilledComboPopup(benchmark::State& state) {
  platform::NameComboBox combo;
  combo.setSorted(true);
  platform::fillFromIndex(combo, playerIndex().files.playerIndexPath, IndexKind::Player);
  // The popup belongs to a visible box, whose own first showing is kept out of the timings.
  combo.show();
  QApplication::processEvents();
  for (auto _ : state) {
    combo.showPopup();
    QApplication::processEvents();
    combo.hidePopup();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_OpenFilledComboPopup)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QApplication is constructed, so this must come first. A
  // value already set wins: QT_QPA_PLATFORM=xcb runs against an X server.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
