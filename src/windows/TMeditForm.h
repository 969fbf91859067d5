#pragma once
/// @file
/// TMeditForm (unit Ubra_u3), the manager editor: pick a manager, Load, change nationality,
/// club, national team, formation, style, reputation and years as manager,
/// Save. A change of club or national team moves both sides of the link
/// (editors/ManagerLinks.h); the window only moves values between its controls
/// and the core.

#include "editors/LoadedBlock.h"
#include "editors/ManagerEdit.h"
#include "platform/Form.h"
#include "savegame/Release.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;
class QToolButton;

namespace fb::platform {
class NameComboBox;
class NameListBox;
class SpinEdit;
}  // namespace fb::platform

class TMeditForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TMeditForm(QWidget* parent = nullptr);

  /// Where a team holds its manager's number in the savegame shown (teamManagerOffset).
  int shownTeamManagerOffset() const { return teamManagerOffset; }
  /// The team numbers the last Load selected as club and national team
  /// (oldClub, oldNational); -1 for none.
  int loadedClub() const { return oldClub; }
  int loadedNationalTeam() const { return oldNational; }

  void FormShow();
  void btn_loadClick();
  void btn_saveClick();
  void sbt_clubClick();
  void sbt_nationalClick();

protected:
  void showEvent(QShowEvent* event) override;

private:
  // Controls, named as their objectName.
  QLabel* lbl_title = nullptr;
  QFrame* Bevel1 = nullptr;
  fb::platform::NameListBox* lbx_manager = nullptr;
  QPushButton* btn_load = nullptr;
  QPushButton* btn_save = nullptr;
  fb::platform::NameComboBox* cbx_team = nullptr;
  QToolButton* sbt_club = nullptr;
  fb::platform::NameComboBox* cbx_national = nullptr;
  QToolButton* sbt_national = nullptr;
  fb::platform::NameComboBox* cbx_nation = nullptr;
  fb::platform::SpinEdit* se_years = nullptr;
  QComboBox* cbx_form = nullptr;
  QComboBox* cbx_style = nullptr;
  fb::platform::SpinEdit* se_repu = nullptr;
  /// The spin edits and the fields they show, which Load and Save go through.
  std::vector<std::pair<fb::platform::SpinEdit*, fb::Field>> fieldEdits_;

  /// Where a team holds its manager's number in the savegame shown: 26, or 24
  /// for "Italian". Set on every show.
  int teamManagerOffset = 26;
  /// Team numbers of the entries of cbx_team / cbx_national the last Load
  /// selected; -1 for none.
  int oldClub = -1;
  int oldNational = -1;

  fb::ManagerFiles files() const;
  fb::TeamChoice choiceOf(const fb::platform::NameComboBox& list, int remembered) const;
  /// The manager number of the selected lbx_manager entry; with none selected
  /// throws "List index out of bounds" before anything is read or written.
  std::uint16_t selectedManager() const;

  fb::Release release_ = fb::Release::v200;
  /// The manager the last complete Load showed in this showing; Save writes
  /// only into that one.
  std::optional<std::uint16_t> loadedManager_;
  /// The block the last Load read, for Save to compare with the file.
  std::optional<fb::LoadedBlock> loadedBlock_;
};

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern TMeditForm* MeditForm;
