// tallowin-cli dump and load: a password file's whole document as JSON, and a new file from it.
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <tuple>

#include "cli/cmd_passfile.h"
#include "cli/passfile_document.h"
#include "cli/passfile_json.h"
#include "cli/passfile_lock.h"
#include "cli/passphrase_input.h"
#include "lx/datetime_format.h"
#include "lx/error.h"
#include "lx/secure_wipe.h"

namespace cli {
namespace {

// Values the program cannot show are stored as given, but the user hears of them: the editor
// shows them as an invalid date or a bare category number.
void WarnOfValuesNotShown(const PassFileDocument& doc, std::ostream& err) {
  for (int i = 0; doc.Accounts() && i < doc.Accounts()->Count(); ++i) {
    const tw::TAccount& a = doc.Accounts()->Items(i);
    const std::string where = "tallowin-cli: warning: Accounts[" + std::to_string(i) + "].";
    if (!tw::IsCategoryIndex(a.Category))
      err << where << "Category " << a.Category << " names no category (0 to "
          << tw::kCategoryCount - 1 << "); it is stored as given\n";
    for (auto [name, value, zeroIsNone] :
         {std::tuple{"Created", a.Created, false}, std::tuple{"Expires", a.Expires, true}})
      if (!(zeroIsNone && value == 0) && !lx::IsCalendarDate(value))
        err << where << name
            << " lies outside the calendar (years 1 to 9999); it is stored as given\n";
  }
}
} // namespace

int DumpCommand(Context& ctx) {
  ParsedArgs args = ParseArgs(ctx.args, {}, {});
  if (args.positional.size() != 1) {
    ctx.err << "usage: tallowin-cli dump FILE\n";
    return 2;
  }
  CliAsk ask(ctx);
  PassFileDocument doc(ctx, ask, FileAccess::Read);
  if (!OpenPassFile(FileArgument(args, 0), doc)) return 1;
  WriteDocumentJson(doc, ctx.out);
  return 0;
}

int LoadCommand(Context& ctx) {
  constexpr const char* kUsage = "usage: tallowin-cli load FILE [--force] < DOCUMENT.json";
  ParsedArgs args = ParseArgs(ctx.args, {}, {"force"});
  if (args.positional.size() != 1) {
    ctx.err << kUsage << '\n';
    return 2;
  }
  const std::string path = FileArgument(args, 0);
  // Refused before anything is read from standard input.
  if (std::filesystem::exists(path) && !args.Has("force")) {
    ctx.err << "tallowin-cli: \"" << TerminalText(path)
            << "\" already exists (use --force to replace it)\n";
    return 1;
  }
  auto lock = LockPassFile(ctx, path);
  if (!lock) return 1;

  Json json;
  try {
    json = ReadJson(ctx.in);
  } catch (const nlohmann::json::exception& e) {
    ctx.err << "tallowin-cli: the document on standard input is not valid JSON: "
            << TerminalText(e.what()) << '\n';
    return 1;
  } catch (const lx::Error& e) {
    ctx.err << "tallowin-cli: " << TerminalText(e.what()) << '\n';
    return 1;
  }
  // A passphrase line may follow the document; the rest of its last line is nothing but blanks.
  std::string rest;
  std::getline(ctx.in, rest);
  if (rest.find_first_not_of(" \t\r") != std::string::npos) {
    ctx.err << "tallowin-cli: unexpected text after the JSON document\n";
    return 1;
  }

  CliAsk ask(ctx);
  PassFileDocument doc(ctx, ask);
  try {
    DocumentFromJson(json, path, doc);
  } catch (const lx::Error& e) {
    WipeJson(json);
    ctx.err << "tallowin-cli: " << TerminalText(e.what()) << '\n';
    return 1;
  }
  WipeJson(json);
  WarnOfValuesNotShown(doc, ctx.err);

  if (doc.Info().Encrypted) {
    auto passphrase = ReadNewPassphrase(ctx, ask);
    if (!passphrase) return 1;
    doc.Session.SetEncryption(true, *passphrase);
    lx::WipeString(*passphrase);
  }
  return SavePassFile(doc) ? 0 : 1;
}

} // namespace cli
