// Entry point of tallowin-cli.
#include <unistd.h>

#include <iostream>

#include "cli/cli.h"
#include "cli/output.h"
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
  // Standard output through a buffer that keeps the reason of a failed write for the report.
  cli::FdOutputBuffer stdoutBuffer(STDOUT_FILENO);
  std::ostream out(&stdoutBuffer);
  return cli::RunCli(args, std::cin, out, std::cerr, source, cli::StderrIsTerminal(),
                     lx::FileLock::kDefaultWait, &options);
}
