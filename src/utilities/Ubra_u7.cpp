/*
 * Gives the form its caption and client size, without controls.
 */
#include "utilities/Ubra_u7.h"

TPSwapForm::TPSwapForm(QWidget* parent) : fb::platform::Form(parent) {
  setCaption(QStringLiteral("UBRA PlayerSwap"));
  setClientSize(404, 246);
}
