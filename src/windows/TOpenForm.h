#pragma once
// TOpenForm (unit Ubra_u4): "UBRA Open savgame". OK sets the savegame context and builds the
// three name indexes under the load-progress window.

#include "platform/Controls.h"
#include "platform/DirectoryList.h"
#include "platform/Form.h"
#include "platform/SpinEdit.h"
#include "savegame/IndexFiles.h"

#include <QLabel>
#include <QPushButton>

class TOpenForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TOpenForm(QWidget* parent = nullptr);

  void FormShow();
  void Button1Click();
  void Button2Click();

  /// Builds the open savegame's three name indexes under the load-progress
  /// window, as Ok does; until a build succeeds, commands that read an index
  /// refuse to run. Returns false, having said why, when another writer holds
  /// the slot. @p checkedTeams: the team index a release check just built.
  bool buildIndexes(const fb::CheckedTeamIndex* checkedTeams = nullptr);

protected:
  void showEvent(QShowEvent* event) override;

private:
  // Controls, named as their objectName.
  QLabel* Label7 = nullptr;
  QLabel* Label1 = nullptr;
  fb::platform::DirectoryList* dlb_Cm2 = nullptr;
  fb::platform::DriveList* DriveComboBox1 = nullptr;
  QLabel* Label2 = nullptr;
  fb::platform::SpinEdit* se_SaveNr = nullptr;
  fb::platform::RadioGroup* rg_CMVersion = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
};

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern TOpenForm* OpenForm;
