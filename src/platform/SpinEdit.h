#pragma once
/// @file
/// SpinEdit: the integer field of the editors.
///
///  - setRange(min, max); the range 0..0 means no limit (any 32-bit value).
///  - setValue() from code is clamped to the range.
///  - Any signed whole number may be typed; it is clamped to the range when
///    the field loses the focus (or Enter is pressed). value() follows the text
///    as it is typed, clamped.
///  - Text that is not a whole number reads as the minimum (0 with no limit).
///  - Values show as plain digits with a leading "-", never with thousands
///    separators, so every shown text reads back as the same value.
///
/// Use setRange/setMinimum/setMaximum of this class (they hide QSpinBox's).

#include <QSpinBox>

namespace fb::platform {

class SpinEdit : public QSpinBox {
  Q_OBJECT
public:
  explicit SpinEdit(QWidget* parent = nullptr);

  void setRange(int minimum, int maximum);
  void setMinimum(int minimum) { setRange(minimum, maxValue_); }
  void setMaximum(int maximum) { setRange(minValue_, maximum); }
  /// The range as set (0, 0 for no limit).
  int minValue() const { return minValue_; }
  int maxValue() const { return maxValue_; }

protected:
  QValidator::State validate(QString& input, int& pos) const override;
  int valueFromText(const QString& text) const override;
  QString textFromValue(int value) const override;

private:
  int minValue_ = 0;
  int maxValue_ = 100;
};

}  // namespace fb::platform
