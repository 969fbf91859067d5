// The POSIX side of Os.h.

#include "runtime/Os.h"

#include "runtime/Utf8Path.h"

#include <cstdlib>
#include <sys/stat.h>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace fb::rt::os {

char directorySeparator() { return '/'; }

std::tm utcTime(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  return parts;
}

std::string programDataFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // Relative values are to be ignored, as the base directory rules say.
  if (dataHome && dataHome[0] == '/') return fromFsPath(toFsPath(dataHome) / "fieldbook");
  const char* home = std::getenv("HOME");
  return fromFsPath(toFsPath(home ? home : "") / ".local" / "share" / "fieldbook");
}

const char* textLineEnd() { return "\n"; }

std::FILE* createNewFile(const std::filesystem::path& path) {
  return std::fopen(path.c_str(), "wbx");  // x: never an existing file
}

bool syncToDisk(std::FILE* file) { return fsync(fileno(file)) == 0; }

bool markedReadOnly(const std::filesystem::path& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && (status.st_mode & S_IWUSR) == 0;
}

std::optional<WindowsFolderFile> windowsFolderFile(const std::string&) { return std::nullopt; }

std::optional<std::string> profileTextFromUtf8(std::string_view utf8) { return std::string(utf8); }

std::string profileTextToUtf8(std::string_view text) { return std::string(text); }

std::string profileEncodingName() { return "UTF-8"; }

std::optional<std::string> ensureRuntimeDirectory() {
  const char* given = std::getenv("XDG_RUNTIME_DIR");
  if (given && *given) return std::nullopt;
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return std::nullopt;
  const uid_t uid = getuid();
  const std::string folder = (base / ("fieldbook-runtime-" + std::to_string(uid))).string();
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  // Whatever is there must be our own real folder, closed to others: a
  // folder another user made in its place, or a link, is not taken.
  struct stat status {};
  if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != uid ||
      (status.st_mode & 077) != 0)
    return std::nullopt;
  if (setenv("XDG_RUNTIME_DIR", folder.c_str(), 1) != 0) return std::nullopt;
  return folder;
}

}  // namespace fb::rt::os
