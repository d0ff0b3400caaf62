// What the open password file looked like on the disk when the program last read or wrote it: the
// file's identity and a fingerprint of its bytes, so that a change made by another program (a
// sync tool replacing it, another machine saving it) is told from our own saves.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/account_list.h"

namespace app::documents {

// The file behind a name as stat reports it: a replace by rename gives another inode, a write in
// place another size or modification time.
struct TFileIdentity {
  std::uint64_t Device = 0, Inode = 0, Size = 0;
  std::int64_t ModifiedSeconds = 0, ModifiedNanoseconds = 0;
  bool operator==(const TFileIdentity&) const = default;
};

struct TFileFingerprint {
  TFileIdentity Identity;
  // SHA-256 of the bytes; unknown when the file changed while it was taken, which makes every
  // later comparison find a change.
  std::optional<std::array<std::uint8_t, 32>> Digest;
};

// Nothing when there is no regular file of that name (following links).
std::optional<TFileIdentity> IdentityOf(const std::string& path);

// The fingerprint of the file as it is now. With `expected` (the identity seen before the file
// was read) the identity is that one, and the digest is taken only while the file still has it:
// a change between the read and now is then never mistaken for the version read.
std::optional<TFileFingerprint> TakeFingerprint(const std::string& path,
                                                std::optional<TFileIdentity> expected = {});

enum class TDiskChange { None, Changed, Missing };

// Compares the file with the remembered fingerprint. A new identity with the same bytes (touched,
// or replaced by an identical copy) is no change: the remembered identity is brought up to date.
// `seen` receives the fingerprint of a changed file when one was taken.
TDiskChange CompareWithDisk(const std::string& path, TFileFingerprint& remembered,
                            std::optional<TFileFingerprint>* seen = nullptr);

// Every stored field of a list's accounts packed into one buffer: a copy that costs one allocation
// to make and to release, unpacked only when a merge needs it. The buffer is wiped on release.
class TAccountSnapshot {
public:
  TAccountSnapshot() = default;
  explicit TAccountSnapshot(const tw::TAccountList& list);
  ~TAccountSnapshot();
  TAccountSnapshot(TAccountSnapshot&& other) noexcept;
  TAccountSnapshot& operator=(TAccountSnapshot&& other) noexcept;

  std::unique_ptr<tw::TAccountList> Unpack() const;

private:
  std::string packed_;
};

// The version of the open file the program last read or wrote: the common version of a three-way
// merge with a change made elsewhere.
struct TDiskVersion {
  std::string FileName;
  TFileFingerprint Fingerprint;
  TAccountSnapshot Accounts;
};

} // namespace app::documents
