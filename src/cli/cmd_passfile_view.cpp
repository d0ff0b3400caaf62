// tallowin-cli info, list and show: what a password file holds, read-only, as text or JSON.
#include <ostream>

#include "app/main_window/file_information.h"
#include "cli/account_choice.h"
#include "cli/cmd_passfile.h"
#include "cli/listing_json.h"
#include "cli/passfile_document.h"
#include "lx/datetime_format.h"

namespace cli {
namespace {

// The pattern DateText hands to lx::FormatDateTimeByPattern for the Created and Expires lines of
// show's text output.
constexpr const char* kDatePattern = "d mmm yyyy";

// The arguments of a command that names only a file, or nothing after printing its usage.
std::optional<ParsedArgs> OnlyFile(Context& ctx, const char* usage,
                                   const std::vector<std::string>& flags = {}) {
  // No option takes a value here, and only the caller's flags are accepted, so any other option
  // makes ParseArgs throw UsageError.
  ParsedArgs args = ParseArgs(ctx.args, {}, flags);
  if (args.positional.size() != 1) {
    ctx.err << "usage: tallowin-cli " << usage << '\n';
    return std::nullopt;
  }
  // Called only for its check: an empty file name throws UsageError. The name it returns is read
  // later from args->positional[0].
  FileArgument(args, 0);
  return args;
}

std::string DateText(lx::TDateTime value) {
  // A value that IsCalendarDate rejects prints kInvalidDateText and is never handed to the
  // formatter.
  return lx::IsCalendarDate(value) ? lx::FormatDateTimeByPattern(kDatePattern, value)
                                   : lx::kInvalidDateText;
}

void Line(std::ostream& out, const char* label, const std::string& value) {
  // Pads each label to a 13-column field so the values line up: "Name:" has 5 characters and gets
  // 8 spaces.
  out << label << std::string(13 - std::string(label).size(), ' ') << value << '\n';
}

} // namespace

int InfoCommand(Context& ctx) {
  auto args = OnlyFile(ctx, "info FILE [--json]", {"json"});
  // Exit code 2 means a wrong command line; 1 means the file could not be opened.
  if (!args) return 2;
  CliAsk ask(ctx);
  PassFileDocument doc(ctx, ask, FileAccess::Read);
  if (!OpenPassFile(args->positional[0], doc)) return 1;
  if (args->Has("json")) {
    WriteFileInformationJson(ctx.out, doc);
    return 0;
  }
  // The text form prints the rows FileInformationRows builds from the session and the category
  // source, with each value made safe for the terminal.
  for (const app::main_window::TInformationRow& row :
       app::main_window::FileInformationRows(doc.Session, doc.Categories.CategorySource()))
    Line(ctx.out, row.Label, TerminalText(row.Value));
  return 0;
}

int ListCommand(Context& ctx) {
  auto args = OnlyFile(ctx, "list FILE [--json]", {"json"});
  if (!args) return 2;
  CliAsk ask(ctx);
  PassFileDocument doc(ctx, ask, FileAccess::Read);
  // The JSON branch opens the file itself and writes every account. The text branch leaves the
  // opening to NamesAsRead, whose predicate accepts every account.
  if (args->Has("json")) {
    if (!OpenPassFile(args->positional[0], doc)) return 1;
    AccountListJson json(ctx.out, doc.Categories);
    // i is the list index; the JSON entry shows it as "Index" i + 1.
    for (int i = 0; i < doc.Accounts()->Count(); ++i)
      json.Add(doc.Accounts()->Items(i), i);
    json.Finish();
    return 0;
  }
  const auto names =
      NamesAsRead(args->positional[0], doc, [](const tw::TAccount&) { return true; });
  if (!names) return 1;
  ctx.out << *names;
  return 0;
}

int ShowCommand(Context& ctx) {
  constexpr const char* kUsage =
      "usage: tallowin-cli show FILE NAME [--index N] [--show-passphrase] [--json]";
  // --index takes a value; AccountNameArgument receives args together with the position of the
  // name.
  ParsedArgs args = ParseArgs(ctx.args, {"index"}, {"show-passphrase", "json"});
  if (args.positional.size() != 2) {
    ctx.err << kUsage << '\n';
    return 2;
  }
  const std::string& path = FileArgument(args, 0);
  const auto name = AccountNameArgument(ctx, args, 1);
  if (!name) return 2;
  CliAsk ask(ctx);
  PassFileDocument doc(ctx, ask, FileAccess::Read);
  if (!OpenPassFile(path, doc)) return 1;
  // FindNamedAccount gives the list index, or nothing, which ends the command with 1.
  const auto index = FindNamedAccount(ctx, *doc.Accounts(), *name);
  if (!index) return 1;
  const tw::TAccount& a = doc.Accounts()->Items(*index);
  if (args.Has("json")) {
    // The memo is always written; the passphrase only with --show-passphrase.
    WriteAccountJson(ctx.out, a, *index, doc.Categories, args.Has("show-passphrase"));
    return 0;
  }
  // Account texts are Windows-1252; each is converted to UTF-8 and made safe before it is printed.
  auto text = [](const lx::AnsiString& s) { return AnsiTerminalText(s); };
  Line(ctx.out, "Name:", text(a.Name));
  Line(ctx.out, "Username:", text(a.Username));
  Line(ctx.out, "Passphrase:",
       args.Has("show-passphrase") ? text(a.Passphrase) : "(hidden; --show-passphrase shows it)");
  // A category number that IsCategoryIndex rejects prints as "(none: N)" with the stored number.
  Line(ctx.out, "Category:",
       tw::IsCategoryIndex(a.Category) ? text(doc.Categories.CategoryName(a.Category))
                                       : "(none: " + std::to_string(a.Category) + ")");
  Line(ctx.out, "URL:", text(a.URL));
  Line(ctx.out, "E-mail:", text(a.Email));
  Line(ctx.out, "Note:", text(a.Note));
  Line(ctx.out, "Created:", DateText(a.Created));
  // 0 stands for no expiry; any other value goes through DateText.
  Line(ctx.out, "Expires:", a.Expires == 0 ? "never" : DateText(a.Expires));
  ctx.out << "Memo:\n";
  const std::string memo = text(a.Memo);
  std::size_t start = 0;
  // TerminalText has already turned every CR LF and lone CR into "\n", so splitting on "\n" finds
  // every line. "a\nb" prints "  a" and "  b". A trailing "\n" adds no empty line, and an empty
  // memo prints only "Memo:".
  while (start < memo.size()) {
    std::size_t end = memo.find('\n', start);
    if (end == std::string::npos) end = memo.size();
    ctx.out << "  " << memo.substr(start, end - start) << '\n';
    start = end + 1;
  }
  return 0;
}

} // namespace cli
