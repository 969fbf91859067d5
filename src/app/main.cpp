// Fieldbook: start-up. Creates every window, shows the main window and runs
// the event loop until the main window is closed.

#include "app/ApplicationForms.h"
#include "app/DesktopIdentity.h"
#include "windows/TMainForm.h"
#include "platform/Application.h"
#include "platform/LockWaitFeedback.h"
#include "platform/Messages.h"
#include "savegame/WriteSession.h"

int main(int argc, char** argv) {
  fb::platform::Application app(argc, argv);
  fb::platform::setApplicationTitle(QString::fromUtf8(applicationTitleText));
  setDesktopIdentity();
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
