// Finding the account a command names.
#include "cli/account_choice.h"

#include <charconv>
#include <ostream>
#include <vector>

#include "core/text_compare.h"
#include "lx/charset.h"

namespace cli {

namespace {

// What tells accounts of one name apart, without a secret: the user name and the address.
std::string Candidate(const tw::TAccount& a, int index) {
  // Positions are shown from 1, as --index takes them, so the account at list index 0 is offered
  // as "--index 1"; user and address go in parentheses only when at least one is set, joined by ",
  // " when both are.
  std::string line = "  --index " + std::to_string(index + 1) + "  " + AnsiTerminalText(a.Name);
  std::string details;
  if (!a.Username.empty()) details = "user " + AnsiTerminalText(a.Username);
  if (!a.URL.empty()) details += (details.empty() ? "" : ", ") + AnsiTerminalText(a.URL);
  if (!details.empty()) line += " (" + details + ")";
  return line;
}

} // namespace

std::optional<AccountName> AccountNameArgument(Context& ctx, const ParsedArgs& args,
                                               std::size_t position) {
  AccountName name;
  name.Typed = args.positional.at(position);
  if (auto index = args.Value("index")) {
    int value = 0;
    // from_chars must use up the whole text: "2x" stops early and so throws; "0" and "-3" fail the
    // lower bound; a number too large for int sets ec.
    const auto [end, ec] = std::from_chars(index->data(), index->data() + index->size(), value);
    if (ec != std::errc() || end != index->data() + index->size() || value < 1)
      throw UsageError("--index must be a whole number from 1 on: \"" + TerminalText(*index) +
                       "\"");
    name.Index = value;
  }
  // Converted once here, so FindNamedAccount compares against names in the file's own encoding;
  // Typed stays as given for messages.
  auto ansi = lx::Utf8ToAnsi(name.Typed);
  if (!ansi) {
    ctx.err << "tallowin-cli: the account name holds a character Windows-1252 cannot hold\n";
    return std::nullopt;
  }
  name.Name = std::move(*ansi);
  return name;
}

std::optional<int> FindNamedAccount(Context& ctx, const tw::TAccountList& accounts,
                                    const AccountName& name) {
  const std::string quoted = "\"" + TerminalText(name.Typed) + "\"";
  if (name.Index) {
    // AccountNameArgument accepts only values from 1 on, so index is never negative. For example,
    // --index 3 gives index 2, which is refused when the file holds 2 accounts.
    const int index = *name.Index - 1;
    if (index >= accounts.Count()) {
      ctx.err << "tallowin-cli: there is no account " << *name.Index << ": the file holds "
              << accounts.Count() << '\n';
      return std::nullopt;
    }
    // The number alone could name another account than meant once the file has changed.
    const tw::TAccount& a = accounts.Items(index);
    if (!tw::SameText(a.Name, name.Name)) {
      ctx.err << "tallowin-cli: account " << *name.Index << " is named \""
              << AnsiTerminalText(a.Name) << "\", not " << quoted << '\n';
      return std::nullopt;
    }
    return index;
  }
  // Without --index every account is scanned, because the name picks an account only when exactly
  // one has it.
  std::vector<int> found;
  for (int i = 0; i < accounts.Count(); ++i)
    if (tw::SameText(accounts.Items(i).Name, name.Name)) found.push_back(i);
  if (found.empty()) {
    ctx.err << "tallowin-cli: no account named " << quoted << '\n';
    return std::nullopt;
  }
  if (found.size() == 1) return found.front();
  ctx.err << "tallowin-cli: " << found.size() << " accounts are named " << quoted << ":\n";
  // Each match is shown with the --index that picks it, so the command can be run again with one
  // of them.
  for (int i : found)
    ctx.err << Candidate(accounts.Items(i), i) << '\n';
  ctx.err << "tallowin-cli: name one of them with --index N\n";
  return std::nullopt;
}

} // namespace cli
