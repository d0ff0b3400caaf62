// tallowin-cli merge: the accounts of another password file merged into one, as the desktop
// program merges them: by one of the duplicate actions, as a union of two copies of one file, or
// three-way against the version both copies started from.
#include <filesystem>
#include <ostream>

#include "app/documents/merge.h"
#include "app/documents/sync_merge.h"
#include "cli/cmd_passfile.h"
#include "cli/passfile_document.h"
#include "lx/error.h"
#include "lx/safe_file.h"

namespace cli {
namespace {

constexpr const char* kMergeUsage =
    "usage: tallowin-cli merge FILE OTHER [--action skip|replace|fill|rename|union] [--log FILE]\n"
    "       tallowin-cli merge FILE OTHER --base BASE";

std::optional<app::documents::TMergeAction> ActionNamed(const std::string& name) {
  constexpr const char* kNames[app::documents::kMergeActionCount] = {"skip", "replace", "fill",
                                                                     "rename"};
  for (int i = 0; i < app::documents::kMergeActionCount; ++i)
    if (name == kNames[i]) return static_cast<app::documents::TMergeAction>(i);
  return std::nullopt;
}

// The union or the three-way merge of FILE (ours) and OTHER (theirs), saved into FILE.
int SyncMerge(Context& ctx, const std::string& path, const std::string& other,
              const std::optional<std::string>& base) {
  CliAsk ask(ctx);
  if (!app::documents::CheckMergeFile(other, path, ask)) return 1;
  if (base && (!app::documents::CheckMergeFile(*base, path, ask) ||
               !app::documents::CheckMergeFile(*base, other, ask)))
    return 1;
  PassFileDocument doc(ctx, ask);
  if (!OpenPassFile(path, doc)) return 1;
  // Passphrases in the order of the names: FILE's, OTHER's, BASE's.
  auto theirs = app::documents::ReadMergeFile(doc.Session, other, ask);
  if (!theirs) return 1;
  std::unique_ptr<tw::TAccountList> common;
  if (base) {
    tw::TPassFileInfo info;
    info.FileName = *base;
    tw::TPassFileRead read;
    try {
      read = doc.Session.ReadForMerge(info);
    } catch (const std::exception& e) {
      ctx.err << "tallowin-cli: " << TerminalText(e.what()) << '\n';
      return 1;
    }
    if (!read.Accounts) return 1;
    common = std::move(read.Accounts);
  }
  app::documents::TSyncMergeResult result =
      base ? app::documents::MergeThreeWay(*common, *doc.Accounts(), *theirs)
           : app::documents::MergeUnion(*doc.Accounts(), *theirs);
  const bool changed = result.Taken + result.Deleted + result.Renamed > 0;
  doc.Session.ReplaceAccounts(std::move(result.Accounts));
  if (changed && !SavePassFile(doc)) return 1;
  ctx.out << "Merged " << TerminalText(app::documents::FullFileName(other)) << ": " << result.Taken
          << " taken, " << result.Deleted << " deleted, " << result.Renamed
          << " kept under new names\n";
  return 0;
}

} // namespace

int MergeCommand(Context& ctx) {
  ParsedArgs args = ParseArgs(ctx.args, {"action", "log", "base"}, {});
  if (args.positional.size() != 2) {
    ctx.err << kMergeUsage << '\n';
    return 2;
  }
  const auto actionName = args.Value("action");
  const auto base = args.Value("base");
  if ((base && actionName) || (args.Value("log") && (base || actionName == "union"))) {
    ctx.err << "tallowin-cli: --base merges three-way and takes no --action; neither it nor the "
               "union writes a log\n"
            << kMergeUsage << '\n';
    return 2;
  }
  if (base || actionName == "union")
    return SyncMerge(ctx, FileArgument(args, 0), FileArgument(args, 1), base);
  auto action = ActionNamed(actionName.value_or("skip"));
  if (!action) {
    ctx.err << "tallowin-cli: unknown merge action \"" << TerminalText(*args.Value("action"))
            << "\" (skip, replace, fill, rename or union)\n"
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
