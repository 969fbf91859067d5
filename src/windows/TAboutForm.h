#pragma once
// TAboutForm (unit Ubra_u5): "About UBRA".

#include "platform/Form.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

class TAboutForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TAboutForm(QWidget* parent = nullptr);

  QFrame* Panel1;
  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* ProductTitle;
  QLabel* Version;
  QLabel* Label1;  // "URL"
  QLabel* Label2;  // the web address
  QLabel* Label3;  // "Mail"
  QLabel* Label4;  // the e-mail address
  QLabel* Label5;  // "Programmers"
  QLabel* Label6;  // their names
  QLabel* Label7;  // "Research"
  QLabel* Label8;  // their names
  QPushButton* OKButton;

  void OKButtonClick();
};

/// The program's icon: a football on a green pitch, drawn at @p size pixels.
QPixmap programIcon(int size = 32);

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern TAboutForm* AboutForm;
