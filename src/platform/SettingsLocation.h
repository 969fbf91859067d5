#pragma once
/// @file
/// Where the settings file "cm2.ini" lives: on Windows the game's own,
/// %WINDIR%\cm2.ini, with the VirtualStore copy Windows keeps of it for the
/// game; elsewhere in the user's configuration directory ($XDG_CONFIG_HOME or
/// ~/.config). Tests set their own place (QStandardPaths' test mode ignores
/// XDG_CONFIG_HOME).

#include "savegame/Settings.h"

#include <string>

namespace fb::platform {

/// The settings file's places (UTF-8, native separators).
SettingsFiles settingsFiles();
/// Uses @p files from now on; an empty file goes back to the standard place.
void setSettingsFiles(const SettingsFiles& files);
/// Uses the one file @p path (no VirtualStore copy) from now on.
inline void setSettingsFilePath(const std::string& path) { setSettingsFiles(SettingsFiles(path)); }
/// Creates the directory the settings file goes into, when it is missing.
void ensureSettingsDirectory();

}  // namespace fb::platform
