#include "platform/LockWaitFeedback.h"

#include "platform/Form.h"
#include "platform/Messages.h"
#include "platform/ScreenFlush.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fb::platform {

QString lockWaitText(int slot) {
  return QStringLiteral("Waiting for savegame %1: another program is changing it.").arg(slot);
}

LockWaitFeedback::~LockWaitFeedback() { delete window_.data(); }

bool LockWaitFeedback::keepWaiting(int slot) {
  if (!window_) {
    cancelled_ = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* window = named(new QDialog(QApplication::activeWindow()), "LockWaitWindow");
    window->setWindowTitle(applicationTitle());
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Input goes to this window alone while the run it holds up is on the stack.
    window->setWindowModality(Qt::ApplicationModal);
    auto* text = named(new QLabel(lockWaitText(slot), window), "lbl_wait");
    auto* cancel = named(new QPushButton(QStringLiteral("Cancel"), window), "btn_cancel");
    cancel->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, window, [this] { cancelled_ = true; });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(text);
    layout->addLayout(buttons);
    window->setFixedSize(window->sizeHint());
    keepFixedSize(*window);
    window_ = window;
    window->show();
    centreOnScreen(*window);
    // Below the centre, where the progress windows (at most 162 pixels high,
    // centred) stay in sight.
    window->move(window->x(), window->y() + window->frameGeometry().height() / 2 + 110);
    window->activateWindow();
    cancel->setFocus();
  }
  // Paints the windows behind the wait and lets Cancel be pressed.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  flushToScreen();
  return !cancelled_;
}

void LockWaitFeedback::waitEnded() {
  if (!window_) return;
  QWidget* owner = window_->parentWidget();
  delete window_.data();
  QApplication::restoreOverrideCursor();
  if (owner && owner->isVisible()) owner->window()->activateWindow();
}

}  // namespace fb::platform
