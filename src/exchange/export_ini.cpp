// The INI-style export: a head section, one section per account named by its position in the
// whole list, and the exported count added to the head last.
#include <string>

#include "exchange/export_formats.h"
#include "exchange/export_text.h"
#include "lx/inifile.h"
#include "lx/version.h"
#include "passfile/passfile_info.h"

namespace tw {

namespace {
constexpr std::string_view kHeadSection = "Tallowin export";
std::string_view Bytes(lx::AnsiStringView text) { return lx::AnsiBytes(text); }
} // namespace

void WriteIniExport(TExportRun& run, TExportOutput& out) {
  const TExportOptions& o = run.Options;
  // Each section is written by a key=value writer of its own and the texts are joined, which
  // gives the text one writer makes of the whole file without searching all earlier sections
  // for every key.
  lx::AnsiString records;
  run.ForEachExported([&](const TAccount& a, int position) {
    const std::string section = "Record " + std::to_string(position);
    lx::TIniFile ini("");
    ini.WriteString(section, "Account-Name", Bytes(a.Name));
    ini.WriteString(section, "Username", Bytes(a.Username));
    ini.WriteString(section, "Passphrase", o.IncludePass ? Bytes(a.Passphrase) : kExportSuppressed);
    ini.WriteString(section, "Category", Bytes(run.CategoryName(a)));
    ini.WriteString(section, "URL", Bytes(a.URL));
    ini.WriteString(section, "Email", Bytes(a.Email));
    ini.WriteString(section, "Note", Bytes(a.Note));
    ini.WriteString(section, "Created", Bytes(run.PatternDate(a.Created)));
    ini.WriteString(section, "Expires", Bytes(run.PatternExpires(a)));
    records += "\r\n";
    records += lx::AnsiFromBytes(ini.Text());
  });

  lx::TIniFile head("");
  head.WriteString(kHeadSection, "ExportedBy", lx::kVersionText);
  head.WriteString(kHeadSection, "OriginalFilename",
                   Bytes(ExportFileText(run.Source.Info.FileName)));
  head.WriteString(kHeadSection, "OriginalComment", Bytes(run.Source.Info.Comment));
  head.WriteInteger(kHeadSection, "Record-Count", run.Exported);
  out.Text() += lx::AnsiFromBytes(head.Text());
  out.Text() += records;
}

} // namespace tw
