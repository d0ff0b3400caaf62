// The password-file writer: the plain body built in memory, then header, verifier and the body
// enciphered piece by piece into a temporary file that replaces the target.
#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "lx/clock.h"
#include "lx/error.h"
#include "lx/safe_file.h"
#include "passfile/account_record.h"
#include "passfile/body_stream.h"
#include "passfile/body_stream_adapters.h"
#include "passfile/cipher.h"
#include "passfile/passfile_io.h"

namespace tw {
namespace {

constexpr std::size_t kPieceSize = 64 * 1024;
static_assert(kPieceSize % TDCP_blockcipher64::BlockSize == 0);

// The information block, the two category fields, the categories block when the file carries
// one, then every account. Room for all of it is reserved once.
TBodyStream BuildBody(const TPassFileInfo& info, const TAccountList& list,
                      const TCategoryTable& categories) {
  std::string categoriesBlock;
  if (info.CustomCategories != 0) {
    TStringWriter out(categoriesBlock);
    categories.WriteCategoriesBlock(out);
  }
  std::size_t size = kInfoBlockSize + 2 * sizeof(std::int32_t) + categoriesBlock.size();
  for (int i = 0; i < list.Count(); ++i)
    size += AccountRecordSize(list.Items(i));
  // The header holds the length in 32 bits.
  if (size > std::numeric_limits<std::uint32_t>::max())
    throw lx::Error("The password data is too large for the file format");

  SecureBytes room;
  room.reserve(size);
  TBodyStream body(std::move(room));
  TBodyStreamWriter writer(body);
  WriteInfoBlock(writer, info);
  WriteStreamInteger(info.CustomCategories, body);
  WriteStreamInteger(info.CategoryCount, body);
  WriteStreamBlock(body, categoriesBlock.data(), categoriesBlock.size());
  for (int i = 0; i < list.Count(); ++i)
    WriteAccountRecord(body, list.Items(i));
  return body;
}

void PutLittleEndian32(std::uint8_t* b, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    b[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

bool WritePassFile(TPassFileInfo& info, const TAccountList* list, const TCategoryTable& categories,
                   IPassFileHost& host, lx::Ask& ask) {
  auto showError = [&](const std::string& text) {
    ask.Show(text, "Error", lx::MsgKind::Error, lx::MsgButtons::Ok);
  };
  if (!list) return false;
  if (info.FileName.empty()) {
    showError("Filename not set. Create a new password file first.");
    return false;
  }

  info.AccountCount = list->Count();
  info.FileModified = lx::Now();
  if (info.Encrypted) {
    info.EncryptionMark = kMarkEncrypted;
  } else {
    info.EncryptionMark = kMarkNotEncrypted;
    WipeString(info.AccessPassphrase);
    info.AccessPassphrase = kFixedPassphrase;
    info.Algorithm = kAlgorithmBlowfish;
  }
  host.SetLastFile(info.FileName);
  host.SetPreviouslyUnencrypted(!info.Encrypted);

  TBodyStream body;
  try {
    if (categories.CategorySource() == TCategorySource::Custom) info.CustomCategories = 1;
    info.CategoryCount = kWrittenCategoryCount;
    body = BuildBody(info, *list, categories);
  } catch (const std::exception& e) {
    showError(std::string("Unexpected error while saving password data: ") + e.what());
    return false;
  }

  std::uint8_t header[kPassFileHeaderSize];
  std::copy(kPassFileSignature.begin(), kPassFileSignature.end(), header);
  header[5] = kPassFileVersion;
  header[6] = info.Encrypted ? kHeaderEncrypted : kHeaderNotEncrypted;
  header[7] = info.Algorithm;
  PutLittleEndian32(header + 8, static_cast<std::uint32_t>(body.Size()));

  std::optional<lx::AtomicFileWriter> file;
  try {
    file.emplace(info.FileName);
  } catch (const std::exception& e) {
    showError(std::string("Error writing password file: ") + e.what());
    return false;
  }

  bool written = false;
  TKeyedCipher keyed;
  try {
    file->Write(header, sizeof header);
    keyed = KeyCipher(info.Algorithm, info.AccessPassphrase);
    file->Write(keyed.Verifier.data(), keyed.Verifier.size());
    SecureBytes piece(std::min(body.Size(), kPieceSize));
    for (std::size_t done = 0; done < body.Size();) {
      const std::size_t n = std::min(piece.size(), body.Size() - done);
      EncryptChained(*keyed.Cipher, body.Data() + done, piece.data(), n);
      file->Write(piece.data(), n);
      done += n;
    }
    file->Commit();
    written = true;
  } catch (const std::exception& e) {
    showError(std::string("Unexpected error saving password file: ") + e.what());
  }

  if (written) {
    info.Modified = false;
    if (host.MRUUse()) host.AddRecentFile(info.FileName);
  }
  // An uncommitted temporary file is removed here; the target stays as it was.
  file.reset();
  body = TBodyStream();
  if (keyed.Cipher) BurnCipher(*keyed.Cipher);
  host.RefreshTitle();
  return written;
}

} // namespace tw
