// The POSIX side of Console.h.

#include "cli/Console.h"

#include <unistd.h>

namespace fb::cli {

// The bytes are passed on as they came, without conversion. argc must be at least 1.
std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

bool stdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

// Nothing to set up or restore: POSIX output streams do not translate newlines.
ConsoleSession::ConsoleSession() = default;
ConsoleSession::~ConsoleSession() = default;

}  // namespace fb::cli
