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

  QLabel* lbl_title;
  QLabel* Label1;  ///< "Team A"
  QLabel* Label2;  ///< "Team B"
  fb::platform::NameComboBox* ComboBox1;
  fb::platform::NameComboBox* ComboBox2;
  /// The squads, in squad order (not sorted).
  QListWidget* ListBox1;
  QListWidget* ListBox2;
  QPushButton* Button2;

protected:
  void showEvent(QShowEvent* event) override;

private:
  /// Fills @p list with the squad of the team chosen in @p combo.
  void showSquad(const fb::platform::NameComboBox& combo, QListWidget& list);

  /// The release of the savegame at the last showing (where the squads are).
  fb::Release release_ = fb::Release::v200;
  /// SavegameContext::openCount when the squad lists were last filled.
  unsigned squadsOfOpen_ = 0;
};

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern TPSwapForm* PSwapForm;
