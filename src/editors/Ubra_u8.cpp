/*
 * Gives the team editor's form its caption and client size.
 */
#include "editors/Ubra_u8.h"

TTeamEditForm::TTeamEditForm(QWidget* parent) : fb::platform::Form(parent) {
  setCaption(QStringLiteral("UBRA TeamEditor"));
  setClientSize(560, 375);
}
