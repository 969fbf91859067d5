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

  QLabel* lbl_fname;
  QLabel* lbl_lname;
  /// No length limit and no checks: the core cuts and refuses.
  QLineEdit* eb_fname;
  QLineEdit* eb_lname;
  QPushButton* pb_add;
};

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern TPaddForm* PaddForm;
