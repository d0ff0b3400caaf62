// Reading and writing account records.
#include "passfile/account_record.h"

#include <exception>
#include <limits>
#include <string>

#include "lx/error.h"

namespace tw {
namespace {

// Each of the two version-1 dates takes this many bytes; their content is skipped unread.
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
    // Skip checks the count against the rest of the body before moving, so a date cut short throws
    // without consuming anything, the catch drops the error, and the record still ends normally.
    for (int i = 0; i < 2; ++i) {
      try {
        in.Skip(kVersion1DateSize);
      } catch (const std::exception&) {
      }
    }
    // Version 1 has no Created, Expires or Note fields, so Created and Note keep whatever the
    // account held before the call.
    return;
  }
  account.Created = in.ReadDouble();
  account.Expires = in.ReadDouble();
  // For version 2 the Note field is not read and keeps its earlier value.
  if (version >= 3) in.ReadString(account.Note);
}

// Every field is always written, Note included, so AccountRecordSize must count the same fields in
// the same order.
void WriteAccountRecord(TBodyWriter& out, const TAccount& account) {
  out.WriteString(account.Name);
  out.WriteString(account.Username);
  out.WriteString(account.Passphrase);
  out.WriteString(account.URL);
  out.WriteString(account.Email);
  out.WriteString(account.Memo);
  out.WriteInt32(account.Category);
  out.WriteDouble(account.Created);
  out.WriteDouble(account.Expires);
  out.WriteString(account.Note);
}

std::size_t AccountRecordSize(const TAccount& account) {
  // Seven 4-byte string length prefixes, the 4-byte Category and two 8-byte dates make 48 bytes.
  // An account whose Name is "ab" and whose other texts are empty comes to 50.
  constexpr std::size_t kFixed =
      7 * sizeof(std::int32_t) + sizeof(std::int32_t) + 2 * sizeof(double);
  std::size_t size = kFixed;
  for (const lx::AnsiString* text : {&account.Name, &account.Username, &account.Passphrase,
                                     &account.URL, &account.Email, &account.Memo, &account.Note}) {
    // A longer text cannot be told by its length prefix.
    if (text->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
      throw lx::Error(kStreamWriteError);
    size += text->size();
  }
  return size;
}

} // namespace tw
