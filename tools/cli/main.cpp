// fieldbook-cli: forwards the command line to fb::cli::runCli.
#include "cli/Cli.h"
#include "cli/Console.h"
#include "cli/OutputCheck.h"
#include "runtime/Interrupt.h"

#include <iostream>

int main(int argc, char** argv) {
  const fb::cli::ConsoleSession console;
  fb::rt::handleInterrupts();
  fb::cli::Environment environment;
  environment.stderrIsTerminal = fb::cli::stderrIsTerminal();
  // Standard output through a buffer that keeps why a write failed.
  fb::cli::DescriptorOutput output(1, fb::cli::stdoutIsTerminal());
  std::ostream out(&output);
  return fb::cli::runCli(fb::cli::commandLineArguments(argc, argv), out, std::cerr, environment);
}
