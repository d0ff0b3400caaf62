// The password-file information record and its 112-byte block.
#include "passfile/passfile_info.h"

#include <algorithm>
#include <cstring>

#include "lx/clock.h"
#include "lx/secure_wipe.h"

namespace tw {
namespace {

lx::TDateTime ReadDouble(TByteReader& in) {
  std::uint8_t bytes[sizeof(double)];
  in.ReadBytes(bytes, sizeof bytes);
  double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

void WriteDouble(TByteWriter& out, lx::TDateTime value) { out.WriteBytes(&value, sizeof value); }

} // namespace

TPassFileInfo::TPassFileInfo() { ResetPassFileInfo(*this); }

TPassFileInfo::~TPassFileInfo() { lx::WipeString(AccessPassphrase); }

void ResetPassFileInfo(TPassFileInfo& info) {
  info.FileName.clear();
  info.Algorithm = 0;
  lx::WipeString(info.AccessPassphrase);
  info.Modified = false;
  info.EncryptionMark = kMarkEncrypted;
  info.FileCreated = lx::Now();
  info.FileModified = info.FileCreated;
  info.Comment.clear();
  info.AccountCount = 0;
  info.Encrypted = true;
  info.CustomCategories = 0;
  info.CategoryCount = kWrittenCategoryCount;
}

void ReadInfoBlock(TByteReader& in, TPassFileInfo& info) {
  std::uint8_t block[kInfoBlockSize];
  in.ReadBytes(block, sizeof block);
  TSpanReader b(std::string_view(reinterpret_cast<const char*>(block), sizeof block));
  info.EncryptionMark = ReadUInt8(b);
  b.ReadBytes(info.Reserved.data(), kReservedSize);
  info.FileCreated = ReadDouble(b);
  info.FileModified = ReadDouble(b);
  const std::size_t length = std::min<std::size_t>(ReadUInt8(b), kCommentCapacity);
  const std::string comment = ReadRaw(b, kCommentCapacity);
  info.Comment = lx::AnsiFromBytes(std::string_view(comment).substr(0, length));
  info.AccountCount = ReadStreamInteger(b);
}

void WriteInfoBlock(TByteWriter& out, const TPassFileInfo& info) {
  std::string block;
  block.reserve(kInfoBlockSize);
  TStringWriter b(block);
  WriteUInt8(b, info.EncryptionMark);
  b.WriteBytes(info.Reserved.data(), kReservedSize);
  WriteDouble(b, info.FileCreated);
  WriteDouble(b, info.FileModified);
  const std::size_t length = std::min(info.Comment.size(), kCommentCapacity);
  WriteUInt8(b, static_cast<std::uint8_t>(length));
  std::string comment(lx::AnsiBytes(info.Comment).substr(0, length));
  comment.resize(kCommentCapacity, '\0');
  WriteRaw(b, comment);
  WriteStreamInteger(info.AccountCount, b);
  out.WriteBytes(block.data(), block.size());
}

} // namespace tw
