#pragma once
/// @file
/// The program's two defaults in the settings file "cm2.ini": the savegame
/// directory and the game release, section "UBRA". The file may hold other
/// programs' sections; they are kept byte for byte.

#include <string>

namespace fb {

inline constexpr const char* settingsSection = "UBRA";
inline constexpr const char* settingsPathKey = "Path";
inline constexpr const char* settingsVersionKey = "Version";
inline constexpr const char* defaultSavegameDirectory = "C:\\CM2";
inline constexpr const char* defaultVersion = "v2.00";

struct SavegameSettings {
  std::string path;     ///< the savegame directory, as the directory list reports it
  std::string version;  ///< "v1.56", "v2.00", "Italian", or any text found in the file
};

/// Reads both keys; a missing file, section or key gives its default.
SavegameSettings readSavegameSettings(const std::string& settingsFile);

/// Writes one key, changing only its line. Returns false, with the file as it
/// was, when the file cannot be written or the value holds a line break.
bool writeSettingsPath(const std::string& settingsFile, const std::string& path);
bool writeSettingsVersion(const std::string& settingsFile, const std::string& version);

/// "Unable to write to <file>": the message of a failed write.
std::string unableToWriteMessage(const std::string& settingsFile);

}  // namespace fb
