#pragma once
// TTeamEditForm: placeholder with its caption until its window is built.

#include "platform/Form.h"

class TTeamEditForm : public fb::platform::Form {
  Q_OBJECT
public:
  explicit TTeamEditForm(QWidget* parent = nullptr);
};
