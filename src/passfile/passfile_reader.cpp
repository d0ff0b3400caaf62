// The password-file reader: header, passphrase loop, information block, categories block and
// account records, with the messages of each failure.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "lx/arena.h"
#include "lx/char_codes.h"
#include "lx/error.h"
#include "lx/little_endian.h"
#include "lx/safe_file.h"
#include "lx/secure_wipe.h"
#include "passfile/account_record.h"
#include "passfile/body_reader.h"
#include "passfile/cipher.h"
#include "passfile/passfile_io.h"

namespace tw {
namespace {

constexpr const char* kWrongPassphrase =
    "The passphrase you entered is not correct. You must enter "
    "the correct passphrase to open the file.";

// The texts the file system's failures are shown with.
std::string OpenFailureText(int err) {
  switch (err) {
  case ENOENT:
  case ENOTDIR: return "File not found";
  case EACCES:
  case EPERM:
  case EISDIR: return "File access denied";
  default: return "I/O error " + std::to_string(err);
  }
}

class TReadOnlyFile {
public:
  TReadOnlyFile() = default;
  ~TReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  TReadOnlyFile(const TReadOnlyFile&) = delete;
  TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

  // Empty on success, else the failure's text.
  std::string Open(const std::string& name) {
    do {
      // Without blocking on a FIFO, which is refused below like anything but a regular file.
      fd_ = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return OpenFailureText(errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return OpenFailureText(errno);
    if (S_ISDIR(st.st_mode)) return OpenFailureText(EISDIR);
    if (!S_ISREG(st.st_mode)) return lx::kNotRegularFile;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return {};
  }

  // As many bytes as the file still holds, up to count; a read failure ends the bytes.
  std::size_t Read(void* buffer, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
      const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + got, count - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    position_ += got;
    return got;
  }

  int Descriptor() const { return fd_; }
  // The bytes after the ones read so far, by the size the file had when it was opened.
  std::uint64_t Left() const { return size_ > position_ ? size_ - position_ : 0; }

private:
  int fd_ = -1;
  std::uint64_t size_ = 0, position_ = 0;
};

// The signature as the message shows it: as characters when all are printable, else every byte
// in hexadecimal, since the bytes of another kind of file would show as control characters or
// broken text.
std::string SignatureText(const std::string& signature) {
  bool printable = true;
  for (char c : signature)
    printable =
        printable && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  if (printable) return signature;
  std::string hex;
  for (char c : signature)
    hex += (hex.empty() ? "" : " ") + lx::HexByte(c);
  return hex + " (hexadecimal)";
}

} // namespace

namespace {

// The accounts the rest of a body can hold at most, by the smallest record (seven lengths and the
// category): a damaged count reserves nothing beyond that.
std::int32_t MostAccounts(std::int32_t count, std::size_t bodyLeft) {
  constexpr std::size_t kSmallestRecord = 8 * sizeof(std::int32_t);
  return count <= 0 ? 0
                    : static_cast<std::int32_t>(
                          std::min(static_cast<std::size_t>(count), bodyLeft / kSmallestRecord));
}

// The most that many accounts can take: every text a block of its own with the string's rounding
// and a block header, beside the account itself.
std::size_t AccountsArenaSize(std::int32_t accounts, std::size_t bodyLeft) {
  constexpr std::size_t kTexts = 7, kTextOverhead = 32;
  return static_cast<std::size_t>(accounts) *
             (sizeof(TAccount) + 2 * sizeof(std::uint64_t) + kTexts * kTextOverhead) +
         bodyLeft;
}

// Reads every record into one account, handing it on after each: no list is built.
void VisitRecords(TBodyReader& body, int version, std::int32_t count,
                  const std::function<void(const TAccount&)>& visit) {
  TAccount account(0.0);
  for (std::int32_t i = 0; i < count; ++i) {
    // Version 1 stores no creation date: the account keeps the moment of reading, as in a list.
    if (version == 1) account.Created = TAccount().Created;
    ReadAccountRecord(body, version, account);
    visit(account);
  }
}

TPassFileRead ReadPassFileWith(TPassFileInfo& info, bool ForMerge, TCategoryTable& categories,
                               IPassphrasePrompt& prompt, lx::IAsk& ask,
                               const std::function<void(const TAccount&)>* visit) {
  TPassFileRead result;
  auto showError = [&](const std::string& text) {
    ask.Show(text, lx::StandardCaption(lx::MsgKind::Error), lx::MsgKind::Error, lx::MsgButtons::Ok);
  };

  TReadOnlyFile file;
  if (std::string failure = file.Open(info.FileName); !failure.empty()) {
    showError("Error opening password file: " + failure);
    return result;
  }

  std::uint8_t header[kPassFileHeaderSize];
  if (file.Read(header, sizeof header) < sizeof header) {
    showError("Password file error: header has incorrect size");
    return result;
  }
  const std::string signature(reinterpret_cast<const char*>(header), kPassFileSignature.size());
  if (signature != kPassFileSignature) {
    showError("Password file error: invalid header ID: " + SignatureText(signature) +
              "\r\n(You may be trying to open an unsupported file type.)");
    return result;
  }
  const int version = header[5];
  if (version < kPassFileFirstVersion || version > kPassFileVersion) {
    showError("Cannot open file: unsupported file version: " + std::to_string(version));
    return result;
  }
  const bool encrypted = header[6] != kHeaderNotEncrypted;
  // No cipher goes by that number; refused before the session is touched.
  if (encrypted && !IsKnownAlgorithm(header[7])) {
    showError("Password file error: unsupported encryption algorithm: " +
              std::to_string(header[7]));
    return result;
  }
  info.Encrypted = encrypted;
  if (encrypted) {
    info.Algorithm = header[7];
  } else {
    info.Algorithm = kAlgorithmBlowfish;
    lx::WipeString(info.AccessPassphrase);
    info.AccessPassphrase = kFixedPassphrase;
  }
  result.Unencrypted = !encrypted;

  // A short verifier keeps zeros in the missing bytes, which can only mismatch.
  std::uint8_t stored[kVerifierSize] = {};
  file.Read(stored, sizeof stored);

  TKeyedCipher keyed;
  for (;;) {
    if (encrypted) {
      lx::AnsiString answer = prompt.AskPassphrase(info.FileName);
      if (answer.empty()) return result;
      lx::WipeString(info.AccessPassphrase);
      info.AccessPassphrase.assign(answer);
      lx::WipeString(answer);
    }
    keyed = KeyCipher(info.Algorithm, info.AccessPassphrase);
    if (VerifierMatches(keyed.Verifier, stored)) break;
    keyed.Cipher->BurnCipher();
    if (ask.Show(kWrongPassphrase, "Information", lx::MsgKind::Information,
                 lx::MsgButtons::OkCancel) != lx::MsgAnswer::Ok) {
      if (encrypted) lx::WipeString(info.AccessPassphrase);
      return result;
    }
  }

  // The length is checked against the file before anything is reserved for the body.
  const std::uint32_t bodyLength = lx::LoadLittleEndian<std::uint32_t>(header + 8);
  if (bodyLength > file.Left()) {
    keyed.Cipher->BurnCipher();
    // What happened in words a user understands; the figures below for whoever looks closer.
    showError("The file is damaged (it ends early)\r\nSize mismatch: Read bytes: " +
              std::to_string(file.Left()) + " Expected bytes: " + std::to_string(bodyLength));
    return result;
  }

  // The reader's pieces are wiped and the cipher burnt as soon as the body has been read.
  std::optional<TBodyReader> body(std::in_place, file.Descriptor(), *keyed.Cipher, bodyLength);
  auto release = [&] {
    body.reset();
    keyed.Cipher->BurnCipher();
  };
  try {
    ReadInfoBlock(*body, info);
  } catch (const std::exception& e) {
    release();
    showError(e.what());
    return result;
  }

  auto list = std::make_unique<TAccountList>();
  try {
    if (version >= 4) {
      info.CustomCategories = body->ReadInt32();
      info.CategoryCount = body->ReadInt32();
      // A damaged block is not reported: the session installs the standard set instead.
      if (info.CustomCategories != 0)
        categories.ReadCategoriesBlock(*body, info.CategoryCount, ForMerge);
    }
    if (visit) {
      VisitRecords(*body, version, info.AccountCount, *visit);
    } else {
      // The accounts and their texts are carved from one region instead of a heap block each.
      const std::int32_t most = MostAccounts(info.AccountCount, body->Remaining());
      list->Reserve(most);
      lx::Arena arena(most == 0 ? 0 : AccountsArenaSize(most, body->Remaining()));
      lx::ArenaScope scope(arena);
      for (std::int32_t i = 0; i < info.AccountCount; ++i) {
        // Versions 2 to 4 store the creation date; version 1 accounts keep the moment of reading.
        auto account =
            version == 1 ? std::make_unique<TAccount>() : std::make_unique<TAccount>(0.0);
        ReadAccountRecord(*body, version, *account);
        list->Add(std::move(account));
      }
    }
  } catch (const std::exception& e) {
    release();
    list.reset();
    showError(std::string("Unexpected error while loading account data: ") + e.what());
    return result;
  }
  release();
  result.Accounts = std::move(list);
  return result;
}

} // namespace

TPassFileRead ReadPassFile(TPassFileInfo& info, bool ForMerge, TCategoryTable& categories,
                           IPassphrasePrompt& prompt, lx::IAsk& ask) {
  return ReadPassFileWith(info, ForMerge, categories, prompt, ask, nullptr);
}

TPassFileRead ScanPassFile(TPassFileInfo& info, TCategoryTable& categories,
                           IPassphrasePrompt& prompt, lx::IAsk& ask,
                           const std::function<void(const TAccount&)>& visit) {
  return ReadPassFileWith(info, false, categories, prompt, ask, &visit);
}

} // namespace tw
