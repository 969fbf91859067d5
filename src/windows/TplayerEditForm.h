#pragma once
/// @file
/// TplayerEditForm (unit ubra_ua), the player editor window: pick a player by name, Load, change, Save.

#include "editors/LoadedBlock.h"
#include "platform/Form.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace fb {
struct PlayerEditValues;
}
namespace fb::platform {
class NameComboBox;
class NameListBox;
class RadioGroup;
class SpinEdit;
}  // namespace fb::platform

class TplayerEditForm : public fb::platform::Form {
  Q_OBJECT

public:
  explicit TplayerEditForm(QWidget* parent = nullptr);

public slots:
  /// Refills the nationality and the player list from the index files.
  void FormShow();
  void btn_loadClick();
  void btn_saveClick();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void createGeneralPage(QWidget* page);
  void createSkillsPage(QWidget* page);
  void createConditionPage(QWidget* page);
  void createContractPage(QWidget* page);

  void showValues(const fb::PlayerEditValues& values);
  /// Puts every field back to the value it has before the first Load.
  void clearValues();
  fb::PlayerEditValues shownValues() const;

  fb::platform::NameListBox* lbx_players = nullptr;
  /// Whose values the fields hold: the player's name and savegame, or that
  /// they hold none.
  QLabel* lbl_shown = nullptr;
  QPushButton* btn_load = nullptr;
  QPushButton* btn_save = nullptr;
  QTabWidget* TabbedNotebook1 = nullptr;

  // General
  fb::platform::NameComboBox* cbx_nation = nullptr;
  fb::platform::SpinEdit* gebdat1 = nullptr;
  fb::platform::SpinEdit* gebdat2 = nullptr;
  fb::platform::SpinEdit* gebdat3 = nullptr;
  fb::platform::SpinEdit* se_CurSkill = nullptr;
  fb::platform::SpinEdit* se_PotSkill = nullptr;
  fb::platform::SpinEdit* se_Caps = nullptr;
  fb::platform::SpinEdit* se_Goals = nullptr;
  /// In the order of the rating slots of the player layout (rg_gk … rg_center).
  std::array<fb::platform::RadioGroup*, 10> ratingGroups{};

  // Playing skills: SpinEdit1 … SpinEdit25
  std::array<fb::platform::SpinEdit*, 25> skillEdits{};

  // Condition / availability
  QComboBox* ComboBox1 = nullptr;
  fb::platform::SpinEdit* periodout = nullptr;
  fb::platform::SpinEdit* condition = nullptr;
  fb::platform::SpinEdit* datesus1 = nullptr;
  fb::platform::SpinEdit* datesus2 = nullptr;
  fb::platform::SpinEdit* datesus3 = nullptr;
  fb::platform::SpinEdit* dombans = nullptr;
  fb::platform::SpinEdit* eurbans = nullptr;
  fb::platform::SpinEdit* intbans = nullptr;

  // Contract info
  fb::platform::SpinEdit* contrdat1 = nullptr;
  fb::platform::SpinEdit* contrdat2 = nullptr;
  fb::platform::SpinEdit* contrdat3 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  fb::platform::SpinEdit* wages = nullptr;
  /// CheckBox2 … CheckBox11: bytes 83..92.
  std::array<QCheckBox*, 10> contractChecks{};
  /// Every spin edit of a single field, with the player schema's name of the field.
  std::vector<std::pair<fb::platform::SpinEdit*, std::string_view>> fieldEdits_;

  /// Set while the last Load failed part-way: the controls then hold a mix of
  /// two players, and Save writes nothing until a Load succeeds.
  bool loadFailed_ = false;
  /// The block the last Load read, for Save to compare with the file.
  std::optional<fb::LoadedBlock> loadedBlock_;
  /// SavegameContext::openCount of the savegame the fields were loaded from.
  unsigned valuesOfOpen_ = 0;
};

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern TplayerEditForm* playerEditForm;
