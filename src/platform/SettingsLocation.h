#pragma once
/// @file
/// Where the settings file "cm2.ini" lives: "c:\windows\cm2.ini" on Windows
/// (where that directory exists), elsewhere in the user's configuration
/// directory ($XDG_CONFIG_HOME or ~/.config; %LOCALAPPDATA% on Windows).
/// Tests set their own path (QStandardPaths' test mode ignores
/// XDG_CONFIG_HOME).

#include <string>

namespace fb::platform {

/// The settings file's path (native separators).
std::string settingsFilePath();
/// Uses @p path from now on; an empty path goes back to the standard place.
void setSettingsFilePath(const std::string& path);
/// Creates the directory the settings file goes into, when it is missing.
void ensureSettingsDirectory();

}  // namespace fb::platform
