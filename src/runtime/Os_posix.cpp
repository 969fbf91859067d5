// The POSIX side of Os.h.

#include "runtime/Os.h"

#include <sys/stat.h>
#include <unistd.h>

namespace fb::rt::os {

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
