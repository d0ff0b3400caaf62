// tallowin-cli rm: one account removed from a password file, after a question at a terminal
// (No unless answered yes) and only with --force from a script.
#include <ostream>

#include "cli/account_choice.h"
#include "cli/cmd_account.h"
#include "cli/passfile_document.h"
#include "lx/charset.h"
#include "lx/error.h"

namespace cli {

int RemoveCommand(Context& ctx) {
  constexpr const char* kUsage = "usage: tallowin-cli rm FILE NAME [--index N] [--force]";
  const ParsedArgs args = ParseArgs(ctx.args, {"index"}, {"force"});
  if (args.positional.size() != 2) {
    ctx.err << kUsage << '\n';
    return 2;
  }
  const std::string& path = FileArgument(args, 0);
  const auto named = AccountNameArgument(ctx, args, 1);
  if (!named) return 2;
  const bool force = args.Has("force");
  // Refused before the passphrase is read: nobody could answer the question.
  if (!force && !ctx.passphrases.Interactive()) {
    ctx.err << "tallowin-cli: rm removes an account from a script only with --force\n";
    return 1;
  }

  CliAsk ask(ctx);
  PassFileDocument doc(ctx, ask);
  if (!OpenPassFile(path, doc)) return 1;
  const auto index = FindNamedAccount(ctx, *doc.Accounts(), *named);
  if (!index) return 1;
  const tw::TAccount& account = doc.Accounts()->Items(*index);
  // Yes throws the account away: Enter must not.
  if (!force && ask.Show(lx::Format("Are you sure you want to delete account \"%s\"?",
                                    {lx::AnsiToUtf8(account.Name)}) +
                             "\r\nThis action cannot be undone.",
                         "Warning", lx::MsgKind::Warning, lx::MsgButtons::YesNo,
                         lx::MsgAnswer::No) != lx::MsgAnswer::Yes) {
    ctx.err << "tallowin-cli: nothing was removed\n";
    return 1;
  }
  doc.Accounts()->Delete(*index);
  return SavePassFile(doc) ? 0 : 1;
}

} // namespace cli
