// The --json output of list, search, show and info: one UTF-8 JSON document each, with the
// member names and meanings of dump's document where the two share a field.
#pragma once

#include <ostream>

#include "cli/json_output.h"
#include "cli/passfile_document.h"
#include "core/account.h"
#include "core/category_table.h"

namespace cli {

// {"Accounts": [...]}, written one account at a time as they are added: each with "Index" (its
// place in list order, from 1), "Name", "Username", "URL", "Email", "Note", "Category",
// "CategoryName", "Created" and "Expires"; never the passphrase or the memo.
class AccountListJson {
public:
  AccountListJson(std::ostream& out, const tw::TCategoryTable& categories);
  AccountListJson(const AccountListJson&) = delete;
  AccountListJson& operator=(const AccountListJson&) = delete;

  // The account at list index `index`.
  void Add(const tw::TAccount& account, int index);
  // Ends the document. A listing cut short by an error is left unfinished, so that no reader
  // takes it for the whole list.
  void Finish();

private:
  C1EscapingBuffer filter_;
  std::ostream out_;
  StreamSerializer serializer_{out_};
  const tw::TCategoryTable& categories_;
  int count_ = 0;
};

// One account as show prints it: the members of a list entry and "Memo", with "Passphrase"
// after "Username" only when withPassphrase.
void WriteAccountJson(std::ostream& out, const tw::TAccount& account, int index,
                      const tw::TCategoryTable& categories, bool withPassphrase);

// The file information: "File", "Folder", "Comment", "FileCreated", "FileModified", "Encrypted",
// "Algorithm" (null without encryption), "AccountCount", "FileSize" (bytes) and
// "CategorySource".
void WriteFileInformationJson(std::ostream& out, const PassFileDocument& doc);

} // namespace cli
