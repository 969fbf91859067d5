#include "savegame/Settings.h"

#include "runtime/ProfileFile.h"

namespace fb {

SavegameSettings readSavegameSettings(const std::string& settingsFile) {
  return SavegameSettings{
      rt::readProfileString(settingsFile, settingsSection, settingsPathKey).value_or(defaultSavegameDirectory),
      rt::readProfileString(settingsFile, settingsSection, settingsVersionKey).value_or(defaultVersion),
  };
}

bool writeSettingsPath(const std::string& settingsFile, const std::string& path) {
  return rt::writeProfileString(settingsFile, settingsSection, settingsPathKey, path);
}

bool writeSettingsVersion(const std::string& settingsFile, const std::string& version) {
  return rt::writeProfileString(settingsFile, settingsSection, settingsVersionKey, version);
}

std::string unableToWriteMessage(const std::string& settingsFile) { return "Unable to write to " + settingsFile; }

}  // namespace fb
