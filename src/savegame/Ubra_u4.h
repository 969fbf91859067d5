#pragma once
// TOpenForm: "UBRA Open savgame". OK sets the savegame context and builds the
// three name indexes under the load-progress window.

#include "platform/Controls.h"
#include "platform/DirectoryList.h"
#include "platform/Form.h"
#include "platform/SpinEdit.h"
#include "savegame/Settings.h"

#include <QLabel>
#include <QPushButton>

class TOpenForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TOpenForm(QWidget* parent = nullptr);

  QLabel* Label7;
  QLabel* Label1;
  fb::platform::DirectoryList* dlb_Cm2;
  fb::platform::DriveList* DriveComboBox1;
  QLabel* Label2;
  fb::platform::SpinEdit* se_SaveNr;
  fb::platform::RadioGroup* rg_CMVersion;
  QPushButton* Button1;
  QPushButton* Button2;

  void FormShow();
  void Button1Click();
  void Button2Click();

protected:
  void showEvent(QShowEvent* event) override;
};

/// The one instance, created at start-up (see Ubra_u1.h).
extern TOpenForm* OpenForm;

/// The "CM2 version" radio group of the Open and Setup dialogs: items "v1.56",
/// "v2.00", "Italian", with "v2.00" selected.
fb::platform::RadioGroup* newVersionGroup(QWidget* parent);

/// Shows the stored defaults: moves @p directories to the stored directory
/// (when it cannot be reached, the list stays where it was) and selects the
/// release whose text matches exactly (any other text keeps the selection).
void showStoredSettings(const fb::SavegameSettings& settings, fb::platform::DirectoryList& directories,
                        fb::platform::RadioGroup& versions);
