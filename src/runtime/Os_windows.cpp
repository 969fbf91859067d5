// The Windows side of Os.h: the wide-character API throughout.

#include "runtime/Os.h"

#include "runtime/Utf8Path.h"

#include <windows.h>
#include <shlobj.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace fb::rt::os {

namespace {

std::wstring widen(std::string_view text, UINT codePage) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

/// The wide text in @p codePage; nothing when a character has no byte there
/// (no best-fit stand-ins: "ø" must not quietly become "o").
std::optional<std::string> narrow(std::wstring_view wide, UINT codePage) {
  if (wide.empty()) return std::string();
  const bool utf8 = codePage == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  const int length = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, utf8 ? nullptr : &usedDefault);
  if (length == 0 || usedDefault) return std::nullopt;
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr,
                      nullptr);
  return text;
}

std::string utf8Of(std::wstring_view wide) { return narrow(wide, CP_UTF8).value_or(std::string()); }

/// The process's environment variable @p name, from the wide environment: the
/// narrow one is in the ANSI code page, which has no byte for most letters of
/// a user's name ("C:\Users\Jörg\…").
std::wstring environment(const wchar_t* name) {
  std::wstring value(64, L'\0');
  for (;;) {
    const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length < value.size()) {
      value.resize(length);  // 0: not set
      return value;
    }
    value.resize(length);
  }
}

/// The system's ANSI code page, which GetACP gives every program without a
/// UTF-8 manifest; GetACP in this process says 65001 because of ours.
UINT systemAnsiCodePage() {
  wchar_t value[16] = {};
  DWORD size = sizeof(value);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage", L"ACP", RRF_RT_REG_SZ,
                   nullptr, value, &size) == ERROR_SUCCESS) {
    const UINT codePage = static_cast<UINT>(wcstoul(value, nullptr, 10));
    if (codePage != 0 && IsValidCodePage(codePage)) return codePage;
  }
  return GetACP();
}

}  // namespace

char directorySeparator() { return '\\'; }

std::tm utcTime(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_s(&parts, &t);
  return parts;
}

std::string programDataFolder() {
  const std::wstring base = environment(L"LOCALAPPDATA");
  return fromFsPath(std::filesystem::path(base.empty() ? std::wstring(L".") : base) / L"Fieldbook");
}

const char* textLineEnd() { return "\r\n"; }

std::FILE* createNewFile(const std::filesystem::path& path) {
  // _O_EXCL rather than fopen's "x": that mode is C11, and msvcrt.dll, the C
  // run time MinGW links by default, is older.
  const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _wfdopen(fd, L"wb");
  if (!file) _close(fd);
  return file;
}

bool syncToDisk(std::FILE* file) { return _commit(_fileno(file)) == 0; }

bool markedReadOnly(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::optional<WindowsFolderFile> windowsFolderFile(const std::string& name) {
  wchar_t windowsDir[MAX_PATH + 1] = {};
  const UINT length = GetWindowsDirectoryW(windowsDir, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return std::nullopt;
  const std::filesystem::path folder(windowsDir);
  WindowsFolderFile place{fromFsPath(folder / toFsPath(name)), {}};

  PWSTR localAppData = nullptr;
  if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &localAppData) == S_OK) {
    // Windows mirrors the redirected path below VirtualStore without its drive:
    // C:\Windows\cm2.ini is VirtualStore\Windows\cm2.ini.
    place.virtualStore =
        fromFsPath(std::filesystem::path(localAppData) / L"VirtualStore" / folder.relative_path() / toFsPath(name));
  }
  CoTaskMemFree(localAppData);
  return place;
}

std::optional<std::string> profileTextFromUtf8(std::string_view utf8) {
  return narrow(widen(utf8, CP_UTF8), systemAnsiCodePage());
}

std::string profileTextToUtf8(std::string_view text) { return utf8Of(widen(text, systemAnsiCodePage())); }

std::string profileEncodingName() { return "code page " + std::to_string(systemAnsiCodePage()); }

std::optional<std::string> ensureRuntimeDirectory() { return std::nullopt; }

}  // namespace fb::rt::os
