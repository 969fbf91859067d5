#pragma once
/// @file
/// TPSwapForm (unit Ubra_u7): "UBRA PlayerSwap". Pick team A and team B, select one player
/// in each squad list and "Swap": the two trade squad places and clubs.

#include "platform/Form.h"
#include "savegame/Release.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace fb::platform {
class NameComboBox;
}  // namespace fb::platform

class TPSwapForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TPSwapForm(QWidget* parent = nullptr);

  // Handlers, named after control and event.
  void FormShow();
  void ComboBox1Change();
  void ComboBox2Change();
  void Button2Click();

protected:
  void showEvent(QShowEvent* event) override;

private:
  // Controls, named as their objectName.
  QLabel* lbl_title = nullptr;
  QLabel* Label1 = nullptr;  ///< "Team A"
  QLabel* Label2 = nullptr;  ///< "Team B"
  fb::platform::NameComboBox* ComboBox1 = nullptr;
  fb::platform::NameComboBox* ComboBox2 = nullptr;
  /// The squads, in squad order (not sorted).
  QListWidget* ListBox1 = nullptr;
  QListWidget* ListBox2 = nullptr;
  QPushButton* Button2 = nullptr;

  /// Fills @p list with the squad of the team chosen in @p combo.
  void showSquad(const fb::platform::NameComboBox& combo, QListWidget& list);

  /// The release of the savegame at the last showing (where the squads are).
  fb::Release release_ = fb::Release::v200;
  /// SavegameContext::openCount when the squad lists were last filled.
  unsigned squadsOfOpen_ = 0;
};

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern TPSwapForm* PSwapForm;
