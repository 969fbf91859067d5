#include "platform/Application.h"

#include "platform/SystemFonts.h"

#include "platform/ErrorBoundary.h"

namespace fb::platform {

namespace {
int escaped = 0;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) { useStandInFonts(); }

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ++escaped;
    reportCurrentException();
    return true;
  }
}

int Application::exceptionsThroughQt() { return escaped; }

}  // namespace fb::platform
