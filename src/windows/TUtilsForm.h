#pragma once
// TUtilsForm (unit Ubra_u9): "UBRA Utils", the progress window of the
// whole-savegame utilities. The user cannot close it; the main window's
// runUtility shows and hides it.

#include "platform/Controls.h"
#include "platform/Form.h"

#include <QLabel>

#include <memory>

class TUtilsForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TUtilsForm(QWidget* parent = nullptr);

  /// Shows @p title, puts the gauge at 0 and shows the window, painted.
  void start(const QString& title);
  /// The progress sink of the run; each advance moves the gauge and repaints it.
  fb::Progress& progress() { return *progress_; }

private:
  // Controls, named as their objectName.
  QLabel* lbl_title = nullptr;
  QLabel* Label1 = nullptr;
  fb::platform::Gauge* gauge1 = nullptr;

  std::unique_ptr<fb::platform::GaugeProgress> progress_;
};

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern TUtilsForm* UtilsForm;
