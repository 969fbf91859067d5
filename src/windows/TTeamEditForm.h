#pragma once
/// @file
/// TTeamEditForm (unit Ubra_u8), the team editor: pick a team, change its general data, its money of the
/// season and its four shirt colours, and "Save" them back into its record.

#include "editors/LoadedBlock.h"
#include "editors/TeamEdit.h"
#include "platform/Form.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QComboBox;
class QToolButton;

namespace fb::platform {
class ColorShape;
class NameComboBox;
class SpinEdit;
}  // namespace fb::platform

class TTeamEditForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TTeamEditForm(QWidget* parent = nullptr);

  // Handlers, named after control and event.
  void FormShow();
  void ComboBox1Change();
  void Button1Click();
  void sb_equalClick();
  void bt_calcClick();
  void ShapeH1MouseDown(Qt::MouseButton button);
  void ShapeH2MouseDown(Qt::MouseButton button);
  void ShapeO1MouseDown(Qt::MouseButton button);
  void ShapeO2MouseDown(Qt::MouseButton button);

protected:
  void showEvent(QShowEvent* event) override;

private:
  QWidget* createGeneralPage();
  QWidget* createFinancialPage();
  QWidget* createShirtsPage();

  /// The record position of the team chosen in ComboBox1 (from "tmdata.idx",
  /// checked against the team file: ReadRefused when it no longer matches).
  std::uint32_t chosenTeamPosition() const;
  void showValues(const fb::TeamEditValues& values);
  fb::TeamEditValues shownValues() const;
  void showFinances(const fb::TeamEditValues& values);
  void setColorCode(fb::platform::ColorShape* shape, int colorCode);
  void stepColor(fb::platform::ColorShape* shape, Qt::MouseButton button);

  // The controls of one kind in the order of their fields.
  std::array<fb::platform::SpinEdit*, 5> incomeEdits() const;
  std::array<fb::platform::SpinEdit*, 4> expenditureEdits() const;
  /// Every spin edit with the team schema's field it shows.
  std::vector<std::pair<fb::platform::SpinEdit*, fb::Field>> fieldEdits_;
  std::array<fb::platform::ColorShape*, 4> colorShapes() const;

  /// The team whose values the controls show, when its load succeeded. After a
  /// failed load the controls still show another team, and Save must not
  /// write those values into the chosen one.
  std::optional<std::uint16_t> loadedTeam_;
  /// The block the last load read, for Save to compare with the file.
  std::optional<fb::LoadedBlock> loadedBlock_;

  QLabel* lbl_title = nullptr;
  fb::platform::NameComboBox* ComboBox1 = nullptr;
  QPushButton* Button1 = nullptr;
  QTabWidget* tnb_team = nullptr;

  // General
  fb::platform::SpinEdit* se_pop = nullptr;
  fb::platform::SpinEdit* se_flex = nullptr;
  fb::platform::SpinEdit* se_sup = nullptr;
  fb::platform::SpinEdit* se_std = nullptr;
  QToolButton* sb_equal = nullptr;
  fb::platform::SpinEdit* se_sit = nullptr;
  QComboBox* cbx_form = nullptr;
  QComboBox* cbx_style = nullptr;

  // Financial
  fb::platform::SpinEdit* se_money1 = nullptr;
  fb::platform::SpinEdit* se_incom1 = nullptr;
  fb::platform::SpinEdit* se_incom2 = nullptr;
  fb::platform::SpinEdit* se_incom3 = nullptr;
  fb::platform::SpinEdit* se_incom4 = nullptr;
  fb::platform::SpinEdit* se_incom5 = nullptr;
  fb::platform::SpinEdit* se_expend1 = nullptr;
  fb::platform::SpinEdit* se_expend2 = nullptr;
  fb::platform::SpinEdit* se_expend3 = nullptr;
  fb::platform::SpinEdit* se_expend4 = nullptr;
  QPushButton* bt_calc = nullptr;
  QLineEdit* eb_profit = nullptr;
  QLineEdit* eb_balance = nullptr;

  // Shirts
  fb::platform::ColorShape* ShapeH1 = nullptr;
  fb::platform::ColorShape* ShapeH2 = nullptr;
  fb::platform::ColorShape* ShapeO1 = nullptr;
  fb::platform::ColorShape* ShapeO2 = nullptr;
};

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern TTeamEditForm* TeamEditForm;
