// tallowin-cli: the command table and its dispatcher.
#pragma once

#include "cli/context.h"

namespace cli {

// Runs one command line (argv without the program name). Returns the exit code.
int RunCli(const std::vector<std::string>& argv, std::istream& in, std::ostream& out,
           std::ostream& err, PassphraseSource& passphrases, bool errIsTerminal = false,
           std::chrono::milliseconds lockWait = lx::FileLock::kDefaultWait);

} // namespace cli
