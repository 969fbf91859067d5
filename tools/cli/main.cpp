// fieldbook-cli: forwards the command line to fb::cli::runCli.
#include "cli/Cli.h"

#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  fb::cli::Environment environment;
  environment.stderrIsTerminal = ::isatty(STDERR_FILENO) == 1;
  return fb::cli::runCli(args, std::cout, std::cerr, environment);
}
