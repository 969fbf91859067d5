// fieldbook-cli: forwards the command line to fb::cli::runCli.
#include "cli/Cli.h"
#include "cli/Console.h"
#include "runtime/Interrupt.h"

#include <iostream>

int main(int argc, char** argv) {
  const fb::cli::ConsoleSession console;
  fb::rt::handleInterrupts();
  fb::cli::Environment environment;
  environment.stderrIsTerminal = fb::cli::stderrIsTerminal();
  return fb::cli::runCli(fb::cli::commandLineArguments(argc, argv), std::cout, std::cerr, environment);
}
