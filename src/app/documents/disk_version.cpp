// Identities and fingerprints of the open file on the disk.
#include "app/documents/disk_version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <botan/hash.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/account.h"
#include "lx/secure_wipe.h"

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

TDiskChange CompareWithDisk(const std::string& path, TFileFingerprint& remembered,
                            std::optional<TFileFingerprint>* seen) {
  const auto now = IdentityOf(path);
  if (!now) return TDiskChange::Missing;
  if (*now == remembered.Identity) return TDiskChange::None;
  // Other bytes for certain: the reader takes the fingerprint while it reads.
  if (!remembered.Digest || now->Size != remembered.Identity.Size) return TDiskChange::Changed;
  const auto current = TakeFingerprint(path);
  if (!current) return TDiskChange::Missing;
  if (current->Digest && *current->Digest == *remembered.Digest) {
    remembered.Identity = current->Identity;
    return TDiskChange::None;
  }
  if (seen) *seen = current;
  return TDiskChange::Changed;
}

namespace {

// The texts of an account in the order they are packed.
constexpr lx::AnsiString tw::TAccount::*kTexts[] = {
    &tw::TAccount::Name,  &tw::TAccount::Username, &tw::TAccount::Passphrase, &tw::TAccount::URL,
    &tw::TAccount::Email, &tw::TAccount::Memo,     &tw::TAccount::Note};

template <class T> void Put(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}
template <class T> T Take(const std::string& in, size_t& at) {
  T value;
  std::memcpy(&value, in.data() + at, sizeof value);
  at += sizeof value;
  return value;
}

} // namespace

TAccountSnapshot::TAccountSnapshot(const tw::TAccountList& list) {
  size_t size = sizeof(std::int32_t);
  for (int i = 0; i < list.Count(); ++i) {
    const tw::TAccount& a = list.Items(i);
    size += sizeof a.Category + sizeof a.Created + sizeof a.Expires;
    for (auto text : kTexts)
      size += sizeof(std::uint32_t) + (a.*text).size();
  }
  packed_.reserve(size);
  Put(packed_, static_cast<std::int32_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    const tw::TAccount& a = list.Items(i);
    Put(packed_, a.Category);
    Put(packed_, a.Created);
    Put(packed_, a.Expires);
    for (auto text : kTexts) {
      Put(packed_, static_cast<std::uint32_t>((a.*text).size()));
      packed_.append((a.*text).data(), (a.*text).size());
    }
  }
}

TAccountSnapshot::~TAccountSnapshot() { lx::WipeString(packed_); }

TAccountSnapshot::TAccountSnapshot(TAccountSnapshot&& other) noexcept
    : packed_(std::move(other.packed_)) {
  other.packed_.clear();
}

TAccountSnapshot& TAccountSnapshot::operator=(TAccountSnapshot&& other) noexcept {
  if (this != &other) {
    lx::WipeString(packed_);
    packed_.swap(other.packed_);
  }
  return *this;
}

std::unique_ptr<tw::TAccountList> TAccountSnapshot::Unpack() const {
  auto list = std::make_unique<tw::TAccountList>();
  if (packed_.empty()) return list;
  size_t at = 0;
  const auto count = Take<std::int32_t>(packed_, at);
  for (std::int32_t i = 0; i < count; ++i) {
    const auto category = Take<std::int32_t>(packed_, at);
    auto a = std::make_unique<tw::TAccount>(Take<lx::TDateTime>(packed_, at));
    a->Category = category;
    a->Expires = Take<lx::TDateTime>(packed_, at);
    for (auto text : kTexts) {
      const auto size = Take<std::uint32_t>(packed_, at);
      (*a.*text).assign(packed_.data() + at, size);
      at += size;
    }
    list->Add(std::move(a));
  }
  return list;
}

} // namespace app::documents
