#pragma once
// TSetupForm (unit Ubra_u2): "UBRA Setup". Shows the stored savegame directory and release;
// closing it, whichever way, stores both.

#include "platform/Controls.h"
#include "platform/DirectoryList.h"
#include "platform/Form.h"

#include <QCheckBox>
#include <QLabel>

class TSetupForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TSetupForm(QWidget* parent = nullptr);

  fb::platform::RadioGroup* rg_CMVersion;
  QLabel* Label1;
  fb::platform::DirectoryList* DirectoryListBox1;
  fb::platform::DriveList* DriveComboBox1;
  QLabel* Label2;
  fb::platform::DirectoryList* dlb_Backup;  // shown, but nothing reads or stores it
  fb::platform::DriveList* dcb_Backup;
  QCheckBox* cb_Backup;                     // "Backup allways": no behaviour

  void FormShow();
  void FormClose();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern TSetupForm* SetupForm;
