// The passphrase generator as tallowin-cli runs it: the generator settings of the options file,
// changed by the command line's --pattern, --length, --weights and --space.
#pragma once

#include <optional>
#include <string>

#include "app/configuration/options.h"
#include "cli/context.h"
#include "lx/ansi_string.h"
#include "lx/random_source.h"
#include "tools/passgen.h"

namespace cli {

class CommandLineGenerator {
public:
  // Throws UsageError naming a value the generator cannot take.
  CommandLineGenerator(const ParsedArgs& args, const app::configuration::TTallowinOptions& options);
  CommandLineGenerator(const CommandLineGenerator&) = delete;
  CommandLineGenerator& operator=(const CommandLineGenerator&) = delete;

  // One passphrase. Throws lx::Error when the settings give none.
  lx::AnsiString Generate();

private:
  app::configuration::TTallowinOptions options_;
  std::optional<lx::AnsiString> pattern_; // the settings' Pattern points into it
  tools::TPassGenSettings settings_;
  lx::TSystemRandom random_;
};

} // namespace cli
