#pragma once
// TMeditForm: placeholder with its caption until its window is built.

#include "platform/Form.h"

class TMeditForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TMeditForm(QWidget* parent = nullptr);
};
