#pragma once
/// @file
/// fieldbook-cli: the savegame work of the windows, from scripts.
///
///   fieldbook-cli DIR SLOT [--release v1.56|v2.00|Italian] COMMAND ...
///
/// Every command but `open` works through the three index files and refuses
/// to run when one is missing or no longer has one record per data record.

#include <ostream>
#include <string>
#include <vector>

namespace fb::cli {

struct Environment {
  /// Progress bars go to stderr only when it is a terminal.
  bool stderrIsTerminal = false;
};

/// Runs one command line (@p args without the program name). Results go to
/// @p out, messages and progress to @p err. Returns the exit status: 0 done,
/// 1 an I/O error (the run-time message) or output that could not be
/// written ("write error"), 2 a usage error (nothing written).
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const Environment& environment = {});

/// The usage text `--help` prints.
const std::string& usageText();

}  // namespace fb::cli
