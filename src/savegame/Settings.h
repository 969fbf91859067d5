#pragma once
/// @file
/// The program's two defaults in the settings file "cm2.ini": the savegame
/// directory and the game release, section "UBRA". The file may hold other
/// programs' sections; they are kept byte for byte.
///
/// On Windows the file is the game's own, %WINDIR%\cm2.ini, in the system's
/// ANSI code page. A normal user cannot write the Windows folder: Windows
/// sends the (32-bit, manifest-less) game's writes to a copy in
/// %LOCALAPPDATA%\VirtualStore, which the game reads from then on. This
/// program is not redirected, so it follows the game there itself.

#include <string>

namespace fb {

inline constexpr const char* settingsFileName = "cm2.ini";
inline constexpr const char* settingsSection = "UBRA";
inline constexpr const char* settingsPathKey = "Path";
inline constexpr const char* settingsVersionKey = "Version";
inline constexpr const char* defaultSavegameDirectory = "C:\\CM2";
inline constexpr const char* defaultVersion = "v2.00";

/// Where the settings are: the file, and on Windows the VirtualStore copy of
/// it (empty elsewhere). Paths in UTF-8.
struct SettingsFiles {
  SettingsFiles(std::string file = {}, std::string virtualStore = {})
      : file(std::move(file)), virtualStore(std::move(virtualStore)) {}
  std::string file;
  std::string virtualStore;
};

struct SavegameSettings {
  std::string path;     ///< the savegame directory, as the directory list reports it (UTF-8)
  std::string version;  ///< "v1.56", "v2.00", "Italian", or any text found in the file
};

/// The file both the game and this program read: the VirtualStore copy when
/// it exists, else the file.
std::string settingsFileToRead(const SettingsFiles& files);

/// Reads both keys from settingsFileToRead(); a missing file, section or key
/// gives its default.
SavegameSettings readSavegameSettings(const SettingsFiles& files);

enum class SettingsWriteStatus {
  Written,
  UnableToWrite,  ///< the file is read-only or cannot be written; nothing changed
  NotInCodePage,  ///< the value has a character the file's encoding cannot hold; nothing written
};
struct SettingsWrite {
  SettingsWriteStatus status;
  std::string file;  ///< the file written, or the one that could not be
  bool ok() const { return status == SettingsWriteStatus::Written; }
};

/// Writes one key, changing only its line, into the file the game reads:
/// - the VirtualStore copy when there is one;
/// - else the file, unless it is marked read-only (then nothing is written:
///   the mark is the user's);
/// - else, when the file cannot be written and there is a VirtualStore place,
///   a new VirtualStore copy made from the current file, byte for byte, as
///   Windows would make it for the game.
SettingsWrite writeSettingsPath(const SettingsFiles& files, const std::string& path);
SettingsWrite writeSettingsVersion(const SettingsFiles& files, const std::string& version);

/// The message of a failed write: "Unable to write to <file>", or for a
/// value the file's encoding cannot hold, which value and why.
std::string settingsWriteMessage(const SettingsWrite& failed, const std::string& value);
/// "Unable to write to <file>".
std::string unableToWriteMessage(const std::string& settingsFile);

}  // namespace fb
