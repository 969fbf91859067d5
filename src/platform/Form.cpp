#include "platform/Form.h"

#include "platform/ScreenFlush.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWindow>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace fb::platform {

namespace {

/// Undoes a maximised or full-screen state of the window it watches.
class FixedSizeKeeper final : public QObject {
public:
  explicit FixedSizeKeeper(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange && (window_.windowState() & stretched)) {
      // Not inside the state change itself: the window system would undo it.
      QTimer::singleShot(0, &window_,
                         [window = &window_] { window->setWindowState(window->windowState() & ~stretched); });
    }
    return false;
  }

private:
  static constexpr Qt::WindowStates stretched{Qt::WindowMaximized | Qt::WindowFullScreen};
  QWidget& window_;
};

}  // namespace

void keepFixedSize(QWidget& window) { new FixedSizeKeeper(window); }

Form::Form(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(false);
  keepFixedSize(*this);
}

void Form::setClientSize(int width, int height) {
  clientSize_ = QSize(width, height);
  setFixedSize(clientSize_);
}

void Form::fitToScreen() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen || clientSize_.isEmpty()) return;
  // The border is known once a window manager has framed the window.
  border_ = frameGeometry().size() - size();
  const QSize room = screen->availableGeometry().size() - border_;
  if (!scroller_ && clientSize_.width() <= room.width() && clientSize_.height() <= room.height()) return;
  if (!scroller_) scrollClientArea();
  QSize window = clientSize_.boundedTo(room);
  // A scroll bar in one direction takes room the other may then lack.
  const int bar = scroller_->verticalScrollBar()->sizeHint().width();
  if (window.height() < clientSize_.height()) window.setWidth(std::min(room.width(), clientSize_.width() + bar));
  if (window.width() < clientSize_.width()) window.setHeight(std::min(room.height(), clientSize_.height() + bar));
  setFixedSize(window);
  scroller_->setGeometry(rect());
}

void Form::scrollClientArea() {
  // Made a child of the form first: reparenting within one window keeps the
  // controls' tab order.
  auto* client = new QWidget(this);
  client->setFixedSize(clientSize_);
  QWidget* focused = focusWidget();
  const QObjectList children = this->children();  // a copy: setParent changes the list
  for (QObject* child : children) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control && control != client && !control->isWindow()) control->setParent(client);
  }
  scroller_ = new QScrollArea(this);
  scroller_->setFrameShape(QFrame::NoFrame);
  scroller_->setFocusPolicy(Qt::NoFocus);
  scroller_->setWidget(client);
  scroller_->show();
  if (focused) focused->setFocus();
  // Keys and mnemonics move the focus too, not only Tab (which the scroll area follows itself).
  connect(qApp, &QApplication::focusChanged, scroller_, [this](QWidget*, QWidget* now) {
    if (now && scroller_->widget()->isAncestorOf(now)) scroller_->ensureWidgetVisible(now);
  });
}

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
  // A progress window has nothing to type into. Were it to take the focus, a
  // window manager's focus events for it would arrive only after the run, when
  // it is hidden again, and leave the keys going to a window that is gone.
  setAttribute(Qt::WA_ShowWithoutActivating);
  // A window mapped without the focus goes below the focused one (openbox),
  // and a raise from the program is not obeyed: kept on top, it stays in
  // front of the dialog it reports for.
  constexpr Qt::WindowFlags progressFlags = Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint;
  if ((windowFlags() & progressFlags) != progressFlags) setWindowFlags(windowFlags() | progressFlags);
  show();
  raise();
  // A window manager maps the window in its own time; painted before that,
  // the window would stay blank (or see-through) for the whole run.
  waitUntilExposed(*this);
  repaint();
  flushToScreen();
}

bool waitUntilExposed(QWidget& window, int timeoutMs) {
  const auto exposed = [&window] { return window.windowHandle() && window.windowHandle()->isExposed(); };
  // Sleeps until the window system says something (or the timer ends the
  // wait), so the run starts the moment the window is on the screen.
  QTimer timeout;
  timeout.setSingleShot(true);
  timeout.start(timeoutMs);
  while (!exposed() && timeout.isActive())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  return exposed();
}

void Form::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) {
    QWidget* active = QApplication::activeWindow();
    activeBeforeShow_ = active != this ? active : nullptr;
    fitToScreen();
    if (QWindow* handle = windowHandle())
      connect(handle, &QWindow::screenChanged, this, &Form::fitToScreen, Qt::UniqueConnection);
    centreOnScreen(*this);
    keepEnterOffButtons();
  }
  QDialog::showEvent(event);
}

void Form::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // A window manager frames a window only once it is shown: a form that had
  // to fit its screen fits it again with the border it then has.
  if (scroller_ && isVisible() && frameGeometry().size() - size() != border_) {
    fitToScreen();
    centreOnScreen(*this);
  }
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

void Form::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (event->spontaneous()) return;  // minimised: the window manager decides
  QWidget* previous = activeBeforeShow_.data();
  activeBeforeShow_ = nullptr;
  if (previous && previous->isVisible() && !previous->isMinimized()) previous->activateWindow();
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
  // A focused push button takes Enter as it takes Space (it comes here
  // because its autoDefault is off, so that Enter in a field presses nothing).
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled()) {
      event->accept();
      button->click();
      return;
    }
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
