// tallowin-cli merge: the accounts of another password file merged into one, as the desktop
// program merges them.
#include <filesystem>
#include <ostream>

#include "app/documents/merge.h"
#include "cli/cmd_passfile.h"
#include "cli/passfile_document.h"
#include "lx/error.h"
#include "lx/safe_file.h"

namespace cli {
namespace {

constexpr const char* kMergeUsage =
    "usage: tallowin-cli merge FILE OTHER [--action skip|replace|fill|rename] [--log FILE]";

std::optional<app::documents::TMergeAction> ActionNamed(const std::string& name) {
  constexpr const char* kNames[app::documents::kMergeActionCount] = {"skip", "replace", "fill",
                                                                     "rename"};
  for (int i = 0; i < app::documents::kMergeActionCount; ++i)
    if (name == kNames[i]) return static_cast<app::documents::TMergeAction>(i);
  return std::nullopt;
}

} // namespace

int MergeCommand(Context& ctx) {
  ParsedArgs args = ParseArgs(ctx.args, {"action", "log"}, {});
  if (args.positional.size() != 2) {
    ctx.err << kMergeUsage << '\n';
    return 2;
  }
  auto action = ActionNamed(args.Value("action").value_or("skip"));
  if (!action) {
    ctx.err << "tallowin-cli: unknown merge action \"" << TerminalText(*args.Value("action"))
            << "\" (skip, replace, fill or rename)\n"
            << kMergeUsage << '\n';
    return 2;
  }
  const std::string path = FileArgument(args, 0), other = FileArgument(args, 1);
  CliAsk ask(ctx);
  // Both names are checked before any passphrase is asked.
  if (!app::documents::CheckMergeFile(other, path, ask)) return 1;
  // A log name that no log may replace (a folder, a device) is refused before anything changes.
  if (auto log = args.Value("log")) {
    try {
      lx::CheckReplaceable(*log);
    } catch (const lx::Error& e) {
      ctx.err << "tallowin-cli: the merge log \"" << *log << "\" was not written: " << e.what()
              << '\n';
      return 1;
    }
  }
  // The session holds the file's lock from opening it until the command ends.
  PassFileDocument doc(ctx, ask);
  if (!OpenPassFile(path, doc)) return 1;
  auto merged = app::documents::ReadMergeFile(doc.Session, other, ask);
  if (!merged) return 1;

  const std::string fullName = app::documents::FullFileName(other);
  const app::documents::TMergeResult result =
      app::documents::TAccountMerger(*doc.Accounts(), *action, ask).Merge(*merged, fullName);
  merged.reset();
  if (result.Added > 0 && !SavePassFile(doc)) return 1;
  ctx.out << app::documents::FinishedMergingText(result.Added, fullName) << '\n';
  if (auto log = args.Value("log")) {
    try {
      app::documents::WriteMergeLog(*log, result.Log);
    } catch (const std::exception& e) {
      ctx.err << "tallowin-cli: the merge log \"" << TerminalText(*log)
              << "\" was not written: " << TerminalText(e.what()) << '\n';
      return 1;
    }
  }
  return 0;
}

} // namespace cli
