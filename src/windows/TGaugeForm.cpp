/*
 * Lays out a small window of three labelled gauges and makes the progress sinks that move them;
 * startBuild() sets the gauges to 0 and shows the window, so it comes before the work that
 * advances the sinks.
 */
#include "windows/TGaugeForm.h"

using fb::platform::Gauge;
using fb::platform::GaugeProgress;
using fb::platform::named;

TGaugeForm* GaugeForm = nullptr;

TGaugeForm::TGaugeForm(QWidget* parent) : fb::platform::Form(parent) {
  setCaption(QStringLiteral("Load progression"));
  setClientSize(320, 86);
  setUserClosable(false);

  const auto row = [this](QLabel*& label, Gauge*& gauge, const char* text, const char* labelName, const char* gaugeName,
                          int top) {
    label = named(new QLabel(QString::fromLatin1(text), this), labelName);
    label->setGeometry(8, top, 96, 22);
    gauge = named(new Gauge(this), gaugeName);
    gauge->setGeometry(104, top, 208, 22);
  };
  row(Label1, GG_player, "Player data", "Label1", "GG_player", 6);
  row(Label2, GG_manager, "Manager data", "Label2", "GG_manager", 32);
  row(Label3, GG_team, "Team data", "Label3", "GG_team", 58);

  // The sinks take dereferenced gauges, so the row() calls above must come first: until they have
  // run, these pointers are still null.
  playerProgress_ = std::make_unique<GaugeProgress>(*GG_player);
  managerProgress_ = std::make_unique<GaugeProgress>(*GG_manager);
  teamProgress_ = std::make_unique<GaugeProgress>(*GG_team);
}

void TGaugeForm::startBuild() {
  GG_player->setProgress(0);
  GG_manager->setProgress(0);
  GG_team->setProgress(0);
  showAndPaint();
}
