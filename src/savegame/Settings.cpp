/*
 * Reads and writes two settings, a path and a version, in a profile file that may exist twice: in
 * its own place and as a VirtualStore copy. Once the copy exists, it is the one read and written.
 * A write converts the text to the profile's encoding, tries the file in use, and makes the copy
 * only when the plain file refuses the write. The result names the file concerned, for the message
 * shown on failure.
 */
#include "savegame/Settings.h"

#include "runtime/Os.h"
#include "runtime/ProfileFile.h"
#include "runtime/Utf8Path.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fb {

namespace {

namespace fs = std::filesystem;

// An empty path counts as absent, and a failed lookup gives false instead of throwing.
bool isFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(rt::toFsPath(path), ec);
}

std::optional<std::string> readValue(const std::string& file, const char* key) {
  const auto stored = rt::readProfileString(file, settingsSection, key);
  if (!stored) return std::nullopt;
  return rt::os::profileTextToUtf8(*stored);
}

/// Makes the VirtualStore copy of @p from (or an empty file when there is
/// none), its folders included. False when it cannot.
bool makeVirtualStoreCopy(const std::string& from, const std::string& copy) {
  std::error_code ec;
  const fs::path target = rt::toFsPath(copy);
  fs::create_directories(target.parent_path(), ec);
  if (ec) return false;
  std::string bytes;
  if (isFile(from)) {
    std::ifstream in(rt::toFsPath(from), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    // A source that exists but does not open ends the copy here, before the target is truncated.
    if (!in && !in.eof()) return false;
    bytes = content.str();
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk shows in the state tested next.
  out.close();
  return static_cast<bool>(out);
}

SettingsWrite writeValue(const SettingsFiles& files, const char* key, const std::string& utf8) {
  const auto stored = rt::os::profileTextFromUtf8(utf8);
  // Chosen before the conversion is checked, so that this failure can name the file too.
  const std::string target = isFile(files.virtualStore) ? files.virtualStore : files.file;
  if (!stored) return {SettingsWriteStatus::NotInCodePage, target};
  // A read-only mark ends the write here; otherwise the fallback below would sidestep it with a
  // copy.
  if (isFile(target) && rt::os::markedReadOnly(rt::toFsPath(target))) {
    return {SettingsWriteStatus::UnableToWrite, target};
  }
  if (rt::writeProfileString(target, settingsSection, key, *stored)) return {SettingsWriteStatus::Written, target};
  // The fallback serves only a failed write to the plain file; when the copy itself was the
  // target, no other place is left.
  if (target != files.file || files.virtualStore.empty()) return {SettingsWriteStatus::UnableToWrite, target};

  // The Windows folder is not ours to write: the game's writes go to the
  // VirtualStore copy, so ours go there too.
  if (!makeVirtualStoreCopy(files.file, files.virtualStore) ||
      !rt::writeProfileString(files.virtualStore, settingsSection, key, *stored)) {
    return {SettingsWriteStatus::UnableToWrite, files.file};
  }
  return {SettingsWriteStatus::Written, files.virtualStore};
}

}  // namespace

std::string settingsFileToRead(const SettingsFiles& files) {
  return isFile(files.virtualStore) ? files.virtualStore : files.file;
}

SavegameSettings readSavegameSettings(const SettingsFiles& files) {
  const std::string file = settingsFileToRead(files);
  // Each key falls back to its default by itself, so a file holding only one of them still
  // supplies that one.
  return SavegameSettings{
      readValue(file, settingsPathKey).value_or(defaultSavegameDirectory),
      readValue(file, settingsVersionKey).value_or(defaultVersion),
  };
}

SettingsWrite writeSettingsPath(const SettingsFiles& files, const std::string& path) {
  return writeValue(files, settingsPathKey, path);
}

SettingsWrite writeSettingsVersion(const SettingsFiles& files, const std::string& version) {
  return writeValue(files, settingsVersionKey, version);
}

std::string settingsWriteMessage(const SettingsWrite& failed, const std::string& value) {
  if (failed.status == SettingsWriteStatus::NotInCodePage) {
    return "The folder \"" + value + "\" cannot be stored in " + failed.file + ": its name has a character that " +
           rt::os::profileEncodingName() + " has no byte for, so the game would read another folder. " +
           "Choose a folder whose name has none.";
  }
  return unableToWriteMessage(failed.file);
}

std::string unableToWriteMessage(const std::string& settingsFile) { return "Unable to write to " + settingsFile; }

}  // namespace fb
