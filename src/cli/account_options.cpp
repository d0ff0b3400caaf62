// The fields add and edit set, from the command line and standard input.
#include "cli/account_options.h"

#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "app/forms/account_editor.h"
#include "cli/passphrase_input.h"
#include "lx/charset.h"
#include "lx/clock.h"
#include "lx/error.h"
#include "lx/secure_wipe.h"
#include "lx/strings.h"

namespace cli {

// "length" and "pattern" are accepted here but not read by ReadAccountFieldOptions; it only checks
// that they come with --generate.
const std::vector<std::string> kAccountValueOptions = {"user",     "url",     "email",  "note",
                                                       "category", "expires", "length", "pattern"};
const std::vector<std::string> kAccountFlags = {"generate", "memo-stdin", "allow-duplicate"};

namespace {

// A field of one line: the window's fields for it hold no line break.
std::optional<lx::AnsiString> LineOption(const ParsedArgs& args, const std::string& name) {
  const auto value = args.Value(name);
  if (!value) return std::nullopt;
  // The check runs on the UTF-8 text; CR and LF are the same single bytes after conversion, so it
  // holds for the stored field too.
  if (value->find_first_of("\r\n") != std::string::npos)
    throw UsageError("--" + name + " holds a line break; only the memo has lines");
  auto ansi = lx::Utf8ToAnsi(*value);
  if (!ansi) throw UsageError("--" + name + " holds a character Windows-1252 cannot hold");
  return ansi;
}

// Empty text counts as not all digits, so a field such as "-01-" fails the date check.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "never", or a date as YYYY-MM-DD that the account editor's picker can show; the time of day
// is the present one, as the editor keeps it.
lx::TDateTime ExpiryArgument(const std::string& text) {
  // 0 is the stored value for no expiry, so "never" needs no date parsing.
  if (text == "never") return 0;
  const std::string_view t = text;
  lx::TDateTime date = 0;
  // The shape is checked before any stoi call, so stoi only sees digits and cannot throw. A year
  // before kEditorFirstYear, or a day TryEncodeDate rejects such as 2023-02-30, throws UsageError.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-' || !AllDigits(t.substr(0, 4)) ||
      !AllDigits(t.substr(5, 2)) || !AllDigits(t.substr(8, 2)) ||
      std::stoi(text.substr(0, 4)) < app::forms::kEditorFirstYear ||
      !lx::TryEncodeDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)),
                         std::stoi(text.substr(8, 2)), date))
    throw UsageError("--expires must be a date as YYYY-MM-DD from the year " +
                     std::to_string(app::forms::kEditorFirstYear) + " on, or never: \"" +
                     TerminalText(text) + "\"");
  const lx::TDateTime now = lx::Now();
  // now minus trunc(now) is today's fraction of a day; fabs keeps it positive even if now is
  // negative. For example, noon adds 0.5 to the whole-day date.
  return date + std::fabs(now - std::trunc(now));
}

// Everything left on the stream. The buffer grows by moving to a larger one and wiping the
// smaller, so that no freed copy of the text is left behind.
std::string ReadRest(std::istream& in) {
  std::string text;
  char chunk[4096];
  // The loop also runs on the last short read: read fails there, but gcount still holds the bytes
  // it got.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    const auto n = static_cast<std::size_t>(in.gcount());
    // Growth is handled here rather than by append: append could reallocate and free the old
    // buffer with its text still in it.
    if (text.size() + n > text.capacity()) {
      std::string larger;
      larger.reserve(2 * (text.size() + n));
      larger.append(text);
      lx::WipeString(text);
      text.swap(larger);
    }
    text.append(chunk, n);
  }
  // The stack chunk held the last bytes read, so it is wiped before it goes out of scope.
  lx::SecureWipe(chunk, sizeof chunk);
  return text;
}

} // namespace

bool AccountFieldOptions::Any() const {
  // AllowDuplicate is left out because it sets no field; it only allows a name.
  return Username || URL || Email || Note || Category || Expires || MemoFromInput || Generate;
}

AccountFieldOptions ReadAccountFieldOptions(const ParsedArgs& args) {
  AccountFieldOptions o;
  o.Username = LineOption(args, "user");
  o.URL = LineOption(args, "url");
  o.Email = LineOption(args, "email");
  o.Note = LineOption(args, "note");
  // The category stays UTF-8 text here; CategoryArgument turns it into an index once the file's
  // category table is known.
  o.Category = args.Value("category");
  if (auto expires = args.Value("expires")) o.Expires = ExpiryArgument(*expires);
  o.MemoFromInput = args.Has("memo-stdin");
  o.Generate = args.Has("generate");
  o.AllowDuplicate = args.Has("allow-duplicate");
  // This is checked after all values are read, so an unreadable value is reported before this
  // mismatch.
  if (!o.Generate && (args.Has("length") || args.Has("pattern")))
    throw UsageError("--length and --pattern go with --generate");
  return o;
}

lx::AnsiString AccountNameText(const std::string& utf8, const std::string& what) {
  if (utf8.find_first_of("\r\n") != std::string::npos)
    throw UsageError(what + " holds a line break");
  const auto ansi = lx::Utf8ToAnsi(utf8);
  if (!ansi) throw UsageError(what + " holds a character Windows-1252 cannot hold");
  // Trimming comes before the blank check, so a name of only spaces is refused as blank.
  lx::AnsiString name = app::forms::TrimName(*ansi);
  if (name.empty()) throw UsageError("Account name cannot be left blank.");
  return name;
}

std::optional<int> CategoryArgument(const std::string& text, const tw::TCategoryTable& table) {
  // All-digit text is taken as a number, never as a name. "3" gives index 2; "0" or "31" give
  // nothing. A number too long for long comes back from strtol as LONG_MAX, which is also out of
  // range.
  if (lx::IsIntegerText(text)) {
    const long n = std::strtol(text.c_str(), nullptr, 10);
    if (n >= 1 && n <= tw::kCategoryCount) return static_cast<int>(n - 1);
    return std::nullopt;
  }
  const auto name = lx::Utf8ToAnsi(text);
  if (!name) return std::nullopt;
  const int index = table.IndexOfCategoryName(*name);
  // IndexOfCategoryName may return a value outside the valid indexes, so it is checked here.
  if (!tw::IsCategoryIndex(index)) return std::nullopt;
  return index;
}

std::optional<std::int32_t> ChosenCategory(Context& ctx, const AccountFieldOptions& options,
                                           const tw::TCategoryTable& table, std::int32_t current) {
  if (!options.Category) return current;
  const auto index = CategoryArgument(*options.Category, table);
  if (!index)
    ctx.err << "tallowin-cli: no category \"" << TerminalText(*options.Category)
            << "\" (a number from 1 to 30, or a category's name)\n";
  return index;
}

bool MayTakeName(Context& ctx, lx::IAsk& ask, const tw::TAccountList& accounts,
                 const lx::AnsiString& name, int exceptIndex, bool allowDuplicate) {
  // exceptIndex keeps an account that is renamed to its own name from counting as a duplicate.
  if (allowDuplicate || !accounts.NameUsedByOther(name, exceptIndex)) return true;
  if (ctx.passphrases.Interactive())
    return ask.Show(lx::Format("The name \"%s\" is used by another account. Allow duplicate "
                               "account name?",
                               {lx::AnsiToUtf8(name)}),
                    "Warning", lx::MsgKind::Warning, lx::MsgButtons::OkCancel) == lx::MsgAnswer::Ok;
  ctx.err << "tallowin-cli: another account is named \"" << AnsiTerminalText(name)
          << "\" (--allow-duplicate allows a second one)\n";
  return false;
}

std::optional<lx::AnsiString> NewAccountPassphrase(Context& ctx, CommandLineGenerator* generator) {
  if (generator) return generator->Generate();
  auto passphrase = ReadPassphrase(ctx, "Passphrase of the account: ");
  // A script gives its passphrase once, and there is no second read to compare it with.
  if (!passphrase || !ctx.passphrases.Interactive()) return passphrase;
  auto again = ReadPassphrase(ctx, "Verify the account's passphrase: ");
  // Both copies are wiped on every path; a mismatch message is printed only when a second
  // passphrase was actually read.
  const bool same = again && *again == *passphrase;
  if (again) lx::WipeString(*again);
  if (same) return passphrase;
  lx::WipeString(*passphrase);
  if (again) ctx.err << "tallowin-cli: the two passphrases differ\n";
  return std::nullopt;
}

std::optional<lx::AnsiString> ReadMemo(Context& ctx) {
  // The prompt goes to standard error so that standard output carries only the command's own
  // output.
  if (ctx.passphrases.Interactive())
    ctx.err << "Memo (end it with Ctrl+D at the start of a line):\n" << std::flush;
  std::string text = ReadRest(ctx.in);
  auto ansi = lx::Utf8ToAnsi(text);
  // Each copy is wiped once it has been used: the UTF-8 text after conversion, and the converted
  // text after MemoToStored.
  lx::WipeString(text);
  if (!ansi) {
    ctx.err << "tallowin-cli: the memo holds a character Windows-1252 cannot hold\n";
    return std::nullopt;
  }
  lx::AnsiString memo = app::forms::MemoToStored(*ansi);
  lx::WipeString(*ansi);
  return memo;
}

// The category is set elsewhere, through ChosenCategory, because it needs the file's table; memo
// and passphrase are also read separately.
void ApplyFieldOptions(const AccountFieldOptions& options, tw::TAccount& account) {
  if (options.Username) account.Username = *options.Username;
  if (options.URL) account.URL = *options.URL;
  if (options.Email) account.Email = *options.Email;
  if (options.Note) account.Note = *options.Note;
  if (options.Expires) account.Expires = *options.Expires;
}

} // namespace cli
