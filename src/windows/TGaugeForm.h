#pragma once
// TGaugeForm (unit Ubra_u6): "Load progression", the three gauges of an index build.

#include "platform/Controls.h"
#include "platform/Form.h"

#include <QLabel>

#include <memory>

class TGaugeForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TGaugeForm(QWidget* parent = nullptr);

  /// Puts the three gauges at 0 and shows the window, painted.
  void startBuild();
  /// The progress sink of each build; each advance moves its gauge and repaints it.
  fb::Progress& playerProgress() { return *playerProgress_; }
  fb::Progress& managerProgress() { return *managerProgress_; }
  fb::Progress& teamProgress() { return *teamProgress_; }

private:
  // Controls, named as their objectName.
  QLabel* Label1 = nullptr;
  fb::platform::Gauge* GG_player = nullptr;
  QLabel* Label2 = nullptr;
  fb::platform::Gauge* GG_manager = nullptr;
  QLabel* Label3 = nullptr;
  fb::platform::Gauge* GG_team = nullptr;

  std::unique_ptr<fb::platform::GaugeProgress> playerProgress_;
  std::unique_ptr<fb::platform::GaugeProgress> managerProgress_;
  std::unique_ptr<fb::platform::GaugeProgress> teamProgress_;
};

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern TGaugeForm* GaugeForm;
