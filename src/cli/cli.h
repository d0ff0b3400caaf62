// tallowin-cli: the command table and its dispatcher.
#pragma once

#include "cli/context.h"

namespace cli {

// Runs one command line (argv without the program name) with the given options (their defaults
// when null). Returns the exit code: 0 success, 1 failure, 2 a usage error. A write to `out` that
// fails fails the run, with the system's reason on `err`.
int RunCli(const std::vector<std::string>& argv, std::istream& in, std::ostream& out,
           std::ostream& err, IPassphraseSource& passphrases, bool errIsTerminal = false,
           std::chrono::milliseconds lockWait = lx::FileLock::kDefaultWait,
           const app::configuration::TTallowinOptions* options = nullptr);

// The options of the settings file this program would use; their defaults where it cannot be
// read, after saying why on err.
app::configuration::TTallowinOptions ReadProgramOptions(std::ostream& err);

} // namespace cli
