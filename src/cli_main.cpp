// Entry point of tallowin-cli.
#include <iostream>

#include "cli/cli.h"
#include "cli/terminal.h"
#include "lx/process_hardening.h"

int main(int argc, char** argv) {
  lx::HardenProcess();
  std::vector<std::string> args(argv + 1, argv + argc);
  cli::TerminalPassphrases terminal(std::cin, std::cerr);
  cli::StreamPassphrases piped(std::cin);
  cli::IPassphraseSource& source = cli::StdinIsTerminal()
                                       ? static_cast<cli::IPassphraseSource&>(terminal)
                                       : static_cast<cli::IPassphraseSource&>(piped);
  const app::configuration::TTallowinOptions options = cli::ReadProgramOptions(std::cerr);
  return cli::RunCli(args, std::cin, std::cout, std::cerr, source, cli::StderrIsTerminal(),
                     lx::FileLock::kDefaultWait, &options);
}
