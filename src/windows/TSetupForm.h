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

  void FormShow();
  void FormClose();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  // Controls, named as their objectName.
  fb::platform::RadioGroup* rg_CMVersion = nullptr;
  QLabel* Label1 = nullptr;
  fb::platform::DirectoryList* DirectoryListBox1 = nullptr;
  fb::platform::DriveList* DriveComboBox1 = nullptr;
  QLabel* Label2 = nullptr;
  fb::platform::DirectoryList* dlb_Backup = nullptr;  // shown, but nothing reads or stores it
  fb::platform::DriveList* dcb_Backup = nullptr;
  QCheckBox* cb_Backup = nullptr;  // "Backup allways": no behaviour
};

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern TSetupForm* SetupForm;
