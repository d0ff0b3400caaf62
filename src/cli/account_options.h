// What add and edit set in an account: the texts of the command line's options, the category
// and the expiry, the passphrase (typed, read from a script or generated), the memo from standard
// input, and the rule for a name another account already has.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/context.h"
#include "cli/generator_options.h"
#include "core/account.h"
#include "core/account_list.h"
#include "core/category_table.h"
#include "lx/ansi_string.h"
#include "lx/ask.h"

namespace cli {

// The options both commands take, values and flags.
extern const std::vector<std::string> kAccountValueOptions;
extern const std::vector<std::string> kAccountFlags;

// The fields the command line sets; what it leaves out stays as it is.
struct AccountFieldOptions {
  std::optional<lx::AnsiString> Username, URL, Email, Note;
  std::optional<std::string> Category;  // as typed: the file's table gives its number
  std::optional<lx::TDateTime> Expires; // 0: never
  bool MemoFromInput = false;
  bool Generate = false;
  bool AllowDuplicate = false;
  // Whether any field is named at all.
  bool Any() const;
};

// Throws UsageError naming an option whose value the file cannot store or that cannot be read,
// or --length or --pattern without --generate.
AccountFieldOptions ReadAccountFieldOptions(const ParsedArgs& args);

// An account name as the account editor stores it: without blanks at either end. Throws
// UsageError when it is blank, holds a line break or a character Windows-1252 cannot hold.
lx::AnsiString AccountNameText(const std::string& utf8, const std::string& what);

// A category number from 1 to 30, or the name of one of the table's categories (without regard
// to case); its index in the table.
std::optional<int> CategoryArgument(const std::string& text, const tw::TCategoryTable& table);

// The category index the options name, or the account's own when they name none. Nothing,
// after saying why, when the table has no such category.
std::optional<std::int32_t> ChosenCategory(Context& ctx, const AccountFieldOptions& options,
                                           const tw::TCategoryTable& table, std::int32_t current);

// Whether the account at exceptIndex (-1 for a new one) may be named `name` when another
// account already is: a person at the terminal is asked, as the account editor asks; a script
// needs --allow-duplicate.
bool MayTakeName(Context& ctx, lx::IAsk& ask, const tw::TAccountList& accounts,
                 const lx::AnsiString& name, int exceptIndex, bool allowDuplicate);

// A new passphrase for the account: generated when a generator is given, otherwise typed twice
// without echo at a terminal, or the next line of standard input in a script. It may be empty,
// as in the account editor. Nothing, after saying why, at the end of the input, when the two
// typed differ or when it holds a character Windows-1252 cannot hold.
std::optional<lx::AnsiString> NewAccountPassphrase(Context& ctx, CommandLineGenerator* generator);

// The rest of standard input as the account editor stores a memo: each line followed by CR LF.
// Nothing, after saying why, when it holds a character Windows-1252 cannot hold. What was read
// is wiped.
std::optional<lx::AnsiString> ReadMemo(Context& ctx);

// Sets the fields the options name, except the category, in the account.
void ApplyFieldOptions(const AccountFieldOptions& options, tw::TAccount& account);

} // namespace cli
