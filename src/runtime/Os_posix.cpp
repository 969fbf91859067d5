// The POSIX side of Os.h.

#include "runtime/Os.h"

#include "runtime/Utf8Path.h"

#include <cstdlib>
#include <sys/stat.h>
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

}  // namespace fb::rt::os
