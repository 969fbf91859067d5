#include "platform/Application.h"

#include "platform/SystemFonts.h"

#include "platform/ErrorBoundary.h"

namespace fb::platform {

namespace {
int escaped = 0;
}

namespace {

/// Settles how Qt talks to the window system; runs before QApplication starts it.
int& beforeWindowSystem(int& argc) {
  // An X server's shared-memory pictures make each paint wait until the server
  // has read the last one: a round trip per progress step of a run that never
  // returns to the event loop. Our windows are small; plain requests are
  // cheaper and need no answer.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  return argc;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(beforeWindowSystem(argc), argv) { useStandInFonts(); }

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
