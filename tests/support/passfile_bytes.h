// Password files put together byte by byte for tests: body pieces, the information block,
// account records of each version, and the enciphered file around a body.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "passfile/cipher.h"

namespace testing_support {

inline constexpr lx::AnsiStringView kFixedPassphraseForTests = "QUENTARIMOLBESTA-1";

// Little-endian pieces appended in order.
struct Bytes {
  std::string data;

  Bytes& U8(std::uint8_t v) {
    data.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      U8(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Bytes& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
  Bytes& F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
      U8(static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
  }
  Bytes& Raw(std::string_view s) {
    data.append(s);
    return *this;
  }
  Bytes& Fill(std::size_t n, std::uint8_t v) {
    data.append(n, static_cast<char>(v));
    return *this;
  }
  // A 32-bit length, then the characters.
  Bytes& Str(lx::AnsiStringView s) {
    I32(static_cast<std::int32_t>(s.size()));
    return Raw(lx::AnsiBytes(s));
  }
};

struct InfoBlockBytes {
  std::uint8_t mark = 1;
  std::array<std::uint8_t, 7> reserved{};
  double created = 0, modified = 0;
  lx::AnsiString comment;
  int lengthByte = -1;          // -1: the comment's length
  std::uint8_t commentFill = 0; // the insignificant bytes after the comment
  std::int32_t accountCount = 0;

  std::string Encode() const {
    Bytes b;
    b.U8(mark);
    for (auto r : reserved)
      b.U8(r);
    b.F64(created).F64(modified);
    b.U8(static_cast<std::uint8_t>(lengthByte < 0 ? comment.size() : lengthByte));
    b.Raw(lx::AnsiBytes(comment).substr(0, 83))
        .Fill(83 - std::min<std::size_t>(comment.size(), 83), commentFill);
    b.I32(accountCount);
    return b.data;
  }
};

struct AccountBytes {
  lx::AnsiString name, username, passphrase, url, email, memo;
  std::int32_t category = 0;
  double created = 0, expires = 0;
  lx::AnsiString note;

  std::string Encode(int version) const {
    Bytes b;
    b.Str(name).Str(username).Str(passphrase).Str(url).Str(email).Str(memo).I32(category);
    if (version == 1) {
      b.Raw("\x01\x02\x03\x04\x05\x06").Raw("\x0a\x0b\x0c\x0d\x0e\x0f");
    } else {
      b.F64(created).F64(expires);
    }
    if (version >= 3) b.Str(note);
    return b.data;
  }
};

inline std::string EncipherBody(int algorithm, lx::AnsiStringView passphrase, std::string body) {
  auto keyed = tw::KeyCipher(algorithm, passphrase);
  keyed.Cipher->EncryptChained(body.data(), body.data(), body.size());
  return body;
}

inline std::string DecipherBody(int algorithm, lx::AnsiStringView passphrase, std::string body) {
  auto keyed = tw::KeyCipher(algorithm, passphrase);
  keyed.Cipher->DecryptChained(body.data(), body.data(), body.size());
  return body;
}

// Header, verifier and enciphered body. flag is byte 6 and algorithmByte byte 7; with flag 0xFF
// the body is enciphered with Blowfish under the fixed passphrase, otherwise with
// cipherAlgorithm under passphrase.
inline std::string PassFileBytes(std::uint8_t version, std::uint8_t flag,
                                 std::uint8_t algorithmByte, int cipherAlgorithm,
                                 lx::AnsiStringView passphrase, const std::string& body,
                                 std::optional<std::uint32_t> declaredLength = std::nullopt) {
  if (flag == 0xFF) {
    cipherAlgorithm = tw::kAlgorithmBlowfish;
    passphrase = kFixedPassphraseForTests;
  }
  Bytes b;
  b.Raw("ACKPF").U8(version).U8(flag).U8(algorithmByte);
  b.U32(declaredLength.value_or(static_cast<std::uint32_t>(body.size())));
  auto keyed = tw::KeyCipher(cipherAlgorithm, passphrase);
  b.Raw(std::string_view(reinterpret_cast<const char*>(keyed.Verifier.data()), 32));
  b.Raw(EncipherBody(cipherAlgorithm, passphrase, body));
  return b.data;
}

inline std::string EncryptedFileBytes(std::uint8_t version, int algorithm,
                                      lx::AnsiStringView passphrase, const std::string& body) {
  return PassFileBytes(version, 0x00, static_cast<std::uint8_t>(algorithm), algorithm, passphrase,
                       body);
}

inline std::string PlainFileBytes(std::uint8_t version, const std::string& body) {
  return PassFileBytes(version, 0xFF, 0, tw::kAlgorithmBlowfish, kFixedPassphraseForTests, body);
}

// The kinds of file every reader of password files must take: each version, with and without
// encryption, both algorithms, with and without categories of the file's own.
struct PassFileVersionCase {
  const char* label;
  std::uint8_t version, flag; // flag 0xFF: no encryption; any other value: encrypted
  int algorithm;
  bool custom;
};
inline constexpr PassFileVersionCase kPassFileVersionCases[] = {
    {"v1 without encryption", 1, 0xFF, 0, false},
    {"v1 Blowfish", 1, 0x00, 0, false},
    {"v2 Blowfish", 2, 0x00, 0, false},
    {"v2 without encryption", 2, 0xFF, 0, false},
    {"v3 IDEA", 3, 0x00, 1, false},
    {"v3 IDEA, encryption flag 1", 3, 0x01, 1, false},
    {"v4 Blowfish", 4, 0x00, 0, false},
    {"v4 without encryption, custom categories", 4, 0xFF, 0, true},
    {"v4 IDEA, custom categories", 4, 0x00, 1, true},
};

} // namespace testing_support
