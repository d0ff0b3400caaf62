// The command table of tallowin-cli, usage text and error reporting.
#include "cli/cli.h"

#include <ostream>

#include "app/configuration/options_store.h"
#include "app/configuration/program_files.h"
#include "cli/cmd_account.h"
#include "cli/cmd_capture.h"
#include "cli/cmd_clip.h"
#include "cli/cmd_crypt.h"
#include "cli/cmd_export.h"
#include "cli/cmd_generate.h"
#include "cli/cmd_import.h"
#include "cli/cmd_lookup.h"
#include "cli/cmd_passfile.h"
#include "cli/output.h"
#include "integration/integration_registrar.h"
#include "lx/error.h"
#include "lx/version.h"

namespace cli {

namespace {
// run gets a Context whose argument list starts after the command name.
struct Command {
  const char* name;
  const char* usage;
  int (*run)(Context&);
};

int Version(Context& ctx) {
  ctx.out << lx::kVersionText << '\n';
  return 0;
}

// Dispatch searches these entries in order for the first word, and Usage prints them in this
// order.
const Command kCommands[] = {
    {"--version", "--version", Version},
    {"info", "info FILE [--json]", InfoCommand},
    {"list", "list FILE [--json]", ListCommand},
    {"show", "show FILE NAME [--index N] [--show-passphrase] [--json]", ShowCommand},
    {"search",
     "search FILE TEXT [--field name|user|url|email|note|memo|all] [--match-case] [--json]",
     SearchCommand},
    {"add",
     "add FILE NAME [--user U] [--url URL] [--email E] [--note N] [--category N|NAME] "
     "[--expires DATE|never] [--generate [--length MIN-MAX] [--pattern P]] [--memo-stdin] "
     "[--allow-duplicate]",
     AddCommand},
    {"edit",
     "edit FILE NAME [--index N] [--name NEW] [--user U] [--url URL] [--email E] [--note N] "
     "[--category N|NAME] [--expires DATE|never] [--passphrase] "
     "[--generate [--length MIN-MAX] [--pattern P]] [--memo-stdin] [--allow-duplicate]",
     EditCommand},
    {"rm", "rm FILE NAME [--index N] [--force]", RemoveCommand},
    {"lookup", "lookup FILE ADDRESS [--exact]", LookupCommand},
    {"capture", "capture < FORM", CaptureCommand},
    {"clip", "clip FILE NAME [--index N] [--field passphrase|user|url] [--seconds N]", ClipCommand},
    {"new", "new FILE [--algorithm blowfish|idea] [--comment TEXT] [--no-encryption] [--force]",
     NewCommand},
    {"passwd", "passwd FILE [--no-encryption]", PasswdCommand},
    {"dump", "dump FILE", DumpCommand},
    {"load", "load FILE [--force] < DOCUMENT.json", LoadCommand},
    {"merge",
     "merge FILE OTHER [--action skip|replace|fill|rename|union] [--log FILE] [--base BASE]",
     MergeCommand},
    {"export",
     "export FILE OUTPUT [--format csv|text|text-template|html|html-table|html-template|ini|"
     "bitwarden|keepassxc|chrome|firefox] "
     "[--template FILE] [--delimiter C] [--no-passphrases] [--no-memo] [--no-summary] "
     "[--only-unexpired] [--force]",
     ExportCommand},
    {"import",
     "import FILE CSV [--map auto|MAPFILE] [--delimiter C] [--date-format F] "
     "[--default-category N] [--replace-unstorable] [--dry-run]",
     ImportCommand},
    {"encrypt", "encrypt SOURCE [TARGET] [--algorithm blowfish|idea] [--force]", EncryptCommand},
    {"decrypt", "decrypt SOURCE [TARGET] [--force]", DecryptCommand},
    {"generate",
     "generate [--pattern P] [--length MIN-MAX] [--weights UPPER,DIGITS,PUNCTUATION] [--space] "
     "[--count N]",
     GenerateCommand},
};

// Built for each run that matches a command and used only when RunCli receives no options.
app::configuration::TTallowinOptions DefaultOptions() {
  app::configuration::TTallowinOptions options;
  tw::StandInIntegrationRegistrar registrar;
  app::configuration::SetDefaultOptions(options, "", registrar);
  return options;
}

void Usage(std::ostream& os) {
  os << "usage: tallowin-cli COMMAND [ARGS]\ncommands:\n";
  for (const auto& c : kCommands)
    os << "  tallowin-cli " << c.usage << '\n';
}

int Dispatch(const std::vector<std::string>& argv, std::istream& in, std::ostream& out,
             std::ostream& err, IPassphraseSource& passphrases, bool errIsTerminal,
             std::chrono::milliseconds lockWait,
             const app::configuration::TTallowinOptions* options) {
  // With no arguments, usage goes to standard error with code 2. An explicit help request prints
  // it to standard output with code 0.
  if (argv.empty() || argv[0] == "--help" || argv[0] == "-h" || argv[0] == "help") {
    Usage(argv.empty() ? err : out);
    return argv.empty() ? 2 : 0;
  }
  for (const auto& c : kCommands) {
    if (argv[0] != c.name) continue;
    // Built before the null check so that the Context can bind a reference to it; it lives until
    // the command returns.
    const app::configuration::TTallowinOptions defaults = DefaultOptions();
    Context ctx{{argv.begin() + 1, argv.end()}, in,      out, err, passphrases, errIsTerminal,
                options ? *options : defaults,  lockWait};
    try {
      return c.run(ctx);
    } catch (const UsageError& e) {
      err << "tallowin-cli: " << TerminalText(e.what()) << "\nusage: tallowin-cli " << c.usage
          << '\n';
      return 2;
    } catch (const std::exception& e) {
      // Other failures print only the exception's text, with code 1.
      err << TerminalText(e.what()) << '\n';
      return 1;
    }
  }
  // An unknown first word is echoed through TerminalText like any other echoed text; the full
  // usage follows, with code 2.
  err << "tallowin-cli: unknown command \"" << TerminalText(argv[0]) << "\"\n";
  Usage(err);
  return 2;
}

} // namespace

int RunCli(const std::vector<std::string>& argv, std::istream& in, std::ostream& out,
           std::ostream& err, IPassphraseSource& passphrases, bool errIsTerminal,
           std::chrono::milliseconds lockWait,
           const app::configuration::TTallowinOptions* options) {
  const int code = Dispatch(argv, in, out, err, passphrases, errIsTerminal, lockWait, options);
  // Output that never arrived (a full disk, a closed pipe) is a failure of every command alike,
  // however far it got before its first failed write.
  out.flush();
  if (out) return code;
  err << "tallowin-cli: standard output: " << OutputFailure(out).message() << '\n';
  // A failed command keeps its own code, such as 2 for usage. Only a run that would have succeeded
  // becomes 1.
  return code == 0 ? 1 : code;
}

app::configuration::TTallowinOptions ReadProgramOptions(std::ostream& err) {
  app::configuration::OptionsStore store(app::configuration::LocateProgramFiles({}, false), "");
  // A load error is only reported here; store.Options is returned anyway, and the header says it
  // holds defaults where the file cannot be read.
  if (!store.LoadError().empty())
    err << "tallowin-cli: " << TerminalText(store.LoadError()) << '\n';
  return store.Options;
}

} // namespace cli
