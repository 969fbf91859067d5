#pragma once
// TPSwapForm: placeholder with its caption until its window is built.

#include "platform/Form.h"

class TPSwapForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TPSwapForm(QWidget* parent = nullptr);
};
