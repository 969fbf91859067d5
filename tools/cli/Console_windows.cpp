// The Windows side of Console.h.

#include "cli/Console.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace fb::cli {

namespace {

// The length -1 makes the count include the terminating zero, so an empty text gives 1 and a
// failed conversion 0; both return an empty string. "abc" gives 4, and the last byte is dropped
// again.
std::string utf8FromWide(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
  out.pop_back();  // the terminating zero
  return out;
}

}  // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // If the wide command line cannot be split, the ANSI arguments serve instead.
  if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(utf8FromWide(wide[i]));
  // The array and its strings are one block, freed by a single call after the copies are made.
  LocalFree(wide);
  return args;
}

bool stderrIsTerminal() {
  // GetConsoleMode, not _isatty: _isatty also says yes for the NUL device.
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool stdoutIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

// Flushing first sends text already buffered out under the old mode. A code page of 0 means there
// was none to read, so none is set or restored.
ConsoleSession::ConsoleSession() : previousOutputCodePage_(GetConsoleOutputCP()) {
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (previousOutputCodePage_ != 0) SetConsoleOutputCP(CP_UTF8);
}

ConsoleSession::~ConsoleSession() {
  // Buffered UTF-8 must reach the console before its old code page returns, or it would show as
  // wrong characters.
  std::fflush(stdout);
  std::fflush(stderr);
  if (previousOutputCodePage_ != 0) SetConsoleOutputCP(previousOutputCodePage_);
}

}  // namespace fb::cli
