// Fieldbook: start-up. Creates every window, shows the main window and runs
// the event loop until the main window is closed.

#include "app/ApplicationForms.h"
#include "app/DesktopIdentity.h"
#include "windows/TMainForm.h"
#include "platform/Application.h"
#include "platform/Messages.h"

int main(int argc, char** argv) {
  fb::platform::Application app(argc, argv);
  fb::platform::setApplicationTitle(QString::fromUtf8(applicationTitleText));
  setDesktopIdentity();
  createForms();
  MainForm->show();
  const int result = app.exec();
  destroyForms();
  return result;
}
