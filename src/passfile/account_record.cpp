// Reading and writing account records.
#include "passfile/account_record.h"

#include <exception>

namespace tw {
namespace {

constexpr std::size_t kVersion1DateSize = 6;

} // namespace

void ReadAccountRecord(TBodyReader& in, int version, TAccount& account) {
  in.ReadString(account.Name);
  in.ReadString(account.Username);
  in.ReadString(account.Passphrase);
  in.ReadString(account.URL);
  in.ReadString(account.Email);
  in.ReadString(account.Memo);
  account.Category = in.ReadInt32();
  if (version == 1) {
    // Their layout is unknown; the account keeps the moment of reading and no expiry.
    account.Expires = 0;
    for (int i = 0; i < 2; ++i) {
      try {
        in.Skip(kVersion1DateSize);
      } catch (const std::exception&) {
      }
    }
    return;
  }
  account.Created = in.ReadDouble();
  account.Expires = in.ReadDouble();
  if (version >= 3) in.ReadString(account.Note);
}

void WriteAccountRecord(TBodyStream& out, const TAccount& account) {
  WriteStreamString(account.Name, out);
  WriteStreamString(account.Username, out);
  WriteStreamString(account.Passphrase, out);
  WriteStreamString(account.URL, out);
  WriteStreamString(account.Email, out);
  WriteStreamString(account.Memo, out);
  WriteStreamInteger(account.Category, out);
  WriteStreamDateTime(out, account.Created);
  WriteStreamDateTime(out, account.Expires);
  WriteStreamString(account.Note, out);
}

std::size_t AccountRecordSize(const TAccount& account) {
  constexpr std::size_t kFixed =
      7 * sizeof(std::int32_t) + sizeof(std::int32_t) + 2 * sizeof(double);
  return kFixed + account.Name.size() + account.Username.size() + account.Passphrase.size() +
         account.URL.size() + account.Email.size() + account.Memo.size() + account.Note.size();
}

} // namespace tw
