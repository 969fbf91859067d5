#pragma once
// TplayerEditForm: placeholder with its caption until its window is built.

#include "platform/Form.h"

class TplayerEditForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TplayerEditForm(QWidget* parent = nullptr);
};
