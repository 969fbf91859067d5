/*
 * Turns a WriteRefused into a message and a false result. Other exceptions pass through to the
 * caller, so true means the callback ran to its end.
 */
#include "platform/WriteGuard.h"

#include "platform/Messages.h"
#include "savegame/WriteSession.h"

namespace fb::platform {

bool guardedWrite(const SavegameFiles& files, const std::vector<std::string>& written,
                  const std::function<void()>& write) {
  try {
    runWrite(files, written, write);
  } catch (const WriteRefused& refused) {
    showMessage(QString::fromStdString(refused.what()));
    return false;
  }
  return true;
}

// Calls the check directly, without starting a runWrite operation.
bool guardedCheck(const std::function<void()>& check) {
  try {
    check();
  } catch (const WriteRefused& refused) {
    showMessage(QString::fromStdString(refused.what()));
    return false;
  }
  return true;
}

}  // namespace fb::platform
