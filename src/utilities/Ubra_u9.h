#pragma once
// TUtilsForm: "UBRA Utils", the progress window of the whole-savegame utilities.
// The user cannot close it; the main window's runUtility shows and hides it.

#include "platform/Controls.h"
#include "platform/Form.h"

#include <QLabel>

class TUtilsForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TUtilsForm(QWidget* parent = nullptr);

  QLabel* lbl_title;
  QLabel* Label1;
  fb::platform::Gauge* gauge1;
};

/// The one instance, created at start-up (see Ubra_u1.h).
extern TUtilsForm* UtilsForm;
