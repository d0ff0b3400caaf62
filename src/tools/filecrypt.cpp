// The ".vxc" engine: header, field checks and the piecewise run.
#include "tools/filecrypt.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "lx/error.h"
#include "lx/file_info.h"
#include "lx/little_endian.h"
#include "lx/safe_file.h"
#include "lx/secure_wipe.h"
#include "lx/strings.h"

namespace tw {

namespace {

const char kMsgInvalidHeader[] = "Invalid source file header. This file was not encrypted by "
                                 "Tallowin or is corrupt. This file cannot be decrypted.";
const char kMsgWrongVersion[] = "Wrong version of encrypted file. This file was encrypted by "
                                "incompatible version of Tallowin and cannot be decrypted.";
const char kMsgReadError[] = "Error reading source file!";
const char kMsgDamaged[] =
    "The encrypted file is damaged: it holds %s bytes of data where its header says %s.";
const char kMsgWrongPassphrase[] = "The passphrase you entered is not correct. You must enter the "
                                   "corrrect passphrase to decrypt the file.";

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenForReading(const std::string& path) { return File(std::fopen(path.c_str(), "rb")); }

// Reads as many bytes as there are, up to size; throws with the system's text on a read error.
size_t ReadUpTo(std::FILE* file, void* data, size_t size) {
  size_t got = std::fread(data, 1, size, file);
  if (got < size && std::ferror(file)) throw lx::Error(std::strerror(errno ? errno : EIO));
  return got;
}

void ShowError(lx::IAsk& ask, const std::string& text) {
  ask.Show(text, "Error", lx::MsgKind::Error, lx::MsgButtons::Ok);
}

// The name part of a path alone: the folder is not checked here.
bool IsValidNamePart(const std::string& path) {
  return lx::IsValidFileName(path.substr(path.find_last_of('/') + 1));
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

TCryptResult Result(TCryptOutcome outcome) {
  switch (outcome) {
  case TCryptOutcome::Finished: return {outcome, TCryptPage::Finish, false, std::nullopt};
  case TCryptOutcome::WrongPassphrase: return {outcome, TCryptPage::Settings, true, std::nullopt};
  case TCryptOutcome::Refused:
  case TCryptOutcome::Aborted:
  case TCryptOutcome::Failed: break;
  }
  return {outcome, TCryptPage::Files, false, std::nullopt};
}

// A source that is not a valid encrypted file keeps the wizard on its working page.
TCryptResult BadHeader() {
  return {TCryptOutcome::Refused, TCryptPage::Working, false, std::nullopt};
}

// Enciphers or deciphers the rest of source into the writer, piece by piece, counting the bytes
// in done. The file is read and written a batch of pieces at a time, which saves system calls and
// changes nothing else: the pieces, the progress calls and the abort checks are those of a
// piece-by-piece loop.
TCryptOutcome Pump(std::FILE* source, lx::AtomicFileWriter& target, TDCP_blockcipher64& cipher,
                   TCryptMode mode, uint64_t total, const TCryptProgress& progress,
                   const std::atomic<bool>& abort, uint64_t& done) {
  constexpr size_t kBatch = 128 * kCryptPieceSize;
  SecureBytes buffer(kBatch);
  done = 0;
  for (;;) {
    size_t filled = ReadUpTo(source, buffer.data(), buffer.size());
    size_t at = 0;
    do {
      size_t n = std::min(kCryptPieceSize, filled - at);
      uint8_t* piece = buffer.data() + at;
      if (mode == TCryptMode::Encrypt)
        cipher.EncryptChained(piece, piece, n);
      else
        cipher.DecryptChained(piece, piece, n);
      at += n;
      done += n;
      if (progress) progress(done, total < done ? done : total);
      // An aborted run is never committed, so the pieces not yet written do not matter.
      if (abort.load()) return TCryptOutcome::Aborted;
      if (n < kCryptPieceSize) {
        target.Write(buffer.data(), at);
        return TCryptOutcome::Finished;
      }
    } while (at < filled);
    target.Write(buffer.data(), filled);
  }
}

TCryptResult Encrypt(const TCryptJob& job, lx::IAsk& ask, const TCryptProgress& progress,
                     const std::atomic<bool>& abort) {
  std::error_code ec;
  uint64_t size = std::filesystem::file_size(job.Source, ec);
  if (ec || size == 0) {
    ShowError(ask, lx::Format("Cannot access file \"%s\"", {job.Source}));
    return Result(TCryptOutcome::Refused);
  }
  TCryptFileHeader header;
  header.Algorithm = job.Algorithm;
  header.SourceSize = static_cast<int32_t>(static_cast<uint32_t>(size));

  File source = OpenForReading(job.Source);
  if (!source) throw lx::Error(std::strerror(errno));
  TKeyedCipher keyed = KeyCipher(job.Algorithm, job.Passphrase);
  lx::AtomicFileWriter target(job.Target);
  auto headerBytes = header.ToBytes();
  target.Write(headerBytes.data(), headerBytes.size());
  target.Write(keyed.Verifier.data(), keyed.Verifier.size());
  uint64_t done = 0;
  TCryptOutcome outcome =
      Pump(source.get(), target, *keyed.Cipher, TCryptMode::Encrypt, size, progress, abort, done);
  if (outcome == TCryptOutcome::Finished) target.Commit();
  return Result(outcome);
}

TCryptResult Decrypt(const TCryptJob& job, lx::IAsk& ask, const TCryptProgress& progress,
                     const std::atomic<bool>& abort) {
  if (!CheckCryptHeader(job.Source, ask)) return BadHeader();
  File source = OpenForReading(job.Source);
  if (!source) throw lx::Error(std::strerror(errno));

  uint8_t headerBytes[kCryptHeaderSize] = {};
  size_t got = ReadUpTo(source.get(), headerBytes, sizeof headerBytes);
  // The file may have changed since the check; it is judged again by what is read now.
  if (auto problem = CryptHeaderProblem(headerBytes, got)) {
    ShowError(ask, *problem);
    return BadHeader();
  }
  TCryptFileHeader header = TCryptFileHeader::FromBytes(headerBytes);
  // A short file leaves the missing verifier bytes zero, which can only mismatch.
  TVerifier stored{};
  ReadUpTo(source.get(), stored.data(), stored.size());

  TKeyedCipher keyed = KeyCipher(header.Algorithm, job.Passphrase);
  if (!VerifierMatches(keyed.Verifier, stored.data())) {
    ShowError(ask, kMsgWrongPassphrase);
    return Result(TCryptOutcome::WrongPassphrase);
  }
  std::error_code ec;
  uint64_t size = std::filesystem::file_size(job.Source, ec);
  uint64_t total = !ec && size > kCryptDataOffset ? size - kCryptDataOffset : 0;
  // The data in the clear is the owner's only; it may also be piped on (a FIFO, "-").
  lx::AtomicFileWriter target(job.Target, {.OwnerOnly = true, .Streams = true});
  uint64_t done = 0;
  TCryptOutcome outcome =
      Pump(source.get(), target, *keyed.Cipher, TCryptMode::Decrypt, total, progress, abort, done);
  if (outcome == TCryptOutcome::Finished) target.Commit();
  TCryptResult result = Result(outcome);
  // The header keeps only the low 32 bits of the size. Bit flips inside the data cannot be found:
  // the format carries no checksum.
  const auto expected = static_cast<uint32_t>(header.SourceSize);
  if (outcome == TCryptOutcome::Finished && static_cast<uint32_t>(done) != expected)
    result.Warning = lx::Format(kMsgDamaged, {std::to_string(done), std::to_string(expected)});
  return result;
}

} // namespace

std::array<uint8_t, kCryptHeaderSize> TCryptFileHeader::ToBytes() const {
  std::array<uint8_t, kCryptHeaderSize> bytes{};
  std::memcpy(bytes.data(), Magic.data(), Magic.size());
  bytes[5] = Version;
  bytes[6] = Reserved;
  bytes[7] = Algorithm;
  lx::StoreLittleEndian(bytes.data() + 8, static_cast<uint32_t>(SourceSize));
  return bytes;
}

TCryptFileHeader TCryptFileHeader::FromBytes(const uint8_t* bytes) {
  TCryptFileHeader header;
  std::memcpy(header.Magic.data(), bytes, header.Magic.size());
  header.Version = bytes[5];
  header.Reserved = bytes[6];
  header.Algorithm = bytes[7];
  header.SourceSize = static_cast<int32_t>(lx::LoadLittleEndian<uint32_t>(bytes + 8));
  return header;
}

TCryptFields::~TCryptFields() {
  lx::WipeString(Passphrase);
  lx::WipeString(Verification);
}

TCryptJob::~TCryptJob() { lx::WipeString(Passphrase); }

TCryptValidation ValidateCryptFiles(const TCryptFields& fields) {
  TCryptValidation v;
  v.Source = lx::StripQuotes(fields.Source);
  v.Target = lx::StripQuotes(fields.Target);
  auto fail = [&](std::string message, TCryptField field) {
    v.Problem = TCryptProblem{std::move(message), TCryptPage::Files, field};
    return v;
  };
  if (v.Source.empty()) return fail("Missing: Input file name", TCryptField::Source);
  if (v.Target.empty()) return fail("Missing: Output file name", TCryptField::Target);
  if (!IsValidNamePart(v.Target)) return fail("Invalid output file name", TCryptField::Target);
  if (!Exists(v.Source))
    return fail("Input file does not exist:\r" + v.Source, TCryptField::Source);
  // A pipe or a device written in place is not replaced: nothing to ask about.
  v.TargetExists =
      Exists(v.Target) && !(fields.Mode == TCryptMode::Decrypt && lx::IsStreamTarget(v.Target));
  return v;
}

TCryptValidation ValidateCryptInput(const TCryptFields& fields) {
  TCryptValidation v = ValidateCryptFiles(fields);
  if (v.Problem || fields.Mode != TCryptMode::Encrypt) return v;
  if (fields.Passphrase.size() < static_cast<size_t>(std::max(fields.MinPassLen, 0))) {
    v.Problem = TCryptProblem{"Password is too short. Minimum passphrase length is " +
                                  std::to_string(fields.MinPassLen) + " characters",
                              TCryptPage::Settings, TCryptField::Passphrase};
  } else if (fields.Passphrase != fields.Verification) {
    v.Problem =
        TCryptProblem{"Passphrases do not match. Please carefully enter the same passphrase twice.",
                      TCryptPage::Settings, TCryptField::Verification};
  }
  return v;
}

bool ConfirmCryptInput(const TCryptValidation& validation, lx::IAsk& ask, bool askOverwrite,
                       TCryptProblem* stop) {
  if (validation.Problem) {
    ShowError(ask, validation.Problem->Message);
    if (stop) *stop = *validation.Problem;
    return false;
  }
  if (validation.TargetExists && askOverwrite) {
    std::string question = lx::Format("Output file \"%s\" already exists. Overwrite existing file?",
                                      {validation.Target});
    if (ask.Show(question, "Confirmation", lx::MsgKind::Confirmation, lx::MsgButtons::OkCancel) !=
        lx::MsgAnswer::Ok) {
      if (stop) *stop = TCryptProblem{question, TCryptPage::Files, TCryptField::Target};
      return false;
    }
  }
  return true;
}

bool ConfirmCryptAbort(lx::IAsk& ask) {
  return ask.Show("Abort process?", "Confirmation", lx::MsgKind::Confirmation,
                  lx::MsgButtons::YesNo) == lx::MsgAnswer::Yes;
}

std::optional<std::string> CryptHeaderProblem(const uint8_t* bytes, size_t count) {
  if (count < kCryptHeaderSize) return kMsgReadError;
  if (std::memcmp(bytes, "ACKCF", 5) != 0) return kMsgInvalidHeader;
  if (bytes[5] != kCryptFileVersion) return kMsgWrongVersion;
  // No cipher has another number; such a file cannot be deciphered.
  if (!IsKnownAlgorithm(bytes[7])) return kMsgInvalidHeader;
  return std::nullopt;
}

bool CheckCryptHeader(const std::string& source, lx::IAsk& ask, TCryptFileHeader* header) {
  uint8_t bytes[kCryptHeaderSize] = {};
  size_t got = 0;
  File file = OpenForReading(source);
  try {
    if (file) got = ReadUpTo(file.get(), bytes, sizeof bytes);
  } catch (const lx::Error&) {
    got = 0;
  }
  if (auto problem = CryptHeaderProblem(bytes, got)) {
    ShowError(ask, *problem);
    return false;
  }
  if (header) *header = TCryptFileHeader::FromBytes(bytes);
  return true;
}

std::string DefaultCryptTarget(TCryptMode mode, const std::string& source) {
  if (mode == TCryptMode::Encrypt) return source + kCryptFileExtension;
  size_t slash = source.find_last_of('/');
  size_t dot = source.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return source;
  return source.substr(0, dot);
}

TCryptResult RunFileCrypt(const TCryptJob& job, lx::IAsk& ask, const TCryptProgress& progress,
                          const std::atomic<bool>& abort) {
  try {
    return job.Mode == TCryptMode::Encrypt ? Encrypt(job, ask, progress, abort)
                                           : Decrypt(job, ask, progress, abort);
  } catch (const std::exception& e) {
    ShowError(ask, e.what());
    return Result(TCryptOutcome::Failed);
  }
}

} // namespace tw
