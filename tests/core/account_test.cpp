// Accounts and the account list: initial values, copying, the filler, ownership and look-ups.
#include <gtest/gtest.h>

#include <memory>

#include "core/account.h"
#include "core/account_list.h"
#include "core/text_compare.h"
#include "lx/clock.h"
#include "lx/error.h"
#include "support/recording_allocator.h"

namespace {

// 49 characters of alternating X and x; the release test checks that the library's filler is
// exactly this text.
const lx::AnsiString kFiller = "XxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxXxX";

std::unique_ptr<tw::TAccount> Named(const lx::AnsiString& name) {
  auto a = std::make_unique<tw::TAccount>();
  a->Name = name;
  return a;
}

} // namespace

// The fixed clock is installed only while the account is built, so Created takes the fixed time
// and later tests see the normal clock again.
TEST(Account, StartsWithTheInitialValues) {
  lx::FixedClock clock(lx::EncodeDate(2004, 5, 12) + 0.5);
  lx::InstallClock(&clock);
  tw::TAccount a;
  lx::InstallClock(nullptr);
  EXPECT_TRUE(a.Visible);
  EXPECT_EQ(a.Name, "New account");
  EXPECT_EQ(a.Username, "");
  EXPECT_EQ(a.Passphrase, "");
  EXPECT_EQ(a.Category, 0);
  EXPECT_EQ(a.URL, "");
  EXPECT_EQ(a.Email, "");
  EXPECT_EQ(a.Memo, "");
  EXPECT_EQ(a.Note, "");
  EXPECT_EQ(a.Created, lx::EncodeDate(2004, 5, 12) + 0.5);
  EXPECT_EQ(a.Expires, 0);
}

// dst keeps its own Visible (true) although src is false, and a passphrase of 200 characters must
// be replaced completely by the 6-character one. The self-assignment at the end must leave the
// value unchanged.
TEST(Account, AssignCopiesEveryStoredFieldButNotVisibility) {
  tw::TAccount src;
  src.Name = "Mail";
  src.Username = "joe";
  src.Passphrase = "secret";
  src.Category = 31; // kept as stored even outside the table
  src.URL = "http://mail.example";
  src.Email = "joe@example.com";
  src.Memo = "line 1\r\nline 2";
  src.Note = "note";
  src.Created = 38000.25;
  src.Expires = 39000;
  src.Visible = false;
  tw::TAccount dst;
  dst.Passphrase = lx::AnsiString(200, 'p'); // longer than the new value
  dst.Assign(src);
  EXPECT_EQ(dst.Name, "Mail");
  EXPECT_EQ(dst.Username, "joe");
  EXPECT_EQ(dst.Passphrase, "secret");
  EXPECT_EQ(dst.Category, 31);
  EXPECT_EQ(dst.URL, "http://mail.example");
  EXPECT_EQ(dst.Email, "joe@example.com");
  EXPECT_EQ(dst.Memo, "line 1\r\nline 2");
  EXPECT_EQ(dst.Note, "note");
  EXPECT_EQ(dst.Created, 38000.25);
  EXPECT_EQ(dst.Expires, 39000);
  EXPECT_TRUE(dst.Visible);
  dst.Assign(dst);
  EXPECT_EQ(dst.Passphrase, "secret");
}

// Only Name, Username and Passphrase are overwritten. A 300-character passphrase still ends up
// exactly equal to the 49-character filler, and URL is untouched.
TEST(Account, ReleaseOverwritesNameUserNameAndPassphraseWithTheFiller) {
  EXPECT_EQ(tw::kReleaseFiller, kFiller);
  EXPECT_EQ(kFiller.size(), 49u);
  tw::TAccount a;
  a.Name = "Bank";
  a.Username = "joe";
  a.Passphrase = lx::AnsiString(300, 's'); // a buffer larger than the filler
  a.URL = "http://bank.example";
  a.OverwriteSecrets();
  EXPECT_EQ(a.Name, kFiller);
  EXPECT_EQ(a.Username, kFiller);
  EXPECT_EQ(a.Passphrase, kFiller);
  EXPECT_EQ(a.URL, "http://bank.example");
}

// The buffer is seen as it is released: a secret once longer than the text (and longer than the
// filler) must be gone from all of it, not only from the characters the text still holds.
TEST(Account, OverwriteWithFillerClearsTheWholeOldBuffer) {
  // Records the contents of each block as the recording allocator releases it.
  testing_support::ReleasedBlocks released;
  {
    testing_support::RecordedString<lx::AnsiCharTraits> s(
        100, 's', testing_support::RecordingAllocator<char>(released));
    // Shrinking to 60 keeps the capacity of at least 100, so characters 60 to 99 still hold 's'
    // beyond the string's size.
    s.resize(60);
    const char* buffer = s.data();
    tw::OverwriteWithFiller(s);
    // 49 filler characters fit in the existing capacity, so no new block is taken.
    ASSERT_EQ(s.data(), buffer); // the buffer was large enough to be reused
    EXPECT_EQ(lx::AnsiString(s.data(), s.size()), kFiller);
    // Nothing is released while the string is still alive.
    EXPECT_TRUE(released.Blocks.empty());
  }
  // Its one block is released at scope end. No 's' may remain anywhere in it, including the bytes
  // past the filler that the string no longer covers.
  ASSERT_EQ(released.Blocks.size(), 1u);
  const std::string& block = released.Blocks[0];
  EXPECT_EQ(block.substr(0, kFiller.size()), std::string(kFiller.data(), kFiller.size()));
  EXPECT_EQ(block.find('s'), std::string::npos);
}

// Add returns the new index and refuses a null account with -1 without counting it. IndexOf
// compares pointers, so a different account with the same name is not found. IndexOfName ignores
// case and returns the first match: "BANK" gives 1, not 2.
TEST(AccountList, OwnsItsAccountsAndFindsThemByIdentityAndName) {
  tw::TAccountList list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.SortOrder(), 0);
  auto mail = Named("Mail");
  tw::TAccount* mailPtr = mail.get();
  EXPECT_EQ(list.Add(std::move(mail)), 0);
  EXPECT_EQ(list.Add(Named("Bank")), 1);
  EXPECT_EQ(list.Add(Named("bank")), 2);
  EXPECT_EQ(list.Add(nullptr), -1);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(&list.Items(0), mailPtr);
  EXPECT_EQ(list.IndexOf(mailPtr), 0);
  tw::TAccount stranger;
  stranger.Name = "Mail";
  EXPECT_EQ(list.IndexOf(&stranger), -1);
  EXPECT_EQ(list.IndexOf(nullptr), -1);

  EXPECT_EQ(list.IndexOfName("BANK"), 1);
  EXPECT_EQ(list.IndexOfName("mail"), 0);
  EXPECT_EQ(list.IndexOfName("Mai"), -1);
  EXPECT_EQ(list.IndexOfName(""), -1);

  // Deleting index 0 moves Bank down to index 0 and drops the deleted account from IndexOf.
  list.Delete(0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOf(mailPtr), -1);
  EXPECT_EQ(list.Items(0).Name, "Bank");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// Only the index given as except is skipped. An except of -1 or 5, which is outside the list,
// skips nothing, so "mail" with except 5 still finds Mail.
TEST(AccountList, NameUsedByOtherSkipsOnlyTheGivenIndex) {
  tw::TAccountList list;
  list.Add(Named("Bank"));
  list.Add(Named("Mail"));
  struct Case {
    const char* name;
    int except;
    bool used;
  } cases[] = {
      {"BANK", 0, false}, // renaming Bank to BANK
      {"bank", 1, true},  // renaming Mail to bank
      {"bank", -1, true}, // a new account
      {"Shop", -1, false}, {"mail", 1, false}, {"mail", 5, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(list.NameUsedByOther(c.name, c.except), c.used) << c.name << " except " << c.except;
  list.Add(Named("bank"));
  // With "bank" at index 2, skipping index 0 still finds a clash.
  EXPECT_TRUE(list.NameUsedByOther("Bank", 0));
}

// Indexes -1, 1 and 100 fall outside a one-account list. Items names the index in its error,
// Delete also throws, and the list keeps its account.
TEST(AccountList, AnIndexOutsideTheListIsRefused) {
  tw::TAccountList list;
  list.Add(Named("Bank"));
  for (int index : {-1, 1, 100}) {
    try {
      list.Items(index);
      ADD_FAILURE() << index;
    } catch (const lx::Error& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(index) + ")");
    }
    EXPECT_THROW(list.Delete(index), lx::Error);
  }
  EXPECT_EQ(list.Count(), 1);
}

// Only the sign of the result matters. Letters compare as lower case, so "Z" (0x5A) becomes 'z'
// (0x7A) and sorts after '_' (0x5F).
TEST(TextCompare, PlainComparisonIgnoresCaseOfWindows1252Letters) {
  struct Case {
    lx::AnsiString a, b;
    int sign;
  } cases[] = {
      {"bank", "BANK", 0},
      {"\xC9t\xE9", "\xE9T\xC9", 0},               // Été
      {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", 0}, // Š Œ Ž Ÿ
      {"a", "B", -1},
      {"abc", "ab", 1},
      {"", "", 0},
      {"\xD7", "\xF7", -1}, // × and ÷ are not a letter pair
      {"Z", "_", 1},        // letters compare as lower case
  };
  for (const auto& c : cases) {
    const int r = tw::CompareTextPlain(c.a, c.b);
    // The expression turns any result into -1, 0 or 1; for example, 42 gives 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << lx::AnsiBytes(c.a) << " / " << lx::AnsiBytes(c.b);
  }
}
