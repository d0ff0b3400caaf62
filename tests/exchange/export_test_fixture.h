// The small password file every export test writes: three accounts (one with quotes, delimiters,
// blanks and a CR LF memo and no expiry; one with Windows-1252 letters, expired; one unexpired,
// hidden by the category filter, in a category outside the table), a fixed clock and the file
// information.
#pragma once

#include <sys/stat.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/account_list.h"
#include "core/category_table.h"
#include "exchange/export_writer.h"
#include "lx/clock.h"
#include "lx/datetime_value.h"
#include "lx/safe_file.h"
#include "passfile/passfile_info.h"
#include "support/scripted_ask.h"
#include "support/temp_dir.h"

namespace export_testing {

inline lx::TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return lx::EncodeDate(y, mo, d) + lx::EncodeTime(h, mi, s, 0);
}

// The lines, each followed by CR LF.
inline std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const auto& line : lines)
    text += line + "\r\n";
  return text;
}

class ExportFixture {
public:
  ExportFixture() {
    names[0] = "Web <sites>";
    names[2] = "Caf\xE9";
    info.FileName = "/data/vault/home.ack";
    info.Comment = "Mine & \"yours\"";
    info.FileCreated = At(2004, 5, 12, 10, 30);
    info.FileModified = At(2004, 6, 1, 8, 5, 9);

    Add("Home PC", "jo \"joe\"", "a<b&\"c\"", 0, "http://a.example/?x=1&y=2", "jo@a.example",
        "n;1, x", "line1\r\nline2", At(2004, 5, 12, 10, 30), 0);
    Add("Caf\xE9", "", "p", 2, "", "", "", "lf\nonly\ttab\\", At(2001, 1, 2), At(2009, 12, 31));
    Add("Shop", "s", "", 45, "", "", "", "", At(2010, 1, 1), At(2011, 1, 15)).Visible = false;
    tw::SetDefaultExportOptions(options, "/p/");
  }

  tw::TAccount& Add(const char* name, const char* user, const char* pass, int category,
                    const char* url, const char* email, const char* note, const char* memo,
                    lx::TDateTime created, lx::TDateTime expires) {
    auto a = std::make_unique<tw::TAccount>(created);
    a->Name = name;
    a->Username = user;
    a->Passphrase = pass;
    a->Category = category;
    a->URL = url;
    a->Email = email;
    a->Note = note;
    a->Memo = memo;
    a->Expires = expires;
    tw::TAccount& added = *a;
    list.Add(std::move(a));
    return added;
  }

  std::string OutputFile() const { return tmp.File("out.txt"); }

  // Exports with `options` and returns the file's bytes.
  std::string Export(const std::string& templateFile = "") {
    tw::TExportSource source{list, names, info};
    tw::TExportEnvironment env{clock, ask, [this](int p) { progress.push_back(p); }};
    exported = tw::WriteExport(options, source, OutputFile(), templateFile, env);
    return lx::ReadWholeFile(OutputFile());
  }

  std::string Template(const std::string& text) {
    const std::string path = tmp.File("t.tpl");
    lx::WriteFileAtomically(path, text);
    return path;
  }

  testing_support::TempDir tmp;
  lx::FixedClock clock{At(2010, 3, 4, 14, 15, 16)};
  testing_support::ScriptedAsk ask;
  tw::TAccountList list;
  tw::TCategoryNames names = tw::FactoryCategoryNames();
  tw::TPassFileInfo info;
  tw::TExportOptions options;
  int exported = -1;
  std::vector<int> progress;
};

} // namespace export_testing
