/*
 * Gives the manager editor's form its caption and client size.
 */
#include "editors/Ubra_u3.h"

TMeditForm::TMeditForm(QWidget* parent) : fb::platform::Form(parent) {
  setCaption(QStringLiteral("UBRA ManagerEditor"));
  setClientSize(480, 365);
}
