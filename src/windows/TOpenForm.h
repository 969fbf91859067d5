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

  /// Builds the open savegame's three name indexes under the load-progress
  /// window, as Ok does; until a build succeeds, commands that read an index
  /// refuse to run. Returns false, having said why, when another writer holds
  /// the slot. @p checkedTeams: the team index a release check just built.
  bool buildIndexes(const fb::CheckedTeamIndex* checkedTeams = nullptr);

protected:
  void showEvent(QShowEvent* event) override;
};

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern TOpenForm* OpenForm;
