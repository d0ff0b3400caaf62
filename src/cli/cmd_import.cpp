// tallowin-cli import: the accounts of a CSV file added to a password file, as the desktop
// program's "Import accounts" dialog adds them.
#include <algorithm>
#include <filesystem>
#include <ostream>

#include "app/wizards/import_controller.h"
#include "cli/account_options.h"
#include "cli/cmd_import.h"
#include "cli/passfile_document.h"
#include "lx/ansi_case.h"
#include "lx/clock.h"
#include "lx/error.h"

namespace cli {
namespace {

constexpr const char* kImportUsage =
    "usage: tallowin-cli import FILE CSV [--map auto|MAPFILE] [--delimiter C] [--date-format F] "
    "[--default-category N] [--replace-unstorable] [--dry-run]";

// A date format every date of the file can be read by: the field letters d, m and y (in either
// letter case, as the import reads them), or the milliseconds since 1970. Without one of the
// three letters no date could be read at all.
bool IsDateFieldFormat(const std::string& format) {
  const std::string lower(lx::AnsiBytes(lx::AnsiLowerCase(lx::AnsiFromBytes(format))));
  if (lower == tw::kEpochMillisDateFormat) return true;
  constexpr std::string_view kDateLetters = "dmy";
  return std::all_of(kDateLetters.begin(), kDateLetters.end(),
                     [&](char letter) { return lower.find(letter) != std::string::npos; });
}

} // namespace

int ImportCommand(Context& ctx) {
  ParsedArgs args = ParseArgs(ctx.args, {"map", "delimiter", "date-format", "default-category"},
                              {"dry-run", "replace-unstorable"});
  if (args.positional.size() != 2) {
    ctx.err << kImportUsage << '\n';
    return 2;
  }
  const std::string path = FileArgument(args, 0), csv = FileArgument(args, 1);
  const bool dryRun = args.Has("dry-run");
  CliAsk ask(ctx);
  auto fail = [&](const std::string& message) {
    ctx.err << "tallowin-cli: " << TerminalText(message) << '\n';
    return 1;
  };

  tw::TImportSettings settings;
  tw::SetDefaultImportOptions(settings.Options, "");
  settings.Options.MaxTestRecords = 0;
  if (auto delimiter = args.Value("delimiter")) {
    // The dialog reads an empty field as "no delimiter chosen"; here it is a mistake.
    if (delimiter->empty()) throw UsageError("The delimiter is empty.");
    try {
      settings.Dialect.SetDelimiter(
          app::wizards::TImportController::DecodeDelimiterText(*delimiter));
    } catch (const lx::Error& e) {
      throw UsageError(e.what());
    }
  }
  const std::optional<std::string> dateFormat = args.Value("date-format");
  if (dateFormat && !IsDateFieldFormat(*dateFormat))
    throw UsageError("The date format \"" + *dateFormat +
                     "\" names no day, month and year (for example dmy, mdy or ymd, or \"" +
                     std::string(tw::kEpochMillisDateFormat) + "\").");
  if (!std::filesystem::is_regular_file(csv)) return fail(std::string(tw::msgImportSourceNotFound));

  // Asked by the run, after the password file's passphrase: a script says yes with
  // --replace-unstorable, and otherwise stops with the list.
  const bool replaceUnstorable = args.Has("replace-unstorable");
  tw::TUnmappableCharEvent onUnmappable = [&](const std::string& list) {
    if (replaceUnstorable) return true;
    if (!ctx.passphrases.Interactive()) return false;
    return ask.Show(list + "\rReplace each of these characters with \"?\"?", "Confirmation",
                    lx::MsgKind::Confirmation, lx::MsgButtons::YesNo,
                    lx::MsgAnswer::No) == lx::MsgAnswer::Yes;
  };
  // The whole CSV file is checked before the password file's passphrase is asked for.
  tw::TCSVFields header;
  try {
    settings.Encoding = tw::DetectImportEncoding(csv);
    header = tw::LoadImportFile(csv, settings).Header;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (header.size() < 2) return fail(std::string(tw::msgImportNoHeader));

  settings.Map.SetFieldsFromText(tw::TCSVFieldMap::Native, tw::kNativeCSVFieldsText);
  settings.Map.SetFields(tw::TCSVFieldMap::Foreign, header);
  const std::string mapArg = args.Value("map").value_or("auto");
  if (mapArg == "auto") {
    if (auto known = tw::RecogniseExport(header)) {
      ctx.out << TerminalText(tw::RecognisedText(*known)) << '\n';
      settings.Map.SetMapping(known->Mapping);
      settings.HeaderIsNames = true;
      settings.ExactValues = true;
      settings.KeepLineBreaks = known->LineBreakEncoding.empty();
      settings.OtherColumnsToMemo = true;
      settings.IgnoredColumns = known->Ignored;
      if (!known->DateFieldFormat.empty())
        settings.Options.DateFieldFormat = known->DateFieldFormat;
      if (!known->LineBreakEncoding.empty())
        settings.Options.LineBreakEncoding = known->LineBreakEncoding;
    } else {
      // Without a passphrase column every account would lose its passphrase.
      return fail(lx::Format(tw::msgImportNoPassphraseColumnF, {tw::ColumnListText(header)}) +
                  " Give a mapping file with --map.");
    }
  } else {
    try {
      if (!settings.Map.LoadMapping(mapArg))
        return fail("The mapping file \"" + mapArg + "\" does not exist.");
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    if (!settings.Map.IsMappingValid())
      return fail("The mapping file \"" + mapArg + "\" maps no column of the CSV file.");
  }
  if (dateFormat) settings.Options.DateFieldFormat = *dateFormat;

  PassFileDocument doc(ctx, ask, dryRun ? FileAccess::Read : FileAccess::Write);
  if (!OpenPassFile(path, doc)) return 1;
  if (auto category = args.Value("default-category")) {
    auto index = CategoryArgument(*category, doc.Categories);
    if (!index) {
      ctx.err << "tallowin-cli: no category \"" << TerminalText(*category)
              << "\" (a number from 1 to 30, or a category's name)\n";
      return 2;
    }
    settings.Options.DefaultCategory = *index;
  }
  settings.Categories = &doc.Categories;

  tw::TImportResult result;
  try {
    result = tw::RunImport(csv, settings, lx::Now(), onUnmappable);
  } catch (const std::exception& e) {
    const bool unstorable = std::string_view(e.what()).starts_with(tw::msgImportUnstorableHead);
    fail(std::string(tw::msgImportCannotImport) + e.what());
    if (unstorable && !replaceUnstorable)
      ctx.err << "tallowin-cli: --replace-unstorable imports them with \"?\" in their place.\n";
    return 1;
  }
  if (!result.Rejected.empty()) ctx.err << TerminalText(tw::RejectedText(result.Rejected)) << '\n';

  tw::TAccountListImport list(*doc.Accounts());
  lx::AnsiString original;
  tw::TImportTarget target;
  target.OnCheckAccountName = [&](lx::AnsiString& name) {
    original = name;
    list.MakeNameUnique(name);
    return true;
  };
  target.OnAddAccount = [&](std::unique_ptr<tw::TAccount> account) {
    const int index = list.Add(std::move(account));
    const lx::AnsiString& name = doc.Accounts()->Items(index).Name;
    if (dryRun) ctx.out << "add: " << AnsiTerminalText(name) << '\n';
    if (name != original)
      ctx.out << "renamed: \"" << AnsiTerminalText(original) << "\" to \"" << AnsiTerminalText(name)
              << "\"\n";
    return true;
  };
  target.OnUndoAccounts = [&](int count) { list.Undo(count); };
  const tw::TTransferCounts counts = tw::TransferImport(result.Accounts, target);

  if (result.DateErrors > 0)
    ctx.err << TerminalText(lx::Format(tw::msgImportDateErrorsF,
                                       {std::to_string(result.DateErrors), result.LastDateError}))
            << '\n';
  if (dryRun) {
    ctx.out << "Dry run: " << counts.Accepted << " accounts would be imported; "
            << TerminalText(path) << " is unchanged.\n";
    return 0;
  }
  if (counts.Accepted > 0 && !SavePassFile(doc)) return 1;
  const std::size_t rejected = result.Rejected.size();
  ctx.out << lx::Format(tw::msgImportSuccessF,
                        {std::to_string(result.Accounts.size() + rejected),
                         std::to_string(counts.Accepted),
                         std::to_string(counts.Rejected + static_cast<int>(rejected))})
          << '\n';
  return 0;
}

} // namespace cli
