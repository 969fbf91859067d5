#pragma once
// TAboutForm (unit Ubra_u5): "About UBRA".

#include "platform/Form.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

class TAboutForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TAboutForm(QWidget* parent = nullptr);

  void OKButtonClick();

private:
  // Controls, named as their objectName.
  QFrame* Panel1 = nullptr;
  QLabel* ProgramIcon = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* ProductTitle = nullptr;
  QLabel* Version = nullptr;
  QLabel* Label1 = nullptr;  // "URL"
  QLabel* Label2 = nullptr;  // the web address
  QLabel* Label3 = nullptr;  // "Mail"
  QLabel* Label4 = nullptr;  // the e-mail address
  QLabel* Label5 = nullptr;  // "Programmers"
  QLabel* Label6 = nullptr;  // their names
  QLabel* Label7 = nullptr;  // "Research"
  QLabel* Label8 = nullptr;  // their names
  QPushButton* OKButton = nullptr;
};

/// The program's icon: a football on a green pitch, @p size logical pixels
/// square, at the screen's pixel density.
QPixmap programIcon(int size = 32);
/// The same at @p ratio device pixels per logical pixel (1: size × size pixels).
QPixmap programIcon(int size, qreal ratio);
/// The sizes of the desktop's icon theme (hicolor) that the program draws.
inline constexpr int programIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
/// The window icon: the icon at every size of programIconSizes.
QIcon programIconSet();

/// The one instance, created at start-up (see app/ApplicationForms.h).
extern TAboutForm* AboutForm;
