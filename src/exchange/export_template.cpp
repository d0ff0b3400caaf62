// The template exports: template lines are read one by one; lines outside the account section are
// written with the file placeholders replaced, and the section's block once per exported account.
#include "exchange/export_template.h"

#include <algorithm>
#include <string>

#include "exchange/export_formats.h"
#include "exchange/export_text.h"
#include "lx/error.h"
#include "lx/file_info.h"
#include "lx/safe_file.h"
#include "lx/version.h"
#include "passfile/passfile_info.h"

namespace tw {

namespace {

lx::AnsiString Number(long long n) { return lx::Ansi(std::to_string(n)); }

// The template's lines; CR LF, LF and a lone CR each end one.
std::vector<lx::AnsiString> TemplateLines(const std::string& text) {
  std::vector<lx::AnsiString> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(lx::AnsiFromBytes(std::string_view(text).substr(start, end - start)));
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
  }
  return lines;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }

// Whether the line holds the marker when written in upper case.
bool ContainsMarker(lx::AnsiStringView line, std::string_view marker) {
  if (line.size() < marker.size()) return false;
  for (std::size_t i = 0; i + marker.size() <= line.size(); ++i) {
    std::size_t k = 0;
    while (k < marker.size() && AsciiUpper(line[i + k]) == marker[k])
      ++k;
    if (k == marker.size()) return true;
  }
  return false;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

void ReplacePlaceholders(lx::AnsiString& text, const TPlaceholderValues& values) {
  for (const auto& [placeholder, value] : values) {
    const lx::AnsiStringView name = lx::AnsiFromBytes(placeholder);
    for (std::size_t at = text.find(name); at != lx::AnsiString::npos;
         at = text.find(name, at + value.size()))
      text.replace(at, name.size(), value);
  }
}

TPlaceholderValues FilePlaceholderValues(const TExportRun& run, bool html) {
  const TPassFileInfo& info = run.Source.Info;
  const std::string folder = FolderOf(info.FileName);
  return {
      {"__FILE__", ExportFileText(info.FileName)},
      {"__FILENAME__", ExportFileText(info.FileName.substr(folder.size()))},
      {"__FILEPATH__", ExportFileText(folder)},
      {"__FILECREATEDATE__", ExportShortDate(info.FileCreated)},
      {"__FILECREATETIME__", ExportLongTime(info.FileCreated)},
      {"__FILEMODIFYDATE__", ExportShortDate(info.FileModified)},
      {"__FILEMODIFYTIME__", ExportLongTime(info.FileModified)},
      {"__EXPORTDATE__", ExportShortDate(run.Now)},
      {"__EXPORTTIME__", ExportLongTime(run.Now)},
      {"__FILERECCOUNT__", Number(run.AccountCount())},
      {"__EXPORTCOUNT__", Number(run.Exported)},
      {"__FILECOMMENT__", html ? HtmlEscaped(info.Comment, false) : info.Comment},
      {"__FILESIZE__", Number(lx::GetFileSize(info.FileName))},
      {"__FILEALGORITHM__", lx::Ansi(CipherName(info.Algorithm))},
      {"__PROGRAMNAME__", lx::Ansi(lx::kProgramName)},
      {"__PROGRAMVERSION__", lx::Ansi(lx::kVersionNumber)},
      {"__PROGRAMURL__", lx::Ansi(kProgramURL)},
      {"__PROGRAMCREDIT__", lx::Ansi(kProgramCredit)},
  };
}

TPlaceholderValues AccountPlaceholderValues(const TExportRun& run, const TAccount& a, bool html) {
  const TExportOptions& o = run.Options;
  auto text = [html](lx::AnsiStringView value, bool lineBreaks = false) {
    return html ? HtmlEscaped(value, lineBreaks) : lx::AnsiString(value);
  };
  const lx::AnsiString suppressed = lx::Ansi(kExportSuppressed);
  return {
      {"__ACNAME__", text(a.Name)},
      {"__ACUSER__", text(a.Username)},
      {"__ACPASS__", o.IncludePass ? text(a.Passphrase) : suppressed},
      {"__ACURL__", a.URL},
      {"__ACEMAIL__", a.Email},
      {"__ACCATEGORY__", text(run.CategoryName(a))},
      {"__ACCREATEDATE__", ExportShortDate(a.Created)},
      {"__ACCREATETIME__", run.PatternDate(a.Created)},
      {"__ACEXPIRES__", run.PatternExpires(a)},
      {"__ACNOTES__", text(a.Note)},
      {"__ACMEMO__", o.IncludeMemo ? text(a.Memo, true) : suppressed},
      {"__ACNUMBER__", Number(run.Exported)},
  };
}

void WriteTemplateExport(TExportRun& run, TExportOutput& out, const std::string& templateFile,
                         bool html) {
  std::string text;
  try {
    text = lx::ReadWholeFile(templateFile);
  } catch (const lx::Error& e) {
    throw lx::Error(lx::Format("Unable to read %s", {templateFile}) + ": " + e.what());
  }
  const std::vector<lx::AnsiString> lines = TemplateLines(text);
  // The file values change only in the exported count, which is set again before each use.
  TPlaceholderValues fileValues = FilePlaceholderValues(run, html);
  lx::AnsiString& exportCount =
      std::find_if(fileValues.begin(), fileValues.end(), [](const auto& v) {
        return v.first == "__EXPORTCOUNT__";
      })->second;

  bool inSection = false, sectionClosed = false;
  lx::AnsiString block;
  for (const lx::AnsiString& line : lines) {
    if (!inSection && ContainsMarker(line, "<ACCOUNT>")) {
      inSection = true;
    } else if (inSection && ContainsMarker(line, "</ACCOUNT>")) {
      inSection = false;
      sectionClosed = true;
      if (block.empty()) {
        run.Env.Ask.Show(std::string(msgTemplateSectionNotDefined),
                         std::string(kBadTemplateCaption), lx::MsgKind::Error, lx::MsgButtons::Ok);
        continue;
      }
      run.ForEachExported([&](const TAccount& a, int) {
        lx::AnsiString copy = block;
        ReplacePlaceholders(copy, AccountPlaceholderValues(run, a, html));
        out.Line(copy);
      });
      // A later section collects a block of its own.
      block.clear();
    } else if (!inSection) {
      exportCount = Number(run.Exported);
      lx::AnsiString text = line;
      ReplacePlaceholders(text, fileValues);
      out.Line(text);
    } else if (block.empty()) {
      block = line;
    } else {
      block += "\r\n";
      block += line;
    }
  }
  if (!sectionClosed)
    run.Env.Ask.Show(std::string(msgTemplateSectionNotFound), std::string(kBadTemplateCaption),
                     lx::MsgKind::Error, lx::MsgButtons::Ok);
}

} // namespace tw
