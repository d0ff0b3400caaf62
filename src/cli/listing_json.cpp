// JSON documents of list, search, show and info.
#include "cli/listing_json.h"

#include <filesystem>

#include "lx/charset.h"
#include "lx/file_info.h"
#include "lx/strings.h"
#include "passfile/cipher.h"

namespace cli {

namespace {

// The members of an account in order. Its texts are moved into the tree, never copied, so that
// wiping the tree wipes them all; the room is reserved first, since a growing object copies its
// members and frees the copies.
Json AccountJson(const tw::TAccount& a, int index, const tw::TCategoryTable& categories,
                 bool withPassphrase, bool withMemo) {
  Json account = Json::object();
  account.get_ref<Json::object_t&>().reserve(13);
  account["Index"] = index + 1;
  account["Name"] = Utf8Text(a.Name);
  account["Username"] = Utf8Text(a.Username);
  if (withPassphrase) account["Passphrase"] = Utf8Text(a.Passphrase);
  account["URL"] = Utf8Text(a.URL);
  account["Email"] = Utf8Text(a.Email);
  account["Note"] = Utf8Text(a.Note);
  if (withMemo) account["Memo"] = Utf8Text(a.Memo);
  account["Category"] = a.Category;
  if (tw::IsCategoryIndex(a.Category))
    account["CategoryName"] = lx::AnsiToUtf8(categories.CategoryName(a.Category));
  else
    account["CategoryName"] = nullptr;
  account["Created"] = DateJson(a.Created);
  account["Expires"] = DateJson(a.Expires, true);
  return account;
}

} // namespace

AccountListJson::AccountListJson(std::ostream& out, const tw::TCategoryTable& categories)
    : filter_(out), out_(&filter_), categories_(categories) {
  out_ << "{\n  \"Accounts\": [";
}

void AccountListJson::Add(const tw::TAccount& account, int index) {
  Json entry = AccountJson(account, index, categories_, false, false);
  out_ << (count_++ ? ",\n    " : "\n    ");
  serializer_.Dump(entry, 4);
  WipeJson(entry);
}

void AccountListJson::Finish() {
  out_ << (count_ ? "\n  ]\n}\n" : "]\n}\n");
  out_.flush();
}

void WriteAccountJson(std::ostream& out, const tw::TAccount& account, int index,
                      const tw::TCategoryTable& categories, bool withPassphrase) {
  C1EscapingBuffer filter(out);
  std::ostream filtered(&filter);
  Json json = AccountJson(account, index, categories, withPassphrase, true);
  {
    StreamSerializer serializer(filtered);
    serializer.Dump(json, 0);
  }
  WipeJson(json);
  filtered << '\n';
  filtered.flush();
}

void WriteFileInformationJson(std::ostream& out, const PassFileDocument& doc) {
  const tw::TPassFileInfo& info = doc.Info();
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(info.FileName, ec);
  if (ec) full = info.FileName;
  Json json;
  json["File"] = full.filename().string();
  json["Folder"] = lx::IncludeTrailingSeparator(full.parent_path().string());
  json["Comment"] = lx::AnsiToUtf8(info.Comment);
  json["FileCreated"] = DateJson(info.FileCreated);
  json["FileModified"] = DateJson(info.FileModified);
  json["Encrypted"] = info.Encrypted;
  if (info.Encrypted && info.Algorithm < tw::kAlgorithmCount)
    json["Algorithm"] = tw::kAlgorithmNames[info.Algorithm];
  else
    json["Algorithm"] = nullptr;
  json["AccountCount"] = doc.Accounts() ? doc.Accounts()->Count() : 0;
  json["FileSize"] = lx::GetFileSize(info.FileName);
  json["CategorySource"] = CategorySourceText(doc.Categories);
  C1EscapingBuffer filter(out);
  std::ostream filtered(&filter);
  // A path is the system's text and need not be valid UTF-8: what is not shows as U+FFFD.
  filtered << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
  filtered.flush();
}

} // namespace cli
