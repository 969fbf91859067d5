#include "platform/Application.h"

#include "platform/ErrorBoundary.h"

namespace fb::platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    reportCurrentException();
    return true;
  }
}

}  // namespace fb::platform
