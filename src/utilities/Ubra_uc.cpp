/*
 * Gives the form its caption and client size, without controls.
 */
#include "utilities/Ubra_uc.h"

TPaddForm::TPaddForm(QWidget* parent) : fb::platform::Form(parent) {
  setCaption(QStringLiteral("Player Add"));
  setClientSize(400, 200);
}
