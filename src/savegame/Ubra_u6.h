#pragma once
// TGaugeForm: "Load progression", the three gauges of an index build.

#include "platform/Controls.h"
#include "platform/Form.h"

#include <QLabel>

class TGaugeForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TGaugeForm(QWidget* parent = nullptr);

  QLabel* Label1;
  fb::platform::Gauge* GG_player;
  QLabel* Label2;
  fb::platform::Gauge* GG_manager;
  QLabel* Label3;
  fb::platform::Gauge* GG_team;
};

/// The one instance, created at start-up (see Ubra_u1.h).
extern TGaugeForm* GaugeForm;
