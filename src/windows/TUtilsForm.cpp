/*
 * Builds the progress window once; for each run start sets the title and shows it, and progress_
 * moves the gauge.
 */
#include "windows/TUtilsForm.h"

using fb::platform::named;

TUtilsForm* UtilsForm = nullptr;

TUtilsForm::TUtilsForm(QWidget* parent) : fb::platform::Form(parent) {
  setCaption(QStringLiteral("UBRA Utils"));
  setClientSize(435, 162);
  setUserClosable(false);

  lbl_title = named(new QLabel(this), "lbl_title");
  lbl_title->setFont(fb::platform::titleFont(27));
  lbl_title->setAlignment(Qt::AlignCenter);
  lbl_title->setGeometry(0, 16, 435, 40);

  Label1 = named(new QLabel(QStringLiteral("Progress"), this), "Label1");
  Label1->setGeometry(24, 80, 387, 20);

  gauge1 = named(new fb::platform::Gauge(this), "gauge1");
  gauge1->setGeometry(24, 104, 387, 24);
  progress_ = std::make_unique<fb::platform::GaugeProgress>(*gauge1);
}

void TUtilsForm::start(const QString& title) {
  lbl_title->setText(title);
  // The gauge may still stand where the last run ended, so it is reset before the window is
  // painted.
  gauge1->setProgress(0);
  showAndPaint();
}
