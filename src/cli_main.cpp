// Entry point of tallowin-cli.
#include <iostream>

#include "cli/cli.h"
#include "cli/terminal.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  cli::TerminalPassphrases terminal(std::cin, std::cerr);
  cli::StreamPassphrases piped(std::cin);
  cli::PassphraseSource& source = cli::StdinIsTerminal()
                                      ? static_cast<cli::PassphraseSource&>(terminal)
                                      : static_cast<cli::PassphraseSource&>(piped);
  const app::TTallowinOptions options = cli::ReadProgramOptions(std::cerr);
  return cli::RunCli(args, std::cin, std::cout, std::cerr, source, cli::StderrIsTerminal(),
                     &options);
}
