#pragma once
// The whole program's windows for a GUI test: creates the eleven forms with a
// recording message service and a private settings file, and puts the
// savegame context back to "nothing open" before each test.

#include "gui/support/WindowTest.h"
#include "support/ByteBuilder.h"

#include <QAction>
#include <QString>

#include <string>

namespace fb::test {

/// The main window's menu item named @p name; a missing one ends the test program.
QAction* menuItem(const char* name);

class AppFixture {
public:
  AppFixture();   ///< creates the forms
  ~AppFixture();  ///< destroys them

  /// Back to a fresh start: no savegame, no messages, no settings file.
  void reset();

  MessageRecorder recorder;
  TempDir dir;               ///< scratch space of the test program
  std::string settingsFile;  ///< dir/config/cm2.ini, used by the dialogs
};

}  // namespace fb::test
