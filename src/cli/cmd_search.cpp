// tallowin-cli search: the accounts that hold a text, found by the window's find rules (letter
// case folded as the file's character set folds it), in the fields named; never in passphrases.
#include <ostream>

#include "app/main_window/find.h"
#include "cli/cmd_account.h"
#include "cli/listing_json.h"
#include "cli/passfile_document.h"
#include "lx/charset.h"

namespace cli {

namespace {

// Printed when the command does not get exactly FILE and TEXT.
constexpr const char* kUsage =
    "usage: tallowin-cli search FILE TEXT "
    "[--field name|user|url|email|note|memo|all] [--match-case] [--json]";

using Field = lx::AnsiString tw::TAccount::*;

// Maps a --field name to the account members it searches. "all" lists all six text members; no
// entry lists the passphrase.
struct FieldChoice {
  const char* name;
  std::vector<Field> fields;
};

const FieldChoice kFieldChoices[] = {
    {"name", {&tw::TAccount::Name}},
    {"user", {&tw::TAccount::Username}},
    {"url", {&tw::TAccount::URL}},
    {"email", {&tw::TAccount::Email}},
    {"note", {&tw::TAccount::Note}},
    {"memo", {&tw::TAccount::Memo}},
    {"all",
     {&tw::TAccount::Name, &tw::TAccount::Username, &tw::TAccount::URL, &tw::TAccount::Email,
      &tw::TAccount::Note, &tw::TAccount::Memo}},
};

} // namespace

int SearchCommand(Context& ctx) {
  const ParsedArgs args = ParseArgs(ctx.args, {"field"}, {"match-case", "json"});
  if (args.positional.size() != 2) {
    ctx.err << kUsage << '\n';
    return 2;
  }
  const std::string& path = FileArgument(args, 0);
  // Without --field every field is searched. When --field is given more than once, Value returns
  // the last one.
  const std::string fieldName = args.Value("field").value_or("all");
  const FieldChoice* choice = nullptr;
  for (const FieldChoice& c : kFieldChoices)
    if (fieldName == c.name) choice = &c;
  if (!choice)
    throw UsageError("Unknown field \"" + TerminalText(fieldName) +
                     "\" (name, user, url, email, note, memo or all)");
  // An empty text is rejected before it is converted.
  if (args.positional[1].empty()) throw UsageError("The text to find is empty.");
  // The search runs on the file's Windows-1252 text, so a search text that Windows-1252 cannot
  // hold gets nothing back from Utf8ToAnsi and ends the command with 2.
  const auto text = lx::Utf8ToAnsi(args.positional[1]);
  if (!text) {
    ctx.err << "tallowin-cli: the text to find holds a character Windows-1252 cannot hold\n";
    return 2;
  }

  CliAsk ask(ctx);
  PassFileDocument doc(ctx, ask, FileAccess::Read);
  // Built once and shared by every call of matches; --match-case turns the folding of letter case
  // off.
  const app::main_window::TSearchText search(*text, args.Has("match-case"));
  // True as soon as one of the chosen fields holds the text.
  auto matches = [&](const tw::TAccount& a) {
    for (Field field : choice->fields)
      if (search.FoundIn(a.*field)) return true;
    return false;
  };
  if (!args.Has("json")) {
    const auto names = NamesAsRead(path, doc, matches);
    if (!names) return 1;
    ctx.out << *names;
    // Exit code 1 also when no account matched, so a script can test the result.
    return names->empty() ? 1 : 0;
  }
  // The JSON branch opens the file itself and filters the list in order.
  if (!OpenPassFile(path, doc)) return 1;
  AccountListJson json(ctx.out, doc.Categories);
  int found = 0;
  const tw::TAccountList& accounts = *doc.Accounts();
  for (int i = 0; i < accounts.Count(); ++i) {
    if (!matches(accounts.Items(i))) continue;
    ++found;
    json.Add(accounts.Items(i), i);
  }
  json.Finish();
  // The document is finished even when it is empty, giving an empty list with exit code 1.
  return found > 0 ? 0 : 1;
}

} // namespace cli
