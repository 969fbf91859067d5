#include "gui/support/GuiTest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace fb::test {

namespace {
/// Looks for the modal window every few milliseconds; deletes itself when done.
class ModalWatcher final : public QObject {
public:
  ModalWatcher(std::function<void(QWidget*)> action, int timeoutMs)
      : action_(std::move(action)), timeoutMs_(timeoutMs), before_(QApplication::activeModalWidget()) {
    elapsed_.start();
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &ModalWatcher::poll);
    timer_.start();
  }

private:
  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != before_ && modal->isVisible()) {
      timer_.stop();
      action_(modal);
      deleteLater();
    } else if (elapsed_.elapsed() > timeoutMs_) {
      timer_.stop();
      deleteLater();
    }
  }

  std::function<void(QWidget*)> action_;
  int timeoutMs_;
  QWidget* before_;  // a modal window already up when the watch began
  QElapsedTimer elapsed_;
  QTimer timer_;
};
}  // namespace

void whenModalShown(std::function<void(QWidget*)> action, int timeoutMs) {
  new ModalWatcher(std::move(action), timeoutMs);
}

}  // namespace fb::test
