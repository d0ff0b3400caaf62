// Identities and fingerprints of the open file on the disk.
#include "app/documents/disk_version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <botan/hash.h>

#include <cerrno>
#include <vector>

#include "app/documents/merge.h"

namespace app::documents {
namespace {

TFileIdentity IdentityOfStat(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
          static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

// The digest of what the descriptor holds; nothing on a read failure.
std::optional<std::array<std::uint8_t, 32>> DigestOf(int fd) {
  auto hash = Botan::HashFunction::create_or_throw("SHA-256");
  std::vector<std::uint8_t> buffer(1 << 20);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    hash->update(buffer.data(), static_cast<size_t>(n));
  }
  std::array<std::uint8_t, 32> digest{};
  hash->final(digest.data());
  return digest;
}

} // namespace

std::optional<TFileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return IdentityOfStat(st);
}

std::optional<TFileFingerprint> TakeFingerprint(const std::string& path,
                                                std::optional<TFileIdentity> expected) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (!expected) return std::nullopt;
    return TFileFingerprint{*expected, std::nullopt};
  }
  TFileFingerprint fingerprint;
  struct stat before {
  }, after{};
  if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) {
    ::close(fd);
    if (!expected) return std::nullopt;
    return TFileFingerprint{*expected, std::nullopt};
  }
  fingerprint.Identity = expected.value_or(IdentityOfStat(before));
  if (IdentityOfStat(before) == fingerprint.Identity) {
    fingerprint.Digest = DigestOf(fd);
    // Written to while it was read: the digest may mix two versions.
    if (::fstat(fd, &after) != 0 || !(IdentityOfStat(after) == fingerprint.Identity))
      fingerprint.Digest.reset();
  }
  ::close(fd);
  return fingerprint;
}

TDiskChange CompareWithDisk(const std::string& path, TFileFingerprint& remembered) {
  const auto now = IdentityOf(path);
  if (!now) return TDiskChange::Missing;
  if (*now == remembered.Identity) return TDiskChange::None;
  if (!remembered.Digest) return TDiskChange::Changed;
  const auto current = TakeFingerprint(path);
  if (!current) return TDiskChange::Missing;
  if (current->Digest && *current->Digest == *remembered.Digest) {
    remembered.Identity = current->Identity;
    return TDiskChange::None;
  }
  return TDiskChange::Changed;
}

std::unique_ptr<tw::TAccountList> CopyOfAccounts(const tw::TAccountList& list) {
  auto copy = std::make_unique<tw::TAccountList>();
  copy->SetSortOrder(list.SortOrder());
  for (int i = 0; i < list.Count(); ++i)
    copy->Add(CopyOfAccount(list.Items(i)));
  return copy;
}

} // namespace app::documents
