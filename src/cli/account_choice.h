// The account a command names: its name, matched as the window matches names (without regard to
// case), and --index N, the account's place in list order, where several accounts share it.
#pragma once

#include <optional>
#include <string>

#include "cli/context.h"
#include "core/account_list.h"
#include "lx/ansi_string.h"

namespace cli {

struct AccountName {
  std::string Typed;        // as given, for messages
  lx::AnsiString Name;      // as the file holds names
  std::optional<int> Index; // --index N, from 1
};

// The NAME argument at `position` and the --index option. Nothing, after saying why on standard
// error, when the name holds a character Windows-1252 cannot hold; throws UsageError for an
// --index that is no number from 1 on.
std::optional<AccountName> AccountNameArgument(Context& ctx, const ParsedArgs& args,
                                               std::size_t position);

// The list index of the one account `name` names. Nothing, after saying why on standard error,
// when none has the name, when several have it and no --index picks one (they are listed, with
// the --index that picks each), or when the account at --index has another name.
std::optional<int> FindNamedAccount(Context& ctx, const tw::TAccountList& accounts,
                                    const AccountName& name);

} // namespace cli
