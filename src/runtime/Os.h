#pragma once
/// @file
/// What the run time does differently on Windows and on POSIX systems, behind
/// one set of functions: Os_windows.cpp and Os_posix.cpp hold the two sides.
/// Paths are UTF-8 text (see Utf8Path.h).

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fb::rt::os {

/// The system's directory separator: a backslash on Windows, '/' elsewhere.
char directorySeparator();

/// The calendar parts of @p seconds since 1970 in UTC (all zero when the
/// system cannot tell them, as for a time far outside its range).
std::tm utcTime(std::int64_t seconds);

/// The folder of this program's own data on this machine, such as the
/// savegames' history: %LOCALAPPDATA%\Fieldbook on Windows (not the roaming
/// folder: the data is large, and tied to this machine's paths);
/// $XDG_DATA_HOME/fieldbook elsewhere, or ~/.local/share/fieldbook when that
/// is not set to an absolute path.
std::string programDataFolder();

/// The line end of a text file that has none yet: "\r\n" on Windows, so
/// Notepad and the profile functions read it as their own; "\n" elsewhere.
const char* textLineEnd();

/// Creates @p path and opens it for binary writing; never opens a file that
/// is already there. nullptr, with errno set (EEXIST for an existing file),
/// when it cannot.
std::FILE* createNewFile(const std::filesystem::path& path);

/// Flushes @p file's written bytes to the disk. False when the system says
/// they may not be there.
bool syncToDisk(std::FILE* file);

/// Whether the existing file @p path is marked read-only: on Windows its
/// read-only attribute; elsewhere its owner's write permission is off (what
/// Wine shows as that attribute), whoever this process runs as.
bool markedReadOnly(const std::filesystem::path& path);

/// Where Windows keeps a file of the Windows folder for a program it does
/// not redirect, and the per-user copy it redirects a game's writes to.
struct WindowsFolderFile {
  std::string file;          ///< %WINDIR%\name, from GetWindowsDirectoryW
  std::string virtualStore;  ///< %LOCALAPPDATA%\VirtualStore\<the Windows folder without its drive>\name
};
/// The two places of @p name on Windows; nothing on other systems.
std::optional<WindowsFolderFile> windowsFolderFile(const std::string& name);

/// The encoding of the settings file's values. On Windows the ANSI code page
/// that the profile functions of a program without a UTF-8 manifest use (the
/// game's): the system's, not this process's, whose manifest makes it UTF-8.
/// UTF-8 elsewhere, where the file is ours alone.
/// @{
/// The value as bytes of that encoding; nothing when it has a character the
/// encoding has no byte for.
std::optional<std::string> profileTextFromUtf8(std::string_view utf8);
/// Bytes of that encoding as UTF-8 (every byte of a Windows code page reads
/// as some character).
std::string profileTextToUtf8(std::string_view text);
/// The encoding's name for messages, such as "code page 1252".
std::string profileEncodingName();
/// @}

/// Where XDG_RUNTIME_DIR is not set (a su or ssh session without a login
/// manager), sets it to a folder of this user's own: "fieldbook-runtime-UID"
/// in the temporary folder, made with mode 0700, or taken when it is there
/// as a real folder owned by this user with no access for others. Leaves the
/// variable unset when no such folder can be had (Qt then says so itself).
/// Returns the folder it set, else nothing. Does nothing on Windows.
std::optional<std::string> ensureRuntimeDirectory();

}  // namespace fb::rt::os
