// Opening a savegame in the window program against the command-line tool's
// open of the same slot.
//
// One v2.00 sample of 65,535 players, 5,000 teams and 5,000 managers is
// written once. Each iteration runs `fieldbook-cli DIR 1 open` as a process
// (the floor) and then presses Ok in the Open dialog: from the click until
// "Load progression" is gone, with its three gauges repainted at every step.
// The counters give the medians, their ratio and the goal it must meet.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise (under xvfb-run,
// QT_QPA_PLATFORM=xcb times the round trips to an X server too).

#include "BenchSlot.h"
#include "RatioTiming.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/DirectoryList.h"
#include "platform/SpinEdit.h"
#include "savegame/SavegameContext.h"
#include "windows/TGaugeForm.h"
#include "windows/TOpenForm.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#ifndef FIELDBOOK_CLI_PATH
#error "FIELDBOOK_CLI_PATH must name the fieldbook-cli program"
#endif

namespace {

using namespace fb;

void BM_OpenInWindow(benchmark::State& state) {
  const bench::BenchSlot& slot = bench::largestSlot();
  const std::vector<std::string> cliOpen{FIELDBOOK_CLI_PATH, slot.dir.path().string(), "1", "open"};
  GaugeForm = new TGaugeForm;
  OpenForm = new TOpenForm;
  OpenForm->show();
  QCoreApplication::processEvents();
  const QString slotDir = QString::fromStdString(slot.dir.path().string());
  OpenForm->findChild<platform::DirectoryList*>("dlb_Cm2")->setDirectory(slotDir);
  OpenForm->findChild<platform::SpinEdit*>("se_SaveNr")->setValue(1);
  OpenForm->findChild<platform::RadioGroup*>("rg_CMVersion")->setItemIndex(1);  // v2.00
  // Warm the cache.
  bench::runProcess(cliOpen);
  bench::RatioTimer timer;
  for (auto _ : state) {
    timer.floor([&] { bench::runProcess(cliOpen); });
    state.PauseTiming();
    OpenForm->show();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    timer.operation([&] { OpenForm->Button1Click(); });
    if (GaugeForm->isVisible() || !savegameContext().indexesBuilt) state.SkipWithError("the open did not finish");
  }
  timer.report(state, 3);
  delete OpenForm;
  delete GaugeForm;
  OpenForm = nullptr;
  GaugeForm = nullptr;
}
BENCHMARK(BM_OpenInWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  fb::platform::Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
