// Every test program writes its history into a data directory of its own,
// never into the user's: XDG_DATA_HOME (APPDATA and LOCALAPPDATA on Windows) points into a
// fresh temporary directory from before main() until the program ends, and
// XDG_CACHE_HOME (what Qt and fontconfig cache) into another beside it. Child
// processes (the command-line tool) inherit both.

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

class TestDataHome {
public:
  TestDataHome() {
#ifdef _WIN32
    const std::string id = std::to_string(_getpid());
#else
    const std::string id = std::to_string(::getpid());
#endif
    path_ = std::filesystem::temp_directory_path() / ("fieldbook-test-data-" + id);
    cachePath_ = std::filesystem::temp_directory_path() / ("fieldbook-test-cache-" + id);
    std::error_code ec;
    for (const auto& path : {path_, cachePath_}) {
      std::filesystem::remove_all(path, ec);
      std::filesystem::create_directories(path, ec);
    }
#ifdef _WIN32
    _putenv_s("APPDATA", path_.string().c_str());
    _putenv_s("LOCALAPPDATA", path_.string().c_str());
#else
    setenv("XDG_DATA_HOME", path_.c_str(), 1);
    setenv("XDG_CACHE_HOME", cachePath_.c_str(), 1);
#endif
  }
  ~TestDataHome() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::remove_all(cachePath_, ec);
  }

private:
  std::filesystem::path path_;
  std::filesystem::path cachePath_;
};

const TestDataHome testDataHome;

}  // namespace
