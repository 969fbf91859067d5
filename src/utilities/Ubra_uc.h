#pragma once
// TPaddForm: placeholder with its caption until its window is built.

#include "platform/Form.h"

class TPaddForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TPaddForm(QWidget* parent = nullptr);
};
