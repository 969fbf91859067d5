#pragma once
// A folder of a network share, named by a UNC path (\\server\share), for the
// tests of the Windows build.
//
// Wine serves \\server\share\... from its prefix's dosdevices\unc\server\share\...
// (and neither \\localhost\C$ nor any other share of its own): under Wine the
// share is a folder made there, with a name of its own per run. On Windows it
// is the administrative share of the drive of a scratch folder
// (\\localhost\C$\...), which needs an administrator; where there is none,
// root() is empty and whyNot() says why.

#include "support/ByteBuilder.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>

namespace fb::test {

class UncShare {
public:
  UncShare() {
    if (const auto dosDevices = wineDosDevices()) {
      std::random_device random;
      const std::string share = "s" + std::to_string(processId()) + "-" + std::to_string(random() % 1000000);
      server_ = *dosDevices / "unc" / serverName;
      local_ = server_ / share;
      std::error_code ec;
      std::filesystem::remove_all(local_, ec);
      std::filesystem::create_directories(local_, ec);
      if (ec) {
        whyNot_ = "no share folder " + local_.string() + " in the Wine prefix: " + ec.message();
        return;
      }
      root_ = std::string("\\\\") + serverName + "\\" + share;
      return;
    }
    scratch_.emplace();
    local_ = scratch_->path();
    const std::string path = local_.string();  // "C:\Users\...\Temp\fieldbook-test-..."
    const std::string root = std::string("\\\\localhost\\") + path.substr(0, 1) + "$" + path.substr(2);
    if (GetFileAttributesA(root.c_str()) == INVALID_FILE_ATTRIBUTES) {
      whyNot_ = "no administrative share " + root + " (error " + std::to_string(GetLastError()) + ")";
      return;
    }
    root_ = root;
  }

  ~UncShare() {
    if (scratch_) return;  // the scratch folder goes with itself
    std::error_code ec;
    std::filesystem::remove_all(local_, ec);
    std::filesystem::remove(server_, ec);  // only when no other run's share is left in it
  }

  UncShare(const UncShare&) = delete;
  UncShare& operator=(const UncShare&) = delete;

  /// "\\server\share" without a separator at the end; empty when there is none.
  const std::string& root() const { return root_; }
  /// The share's folder by its local path, to make and look at files without the share.
  const std::filesystem::path& local() const { return local_; }
  const std::string& whyNot() const { return whyNot_; }

private:
  static constexpr const char* serverName = "fieldbook-test";

  /// The prefix's dosdevices folder when this runs under Wine.
  static std::optional<std::filesystem::path> wineDosDevices() {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    using ToUnix = char*(CDECL*)(const wchar_t*);
    using ToDos = wchar_t*(CDECL*)(const char*);
    const auto toUnix =
        reinterpret_cast<ToUnix>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
    const auto toDos =
        reinterpret_cast<ToDos>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")));
    if (!toUnix || !toDos) return std::nullopt;
    // C: is the prefix's dosdevices/c:, a link to its drive_c.
    char* cDrive = toUnix(L"C:\\");
    if (!cDrive) return std::nullopt;
    std::string unixPath(cDrive);
    HeapFree(GetProcessHeap(), 0, cDrive);
    while (!unixPath.empty() && unixPath.back() == '/') unixPath.pop_back();
    unixPath.erase(unixPath.find_last_of('/'));
    wchar_t* dosPath = toDos(unixPath.c_str());
    if (!dosPath) return std::nullopt;
    std::filesystem::path folder(dosPath);
    HeapFree(GetProcessHeap(), 0, dosPath);
    return folder;
  }

  std::optional<TempDir> scratch_;
  std::filesystem::path server_;
  std::filesystem::path local_;
  std::string root_;
  std::string whyNot_;
};

}  // namespace fb::test
