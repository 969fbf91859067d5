#include "platform/WriteGuard.h"

#include "platform/Messages.h"
#include "savegame/WriteSession.h"

namespace fb::platform {

bool showingRefusal(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const WriteRefused& refused) {
    showMessage(QString::fromStdString(refused.what()));
    return false;
  }
  return true;
}

bool guardedWrite(const SavegameFiles& files, const std::vector<std::string>& written, const std::string& action,
                  const std::function<void()>& write) {
  WriteNote note;
  note.action = action;
  return showingRefusal([&] { runWrite(files, written, write, Writes::GameFiles, &note); });
}

}  // namespace fb::platform
