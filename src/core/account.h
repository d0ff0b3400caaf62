// One stored account and the filler that overwrites its secrets when it is released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lx/ansi_string.h"
#include "lx/arena.h"
#include "lx/datetime_value.h"
#include "lx/secure_wipe.h"

namespace tw {

// Overwrites names, user names and passphrases (and the open file's access passphrase) when they
// are dropped but kept (OverwriteSecrets); a released account zeroes them instead.
inline constexpr lx::AnsiStringView kReleaseFiller =
    "XxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxX";

// Zeroes every byte the string's buffer holds, then puts the filler in its place. Any allocator,
// so that a test can watch the buffer being released.
template <class Alloc>
void OverwriteWithFiller(std::basic_string<char, lx::AnsiCharTraits, Alloc>& text) {
  lx::WipeString(text);
  text.assign(kReleaseFiller);
}

// Number of entries of the category table; a category outside 0..kCategoryCount-1 names none.
inline constexpr int kCategoryCount = 30;
inline bool IsCategoryIndex(std::int32_t category) {
  return category >= 0 && category < kCategoryCount;
}

class TAccount {
public:
  // The initial values: "New account", category 0, created now (the installed clock), no expiry.
  TAccount();
  // The same with the creation date given, for readers that set it from a file anyway and
  // need not ask the clock for every account.
  explicit TAccount(lx::TDateTime created);
  ~TAccount();
  TAccount(const TAccount&) = delete;
  TAccount& operator=(const TAccount&) = delete;

  // Accounts made while a reader's lx::ArenaScope is open lie in its region beside their texts.
  static void* operator new(std::size_t size) { return lx::ArenaAllocate(size); }
  static void operator delete(void* account) noexcept { lx::ArenaFree(account); }

  // Copies every stored field (Name to Expires); Visible stays as it is.
  void Assign(const TAccount& source);

  // Puts the filler into Name, Username and Passphrase; the destructor zeroes their buffers.
  void OverwriteSecrets();

  bool Visible = true; // passes the category filter; memory only
  // The texts are Windows-1252, as the file holds them.
  lx::AnsiString Name = "New account";
  lx::AnsiString Username;
  lx::AnsiString Passphrase;
  // Kept as stored, even outside 0..29; see IsCategoryIndex before using it as an index.
  std::int32_t Category = 0;
  lx::AnsiString URL;
  lx::AnsiString Email;
  lx::AnsiString Memo;
  lx::AnsiString Note;
  lx::TDateTime Created;
  lx::TDateTime Expires = 0; // 0 = never
};

} // namespace tw
