// The team editor on the largest team file the game can hold: 65,535 teams.
//
// BM_ShowTeamEditor shows and hides the window, which refills the team list
// from "tmdata.idx" each time; BM_ChooseTeam picks a team in the list (one
// index read, one load of the record, Calculate); BM_SaveTeam presses "Save"
// (one index read, 50 single-byte writes that each reach the file).

#include "BenchSlot.h"
#include "savegame/SavegameContext.h"
#include "windows/TTeamEditForm.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/NameList.h"
#include "savegame/IndexFiles.h"
#include "savegame/Progress.h"

#include <QPushButton>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

struct Slot : fb::bench::BenchSlot {
  Slot() : BenchSlot(2000, 65535, 100) {
    fb::NoProgress none;
    fb::buildTeamIndex(files.teamDataPath, files.teamIndexPath, fb::Release::v200, none);
    auto& context = fb::savegameContext();
    context.setFiles(files);
    context.version = "v2.00";
    context.savegameOpened = true;
    context.indexesBuilt = true;
  }
};

// Made on first use, destroyed in main() while the application still runs.
std::unique_ptr<Slot> slot;
std::unique_ptr<TTeamEditForm> form;

TTeamEditForm& editor() {
  if (!form) {
    slot = std::make_unique<Slot>();
    form = std::make_unique<TTeamEditForm>();
  }
  return *form;
}

fb::platform::NameComboBox* teamList(TTeamEditForm& window) {
  return window.findChild<fb::platform::NameComboBox*>("ComboBox1");
}

void BM_ShowTeamEditor(benchmark::State& state) {
  TTeamEditForm& window = editor();
  for (auto _ : state) {
    window.show();
    window.hide();
  }
  state.counters["teams"] = teamList(window)->names().count();
}
BENCHMARK(BM_ShowTeamEditor)->Unit(benchmark::kMillisecond);

void BM_ChooseTeam(benchmark::State& state) {
  TTeamEditForm& window = editor();
  window.show();
  int row = 0;
  for (auto _ : state) {
    teamList(window)->setCurrentIndex(row);
    row = (row + 32768) % teamList(window)->names().count();
  }
  window.hide();
}
BENCHMARK(BM_ChooseTeam)->Unit(benchmark::kMicrosecond);

void BM_SaveTeam(benchmark::State& state) {
  TTeamEditForm& window = editor();
  window.show();
  teamList(window)->setCurrentIndex(40000);
  auto* save = window.findChild<QPushButton*>("Button1");
  for (auto _ : state) save->click();
  window.hide();
}
BENCHMARK(BM_SaveTeam)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  fb::platform::Application app(argc, argv);
  fb::platform::RecordingMessageService recorder;
  fb::platform::ScopedMessageService use(recorder);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  form.reset();
  slot.reset();
  if (!recorder.errors.isEmpty()) {
    std::fprintf(stderr, "error box: %s\n", qPrintable(recorder.errors.join("; ")));
    return 1;
  }
  return 0;
}
