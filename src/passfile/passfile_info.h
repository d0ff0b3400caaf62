// What travels with a password file (TPassFileInfo), the constants of the ".ack" format and
// the 112-byte information block at the start of every body.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/byte_stream.h"
#include "lx/ansi_string.h"
#include "lx/datetime_value.h"

namespace tw {

// The header: "ACKPF", version, encryption flag, algorithm, body length.
inline constexpr std::string_view kPassFileSignature = "ACKPF";
inline constexpr std::size_t kPassFileHeaderSize = 12;
inline constexpr std::uint8_t kPassFileFirstVersion = 1;
inline constexpr std::uint8_t kPassFileVersion = 4; // the one version written
// Byte 6 of the header; any other value means encrypted (the writer writes 0).
inline constexpr std::uint8_t kHeaderNotEncrypted = 0xFF;
inline constexpr std::uint8_t kHeaderEncrypted = 0x00;

// Files "without encryption" are still enciphered, with Blowfish under this passphrase, so that
// they open without a prompt. Files written by every copy of the program rely on it.
inline constexpr lx::AnsiStringView kFixedPassphrase = "QUENTARIMOLBESTA-1";

// EncryptionMark values.
inline constexpr std::uint8_t kMarkEncrypted = 1;
inline constexpr std::uint8_t kMarkNotEncrypted = 0xFF;

inline constexpr std::size_t kInfoBlockSize = 112;
inline constexpr std::size_t kReservedSize = 7;
inline constexpr std::size_t kCommentCapacity = 83; // characters after the length byte
inline constexpr std::int32_t kWrittenCategoryCount = 30;

struct TPassFileInfo {
  TPassFileInfo();
  // The access passphrase is wiped when a record goes away.
  ~TPassFileInfo();
  TPassFileInfo(const TPassFileInfo&) = default;
  TPassFileInfo& operator=(const TPassFileInfo&) = default;

  std::string FileName;       // a path: system text
  std::uint8_t Algorithm = 0; // 0 Blowfish, 1 IDEA
  lx::AnsiString AccessPassphrase;
  bool Modified = false;

  // The information block, stored unchanged.
  std::uint8_t EncryptionMark = kMarkEncrypted; // stored, never consulted
  std::array<std::uint8_t, kReservedSize> Reserved{};
  lx::TDateTime FileCreated = 0;
  lx::TDateTime FileModified = 0;
  lx::AnsiString Comment; // at most kCommentCapacity characters are stored
  std::int32_t AccountCount = 0;

  bool Encrypted = true;
  std::int32_t CustomCategories = 0;
  std::int32_t CategoryCount = kWrittenCategoryCount;
};

// The values of a fresh record: no name, Blowfish, no passphrase, unmodified, mark 1, created
// and saved now (the installed clock), no comment, no accounts, encrypted, standard categories,
// 30 names. The reserved bytes are left alone.
void ResetPassFileInfo(TPassFileInfo& info);

// The block: mark, reserved bytes, the two dates, the comment as a length byte and 83 bytes,
// the account count. A length byte above 83 is taken as 83; bytes after the comment are not
// significant and are written as zeros. A longer comment is cut to 83 characters.
void ReadInfoBlock(TByteReader& in, TPassFileInfo& info);
void WriteInfoBlock(TByteWriter& out, const TPassFileInfo& info);

} // namespace tw
