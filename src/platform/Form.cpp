#include "platform/Form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace fb::platform {

Form::Form(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(false);
}

void Form::setClientSize(int width, int height) { setFixedSize(width, height); }

int Form::showModal() { return exec(); }

void Form::setUserClosable(bool closable) {
  userClosable_ = closable;
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::WindowCloseButtonHint, closable);
  flags.setFlag(Qt::WindowSystemMenuHint, closable);
  const bool wasVisible = isVisible();
  setWindowFlags(flags);
  if (wasVisible) show();
}

void Form::showAndPaint() {
  show();
  raise();
  activateWindow();
  repaint();
  // Lets the window system map and expose the window before the long run.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Form::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) {
    centreOnScreen(*this);
    keepEnterOffButtons();
  }
  QDialog::showEvent(event);
}

void Form::keepEnterOffButtons() {
  QList<QPushButton*> buttons = findChildren<QPushButton*>();
  // A message box shown from this form is a child of it too, with its own buttons.
  buttons.removeIf([this](const QPushButton* button) { return button->window() != this; });
  if (std::any_of(buttons.begin(), buttons.end(), [](const QPushButton* b) { return b->isDefault(); })) return;
  // Qt lets the focused push button of a dialog, or else its first one, take
  // Enter (autoDefault); here Enter in a field would press Load or Save.
  for (QPushButton* button : buttons) button->setAutoDefault(false);
}

void centreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

void Form::closeEvent(QCloseEvent* event) {
  // A form the user may not close refuses every close request; code hides it.
  if (!userClosable_) {
    event->ignore();
    return;
  }
  // Not QDialog::closeEvent: it would call reject() and so done() again.
  event->accept();
}

void Form::keyPressEvent(QKeyEvent* event) {
  if (!userClosable_ && event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void Form::done(int result) {
  if (inDone_ || !isVisible()) {
    QDialog::done(result);
    return;
  }
  // accept()/reject()/Escape hide a dialog without a close event; send one so
  // that the window's FormClose runs whichever way it closes.
  inDone_ = true;
  QCloseEvent close;
  QCoreApplication::sendEvent(this, &close);
  if (close.isAccepted()) QDialog::done(result);
  inDone_ = false;
}

}  // namespace fb::platform
