// Fieldbook: start-up. Creates every window, shows the main window and runs
// the event loop until the main window is closed.

#include "app/ApplicationForms.h"
#include "app/DesktopIdentity.h"
#include "windows/TMainForm.h"
#include "platform/Application.h"
#include "platform/LockWaitFeedback.h"
#include "platform/Messages.h"
#include "savegame/WriteSession.h"

#include <QApplication>

int main(int argc, char** argv) {
  fb::platform::Application app(argc, argv);
  fb::platform::setApplicationTitle(QString::fromUtf8(applicationTitleText));
  setDesktopIdentity();
  // A write that finds an earlier change interrupted puts it back first; say
  // so once that write is over: no message box while the slot's lock is held.
  fb::writeSettings().onRecovered = [](const std::string& message) {
    QMetaObject::invokeMethod(
        qApp, [text = QString::fromStdString(message)] { fb::platform::showMessage(text); }, Qt::QueuedConnection);
  };
  fb::platform::LockWaitFeedback lockWaitFeedback;
  fb::writeSettings().lockWaitFeedback = &lockWaitFeedback;
  createForms();
  MainForm->show();
  // Without a window manager nobody else gives the new window the keyboard.
  MainForm->activateWindow();
  const int result = app.exec();
  destroyForms();
  return result;
}
