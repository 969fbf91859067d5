#pragma once
// The whole program's windows for a GUI test: creates the eleven forms with a
// recording message service and a private settings file, and puts the
// savegame context back to "nothing open" before each test.

#include "platform/Messages.h"
#include "support/ByteBuilder.h"

#include <QString>

#include <string>

namespace fb::test {

class AppFixture {
public:
  AppFixture();   ///< creates the forms
  ~AppFixture();  ///< destroys them

  /// Back to a fresh start: no savegame, no messages, no settings file.
  void reset();

  platform::RecordingMessageService recorder;
  TempDir dir;                 ///< scratch space of the test program
  std::string settingsFile;    ///< dir/config/cm2.ini, used by the dialogs

private:
  platform::ScopedMessageService useRecorder_{recorder};
};

}  // namespace fb::test
