#include "platform/SpinEdit.h"

#include <algorithm>
#include <climits>

namespace fb::platform {

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent) {
  setRange(0, 100);
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  setKeyboardTracking(true);
}

void SpinEdit::setRange(int minimum, int maximum) {
  minValue_ = minimum;
  maxValue_ = maximum;
  if (minimum == 0 && maximum == 0) {
    QSpinBox::setRange(INT_MIN, INT_MAX);
  } else {
    QSpinBox::setRange(minimum, std::max(minimum, maximum));
  }
}

QValidator::State SpinEdit::validate(QString& /*input*/, int& /*pos*/) const {
  // Every text may stand while typing; valueFromText decides what it means.
  return QValidator::Acceptable;
}

int SpinEdit::valueFromText(const QString& text) const {
  bool isNumber = false;
  const qlonglong number = text.trimmed().toLongLong(&isNumber);
  if (!isNumber) return minValue_;
  return static_cast<int>(std::clamp<qlonglong>(number, minimum(), maximum()));
}

// QSpinBox leaves out the group separators only for |value| >= 1000, which
// overflows for INT_MIN, so -2147483648 would show as "-2,147,483,648".
QString SpinEdit::textFromValue(int value) const { return QString::number(value); }

}  // namespace fb::platform
