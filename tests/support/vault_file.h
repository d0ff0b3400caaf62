// What the window tests start from: a program folder of their own and an encrypted password file.
#pragma once

#include <filesystem>
#include <string>

#include "app/configuration/program_files.h"
#include "core/account_list.h"
#include "core/category_table.h"
#include "lx/ansi_string.h"
#include "passfile/passfile_io.h"
#include "support/scripted_ask.h"

namespace testing_support {

// The settings and MRU files in dir, as a portable copy keeps them.
inline app::configuration::ProgramFiles ProgramFilesIn(const std::filesystem::path& dir) {
  return {dir.string() + "/", (dir / "tallowin.ini").string(), (dir / "tallowin.mru").string()};
}

// Writes the accounts, encrypted with passphrase, to path; false (with the message in ask) when
// the file could not be written.
inline bool WriteEncryptedFile(const std::string& path, const lx::AnsiString& passphrase,
                               const tw::TAccountList& list, ScriptedAsk& ask) {
  tw::TPassFileInfo info;
  info.FileName = path;
  info.Encrypted = true;
  info.AccessPassphrase = passphrase;
  tw::TCategoryTable categories;
  return tw::WritePassFile(info, &list, categories, ask);
}

} // namespace testing_support
