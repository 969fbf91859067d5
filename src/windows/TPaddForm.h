#pragma once
/// @file
/// TPaddForm (unit Ubra_uc): "Player Add". Type a first and a second name and "Add": a new
/// player, a copy of the first player of the file, is appended.

#include "platform/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TPaddForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TPaddForm(QWidget* parent = nullptr);

  void pb_addClick();

private:
  // Controls, named as their objectName.
  QLabel* lbl_fname = nullptr;
  QLabel* lbl_lname = nullptr;
  /// No length limit and no checks: the core cuts and refuses.
  QLineEdit* eb_fname = nullptr;
  QLineEdit* eb_lname = nullptr;
  QPushButton* pb_add = nullptr;
};

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern TPaddForm* PaddForm;
