/*
 * Gives the player editor's form its caption and client size.
 */
#include "editors/ubra_ua.h"

TplayerEditForm::TplayerEditForm(QWidget* parent) : fb::platform::Form(parent) {
  setCaption(QStringLiteral("UBRA PlayerEditor"));
  setClientSize(651, 466);
}
