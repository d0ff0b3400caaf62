// tallowin-cli encrypt and decrypt over the single-file encryption engine.
#include "cli/cmd_crypt.h"

#include <csignal>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <ostream>

#include "cli/passphrase_input.h"
#include "passfile/secure_memory.h"
#include "tools/filecrypt.h"

namespace cli {

namespace {

constexpr const char* kEncryptUsage =
    "usage: tallowin-cli encrypt SOURCE [TARGET] [--algorithm blowfish|idea] [--force]";
constexpr const char* kDecryptUsage = "usage: tallowin-cli decrypt SOURCE [TARGET] [--force]";
// Smaller files finish before a progress line would be read.
constexpr uint64_t kProgressFrom = 8u << 20;

std::atomic<bool> gInterrupted = false;
extern "C" void OnInterrupt(int) { gInterrupted = true; }

// Ctrl-C stops the run between pieces, so that its temporary file is removed and the target stays
// as it was.
class InterruptGuard {
public:
  InterruptGuard() {
    gInterrupted = false;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // reads and writes go on; the flag is seen after the piece
    sigaction(SIGINT, &action, &savedInt_);
    sigaction(SIGTERM, &action, &savedTerm_);
  }
  ~InterruptGuard() {
    sigaction(SIGINT, &savedInt_, nullptr);
    sigaction(SIGTERM, &savedTerm_, nullptr);
  }

private:
  struct sigaction savedInt_ {};
  struct sigaction savedTerm_ {};
};

int RunCrypt(Context& ctx, tw::TCryptMode mode) {
  const bool encrypt = mode == tw::TCryptMode::Encrypt;
  ParsedArgs args = ParseArgs(
      ctx.args, encrypt ? std::vector<std::string>{"algorithm"} : std::vector<std::string>{},
      {"force"});
  if (args.positional.empty() || args.positional.size() > 2) {
    ctx.err << (encrypt ? kEncryptUsage : kDecryptUsage) << '\n';
    return 2;
  }
  uint8_t algorithm = tw::kAlgorithmBlowfish;
  if (auto name = args.Value("algorithm")) {
    std::string lower = *name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower == "idea") {
      algorithm = tw::kAlgorithmIdea;
    } else if (lower != "blowfish") {
      ctx.err << "tallowin-cli: unknown algorithm \"" << TerminalText(*name)
              << "\" (blowfish or idea)\n"
              << kEncryptUsage << '\n';
      return 2;
    }
  }
  const bool force = args.Has("force");

  tw::TCryptFields fields;
  fields.Mode = mode;
  fields.Source = FileArgument(args, 0);
  fields.Target = args.positional.size() > 1 ? FileArgument(args, 1)
                                             : tw::DefaultCryptTarget(mode, fields.Source);
  fields.MinPassLen = tw::kCryptDefaultMinPassLen;
  CliAsk ask(ctx);

  // File names first, so that a script learns of a bad name before it hands over a passphrase.
  auto files = tw::ValidateCryptFiles(fields);
  if (files.Problem) {
    tw::ConfirmCryptInput(files, ask);
    return 1;
  }
  auto refuseOverwrite = [&] {
    ctx.err << "tallowin-cli: \"" << TerminalText(files.Target)
            << "\" was not overwritten (use --force)\n";
    return 1;
  };
  if (files.TargetExists && !force && !ctx.passphrases.Interactive()) {
    tw::ConfirmCryptInput(files, ask);
    return refuseOverwrite();
  }

  auto passphrase = ReadPassphrase(ctx, "Passphrase: ");
  if (!passphrase) return 1;
  fields.Passphrase = std::move(*passphrase);
  if (encrypt && ctx.passphrases.Interactive()) {
    auto again = ReadPassphrase(ctx, "Verify passphrase: ");
    if (!again) return 1;
    fields.Verification = std::move(*again);
  } else {
    fields.Verification = fields.Passphrase;
  }
  auto checked = tw::ValidateCryptInput(fields);
  if (!tw::ConfirmCryptInput(checked, ask, !force)) return checked.Problem ? 1 : refuseOverwrite();

  tw::TCryptJob job;
  job.Mode = mode;
  job.Source = checked.Source;
  job.Target = checked.Target;
  job.Passphrase = fields.Passphrase;
  job.Algorithm = algorithm;

  int lastPercent = -1;
  auto progress = [&](uint64_t done, uint64_t total) {
    if (!ctx.errIsTerminal || total < kProgressFrom) return;
    int percent = static_cast<int>(done * 100 / total);
    if (percent == lastPercent) return;
    lastPercent = percent;
    ctx.err << "\rWorking... " << percent << '%' << std::flush;
  };
  tw::TCryptResult result;
  {
    InterruptGuard guard;
    result = tw::RunFileCrypt(job, ask, progress, gInterrupted);
  }
  if (lastPercent >= 0) ctx.err << '\n';
  switch (result.Outcome) {
  case tw::TCryptOutcome::Finished:
    if (!result.Warning) return 0;
    ask.Show(*result.Warning, "Warning", lx::MsgKind::Warning, lx::MsgButtons::Ok);
    return 1;
  case tw::TCryptOutcome::Aborted:
    ctx.err << "tallowin-cli: aborted; \"" << TerminalText(job.Target) << "\" was not written\n";
    return 130;
  default: return 1;
  }
}

} // namespace

int EncryptCommand(Context& ctx) { return RunCrypt(ctx, tw::TCryptMode::Encrypt); }
int DecryptCommand(Context& ctx) { return RunCrypt(ctx, tw::TCryptMode::Decrypt); }

} // namespace cli
