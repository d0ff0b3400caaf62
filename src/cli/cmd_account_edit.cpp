// tallowin-cli add and edit: one account added to a password file or changed in it, with the
// account editor's rules (a trimmed name that is not blank, a duplicate name only when allowed,
// the memo stored in lines) and the file's session, lock, backup and save rules.
#include <memory>
#include <ostream>

#include "cli/account_choice.h"
#include "cli/account_options.h"
#include "cli/cmd_account.h"
#include "cli/passfile_document.h"
#include "lx/secure_wipe.h"

namespace cli {

namespace {

constexpr const char* kAddUsage =
    "usage: tallowin-cli add FILE NAME [--user U] [--url URL] [--email E] [--note N] "
    "[--category N|NAME] [--expires DATE|never] [--generate [--length MIN-MAX] [--pattern P]] "
    "[--memo-stdin] [--allow-duplicate]";
constexpr const char* kEditUsage =
    "usage: tallowin-cli edit FILE NAME [--index N] [--name NEW] [--user U] [--url URL] "
    "[--email E] [--note N] [--category N|NAME] [--expires DATE|never] [--passphrase] "
    "[--generate [--length MIN-MAX] [--pattern P]] [--memo-stdin] [--allow-duplicate]";

std::vector<std::string> Joined(std::vector<std::string> list,
                                std::initializer_list<std::string> more) {
  list.insert(list.end(), more);
  return list;
}

// The passphrase (unless it stays) and then the memo, in the order standard input holds them.
// False after saying why.
bool ReadSecrets(Context& ctx, const AccountFieldOptions& options, bool newPassphrase,
                 CommandLineGenerator* generator, tw::TAccount& account) {
  if (newPassphrase) {
    auto passphrase = NewAccountPassphrase(ctx, generator);
    if (!passphrase) return false;
    account.Passphrase = *passphrase;
    lx::WipeString(*passphrase);
  }
  if (options.MemoFromInput) {
    auto memo = ReadMemo(ctx);
    if (!memo) return false;
    account.Memo = *memo;
    lx::WipeString(*memo);
  }
  return true;
}

} // namespace

int AddCommand(Context& ctx) {
  const ParsedArgs args = ParseArgs(ctx.args, kAccountValueOptions, kAccountFlags);
  if (args.positional.size() != 2) {
    ctx.err << kAddUsage << '\n';
    return 2;
  }
  const std::string& path = FileArgument(args, 0);
  const lx::AnsiString name = AccountNameText(args.positional[1], "The account name");
  const AccountFieldOptions options = ReadAccountFieldOptions(args);
  std::optional<CommandLineGenerator> generator;
  if (options.Generate) generator.emplace(args, ctx.options);

  CliAsk ask(ctx);
  PassFileDocument doc(ctx, ask);
  if (!OpenPassFile(path, doc)) return 1;
  auto account = std::make_unique<tw::TAccount>();
  const auto category = ChosenCategory(ctx, options, doc.Categories, account->Category);
  if (!category) return 2;
  if (!MayTakeName(ctx, ask, *doc.Accounts(), name, -1, options.AllowDuplicate)) return 1;
  account->Name = name;
  account->Category = *category;
  ApplyFieldOptions(options, *account);
  if (!ReadSecrets(ctx, options, true, generator ? &*generator : nullptr, *account)) return 1;
  doc.Accounts()->Add(std::move(account));
  return SavePassFile(doc) ? 0 : 1;
}

int EditCommand(Context& ctx) {
  const ParsedArgs args = ParseArgs(ctx.args, Joined(kAccountValueOptions, {"index", "name"}),
                                    Joined(kAccountFlags, {"passphrase"}));
  if (args.positional.size() != 2) {
    ctx.err << kEditUsage << '\n';
    return 2;
  }
  const std::string& path = FileArgument(args, 0);
  const auto named = AccountNameArgument(ctx, args, 1);
  if (!named) return 2;
  std::optional<lx::AnsiString> newName;
  if (auto text = args.Value("name")) newName = AccountNameText(*text, "--name");
  const AccountFieldOptions options = ReadAccountFieldOptions(args);
  const bool typedPassphrase = args.Has("passphrase");
  if (typedPassphrase && options.Generate)
    throw UsageError("--passphrase and --generate exclude each other");
  if (!newName && !typedPassphrase && !options.Any())
    throw UsageError("Nothing to change: name at least one field");
  std::optional<CommandLineGenerator> generator;
  if (options.Generate) generator.emplace(args, ctx.options);

  CliAsk ask(ctx);
  PassFileDocument doc(ctx, ask);
  if (!OpenPassFile(path, doc)) return 1;
  const auto index = FindNamedAccount(ctx, *doc.Accounts(), *named);
  if (!index) return 1;
  tw::TAccount& account = doc.Accounts()->Items(*index);
  const auto category = ChosenCategory(ctx, options, doc.Categories, account.Category);
  if (!category) return 2;
  if (newName && !MayTakeName(ctx, ask, *doc.Accounts(), *newName, *index, options.AllowDuplicate))
    return 1;
  // Everything is read before the account changes, so that a refusal leaves it as it was.
  tw::TAccount edited;
  edited.Assign(account);
  if (newName) edited.Name = *newName;
  edited.Category = *category;
  ApplyFieldOptions(options, edited);
  if (!ReadSecrets(ctx, options, typedPassphrase || options.Generate,
                   generator ? &*generator : nullptr, edited))
    return 1;
  account.Assign(edited);
  return SavePassFile(doc) ? 0 : 1;
}

} // namespace cli
