// Single-file encryption (".vxc" files): the header, the checks of the wizard's fields and of an
// encrypted source, and the run that enciphers or deciphers a file in pieces.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "lx/ansi_string.h"
#include "lx/ask.h"
#include "passfile/cipher.h"
#include "passfile/secure_memory.h"

namespace tw {

enum class TCryptMode { Encrypt, Decrypt };

constexpr uint8_t kCryptFileVersion = 1;
constexpr size_t kCryptHeaderSize = 12;
constexpr size_t kCryptDataOffset = kCryptHeaderSize + kVerifierSize; // 44
constexpr size_t kCryptPieceSize = 8192;
constexpr int kCryptDefaultMinPassLen = 4;
constexpr const char* kCryptFileExtension = ".vxc";
constexpr const char* kCryptFileFilter = "Encrypted files * .vxc|*.vxc|All files (*.*)|*.*";

// The first 12 bytes of an encrypted file; multi-byte values little-endian.
struct TCryptFileHeader {
  std::array<char, 5> Magic = {'A', 'C', 'K', 'C', 'F'};
  uint8_t Version = kCryptFileVersion;
  uint8_t Reserved = 0;
  uint8_t Algorithm = kAlgorithmBlowfish;
  // The low 32 bits of the plain file's size, read as signed.
  int32_t SourceSize = 0;

  std::array<uint8_t, kCryptHeaderSize> ToBytes() const;
  static TCryptFileHeader FromBytes(const uint8_t* bytes);
};

// The wizard's pages and the fields a message puts the focus on.
enum class TCryptPage { Welcome = 0, Files = 1, Settings = 2, Working = 3, Finish = 4 };
enum class TCryptField { None, Source, Target, Passphrase, Verification };

// The values of the wizard's fields when a run is asked for.
struct TCryptFields {
  TCryptMode Mode = TCryptMode::Encrypt;
  std::string Source, Target;              // as typed; enclosing quotes are dropped
  lx::AnsiString Passphrase, Verification; // verification only when encrypting
  int MinPassLen = kCryptDefaultMinPassLen;
  ~TCryptFields();
};

struct TCryptProblem {
  std::string Message;
  TCryptPage Page = TCryptPage::Files;
  TCryptField Field = TCryptField::None;
};

struct TCryptValidation {
  std::optional<TCryptProblem> Problem; // the first check that failed
  std::string Source, Target;           // without enclosing quotes
  bool TargetExists = false;            // the overwrite question is due before a run
};

// The checks of the file names alone (missing names, invalid target name, missing source).
TCryptValidation ValidateCryptFiles(const TCryptFields& fields);
// Every check, in the wizard's order: the file names, then (encrypting) passphrase length and
// verification.
TCryptValidation ValidateCryptInput(const TCryptFields& fields);

// Shows the problem (caption "Error") or, when the target exists and askOverwrite is set, asks
// whether to overwrite it. True when the run may start; otherwise `stop` (if given) receives the
// page and field to return to.
bool ConfirmCryptInput(const TCryptValidation& validation, lx::IAsk& ask, bool askOverwrite = true,
                       TCryptProblem* stop = nullptr);

// The question asked when the user wants to stop a busy run; true for Yes.
bool ConfirmCryptAbort(lx::IAsk& ask);

// The failure of a header's 12 bytes (fewer when the file is shorter), or none.
std::optional<std::string> CryptHeaderProblem(const uint8_t* bytes, size_t count);
// Reads and checks the header of an encrypted source, showing a failure with the caption "Error".
bool CheckCryptHeader(const std::string& source, lx::IAsk& ask, TCryptFileHeader* header = nullptr);

// Encrypting: the source with ".vxc" appended; decrypting: the source without its last extension.
std::string DefaultCryptTarget(TCryptMode mode, const std::string& source);

struct TCryptJob {
  TCryptMode Mode = TCryptMode::Encrypt;
  std::string Source, Target;
  lx::AnsiString Passphrase;
  uint8_t Algorithm = kAlgorithmBlowfish; // encrypting only; decrypting reads it from the file
  ~TCryptJob();
};

enum class TCryptOutcome {
  Finished,        // the target holds the result
  Aborted,         // stopped between pieces; the target is as it was
  WrongPassphrase, // decrypting; nothing was written
  Refused,         // the source cannot be processed (empty, missing, not a valid encrypted file)
  Failed,          // a file could not be opened, read, written or replaced
};

struct TCryptResult {
  TCryptOutcome Outcome = TCryptOutcome::Failed;
  TCryptPage Page = TCryptPage::Files; // where the wizard goes next
  bool KeepFields = false;             // only after a wrong passphrase
  // Decrypting, a finished run whose data length differs from the header's size (in its low 32
  // bits): the file was cut short or had bytes appended. The target holds every byte after the
  // header all the same; the caller shows this text as a warning.
  std::optional<std::string> Warning;
};

// Called after every piece with the bytes done and the bytes to do; the abort flag is checked
// right after it.
using TCryptProgress = std::function<void(uint64_t done, uint64_t total)>;

// Runs one encryption or decryption in pieces of 8192 bytes. Output goes to a temporary file that
// replaces the target only when the whole run succeeded, so a failure, an abort or a wrong
// passphrase leaves an existing target untouched and no partial file behind. Every message is
// shown through ask, but for the result's warning.
TCryptResult RunFileCrypt(const TCryptJob& job, lx::IAsk& ask, const TCryptProgress& progress,
                          const std::atomic<bool>& abort);

} // namespace tw
