// The CSV export: a header line of the field names, then one delimited line per account.
#include <array>
#include <string_view>

#include "exchange/csv_parser.h"
#include "exchange/export_formats.h"
#include "exchange/export_text.h"
#include "lx/char_codes.h"

namespace tw {

namespace {
constexpr std::array<std::string_view, 10> kHeader = {
    "Account", "Username", "Passphrase", "Category", "URL",
    "Email",   "Note",     "Created",    "Expires",  "Memo"};

lx::AnsiString CsvMemo(const TAccount& account, bool encode) {
  const std::string_view memo = lx::AnsiBytes(account.Memo);
  const std::string text = encode ? lx::BackslashEncode(memo) : lx::LineBreaksToBlanks(memo);
  return lx::AnsiString(lx::AnsiFromBytes(text));
}
} // namespace

void WriteCsvExport(TExportRun& run, TExportOutput& out) {
  const TExportOptions& o = run.Options;
  for (std::size_t i = 0; i < kHeader.size(); ++i) {
    if (i > 0) out.Text() += o.Delimiter;
    out.Text() += lx::Ansi(kHeader[i]);
  }
  out.EndLine();

  // One vector for every line, so that its strings keep their buffers.
  TCSVFields fields(kHeader.size());
  run.ForEachExported([&](const TAccount& a, int) {
    fields[0] = a.Name;
    fields[1] = a.Username;
    fields[2] = o.IncludePass ? a.Passphrase : lx::Ansi(kExportSuppressed);
    fields[3] = run.CategoryName(a);
    fields[4] = a.URL;
    fields[5] = a.Email;
    fields[6] = a.Note;
    fields[7] = run.PatternDate(a.Created);
    // An expiry of 0 is written as the date of day 0, which reads back as 0.
    fields[8] = run.PatternDate(a.Expires);
    fields[9] = CsvMemo(a, o.MemoEncode);
    out.Line(JoinCSVFields(fields, o.Delimiter));
  });
}

} // namespace tw
