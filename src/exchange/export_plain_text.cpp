// The plain text export: an optional summary, a block of labelled lines per account and a total.
#include <string>

#include "core/account_list.h"
#include "exchange/export_formats.h"
#include "exchange/export_text.h"
#include "lx/version.h"
#include "passfile/passfile_info.h"

namespace tw {

namespace {
lx::AnsiString Number(int n) { return lx::Ansi(std::to_string(n)); }
} // namespace

void WritePlainTextExport(TExportRun& run, TExportOutput& out) {
  const TExportOptions& o = run.Options;
  const TPassFileInfo& info = run.Source.Info;
  if (o.IncludeSummary) {
    out.Line("Exported by: Tallowin ver ", lx::AnsiFromBytes(lx::kVersionNumber));
    out.Line("Original filename: ", ExportFileText(info.FileName));
    out.Line("Original file comment: ", info.Comment);
    out.Line("Date: ", run.PatternDate(run.Now));
    out.Line("Time: ", ExportLongTime(run.Now));
    out.Line("Encryption method: ", lx::AnsiFromBytes(CipherName(info.Algorithm)));
    out.Line("Number of records: ", Number(run.AccountCount()));
    out.Line("");
  }
  const lx::AnsiString suppressed = lx::Ansi(kExportSuppressed);
  run.ForEachExported([&](const TAccount& a, int) {
    out.Line("record ", Number(run.Exported));
    out.Line("Name: ", a.Name);
    out.Line("Username: ", a.Username);
    out.Line("Passphrase: ", o.IncludePass ? a.Passphrase : suppressed);
    out.Line("Category: ", run.CategoryName(a));
    out.Line("URL: ", a.URL);
    out.Line("Email: ", a.Email);
    out.Line("Note: ", a.Note);
    out.Line("Created: ", run.PatternDate(a.Created));
    out.Line("Expires: ", run.PatternExpires(a));
    out.Line("Memo: ", o.IncludeMemo ? a.Memo : suppressed);
    out.Line("");
  });
  out.Line("Total records exported: ", Number(run.Exported));
  out.Line("---------------------------------------------");
}

} // namespace tw
