#pragma once
/// @file
/// What fieldbook-cli's main() needs of the command line and the console,
/// the same on every system: the arguments as UTF-8, whether stderr is a
/// terminal, and output that reaches it byte for byte.

#include <string>
#include <vector>

namespace fb::cli {

/// The arguments after the program name, as UTF-8. On Windows they are taken
/// from the wide (UTF-16) command line: @p argv holds them in the ANSI code
/// page, which has no byte for most characters of a name.
std::vector<std::string> commandLineArguments(int argc, char** argv);

/// Whether standard error is a terminal (on Windows: a console).
bool stderrIsTerminal();
/// Whether standard output is one.
bool stdoutIsTerminal();

/// For the life of the program: standard output and error pass bytes through
/// unchanged (no "\n" to "\r\n" on Windows, so exports are the same files
/// everywhere), and a Windows console shows the UTF-8 the program writes. The
/// console's code page is put back at the end.
class ConsoleSession {
public:
  ConsoleSession();
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

private:
  [[maybe_unused]] unsigned previousOutputCodePage_ = 0;  // Windows only
};

}  // namespace fb::cli
