// Fieldbook: start-up. Creates every window, shows the main window and runs
// the event loop until the main window is closed.

#include "app/ApplicationForms.h"
#include "app/DesktopIdentity.h"
#include "app/WindowProgramText.h"
#include "FieldbookVersion.h"
#include "windows/TMainForm.h"
#include "platform/Application.h"
#include "platform/LockWaitFeedback.h"
#include "platform/Messages.h"
#include "runtime/Os.h"
#include "savegame/WriteSession.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

/// --help and --version are answered before anything of Qt starts: they need
/// no display, and a window would be the wrong answer.
bool answeredWithoutWindow(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(fb::app::windowProgramUsage, stdout);
      std::fputs(fb::app::windowProgramHelp, stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
      std::fputs("fieldbook " FIELDBOOK_VERSION "\n", stdout);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (answeredWithoutWindow(argc, argv)) return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  // Without it Qt warns at start and picks a folder of its own making.
  fb::rt::os::ensureRuntimeDirectory();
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
