#include "platform/WriteGuard.h"

#include "platform/Messages.h"
#include "savegame/WriteSession.h"

namespace fb::platform {

bool guardedCheck(const std::function<void()>& check) {
  try {
    check();
  } catch (const WriteRefused& refused) {
    showMessage(QString::fromStdString(refused.what()));
    return false;
  }
  return true;
}

bool guardedWrite(const SavegameFiles& files, const std::vector<std::string>& written,
                  const std::function<void()>& write) {
  return guardedCheck([&] { runWrite(files, written, write); });
}

}  // namespace fb::platform
