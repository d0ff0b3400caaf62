// Reading password files of versions 1 to 4: every field, the passphrase loop, the categories
// block, and every failure with its message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/byte_stream.h"
#include "core/icon_stream.h"
#include "passfile_fixture.h"

namespace {

using testing_support::AccountBytes;
using testing_support::Bytes;
using testing_support::InfoBlockBytes;
using testing_support::PassFileTest;
using tw::TCategorySource;

constexpr const char* kWrongPassphrase =
    "The passphrase you entered is not correct. You must enter "
    "the correct passphrase to open the file.";

const lx::TDateTime kCreated = lx::EncodeDate(2003, 2, 1) + lx::EncodeTime(8, 0, 0, 0);
const lx::TDateTime kSaved = lx::EncodeDate(2004, 1, 5) + lx::EncodeTime(20, 15, 30, 0);

std::vector<AccountBytes> TwoAccounts() {
  return {{"Mail", "joe", "s3cr\xE9t", "http://mail.example", "joe@example.org", "line1\r\nline2",
           7, kCreated, lx::EncodeDate(2030, 1, 1), "a note"},
          {"Bank", "", "", "", "", "", 29, kSaved, 0, ""}};
}

tw::TCategoryIcons Painted(std::uint32_t argb) {
  tw::TCategoryIcons icons{};
  for (int i = 0; i < tw::kCategoryCount; ++i)
    for (int p = 0; p <= i; ++p)
      icons[i].Pixels[p] = argb;
  return icons;
}

std::string IconStream(const tw::TCategoryIcons& icons) {
  std::string out;
  tw::TStringWriter w(out);
  tw::WriteIconStream(w, icons);
  return out;
}

// count names "Group 0", "Group 1", ..., then the icon stream (or the bytes given instead).
std::string CategoriesBlock(int count, const std::string& iconStream) {
  Bytes b;
  for (int i = 0; i < count; ++i)
    b.Str("Group " + lx::Ansi(std::to_string(i)));
  return b.Raw(iconStream).data;
}

InfoBlockBytes Info(std::int32_t accounts) {
  InfoBlockBytes info;
  info.reserved = {1, 2, 3, 4, 5, 6, 7};
  info.created = kCreated;
  info.modified = kSaved;
  info.comment = "Home";
  info.accountCount = accounts;
  return info;
}

std::string Body(int version, const InfoBlockBytes& info, const std::vector<AccountBytes>& accounts,
                 std::int32_t custom = 0, std::int32_t categoryCount = 30,
                 const std::string& block = {}) {
  Bytes b;
  b.Raw(info.Encode());
  if (version == 4) b.I32(custom).I32(categoryCount).Raw(block);
  for (const auto& a : accounts)
    b.Raw(a.Encode(version));
  return b.data;
}

void ExpectNoMessages(const testing_support::ScriptedAsk& ask) {
  for (const auto& m : ask.shown)
    ADD_FAILURE() << "unexpected message: " << m.caption << ": " << m.text;
}

TEST_F(PassFileTest, ReadsEveryVersionWithAndWithoutEncryption) {
  const auto icons = Painted(0xFF102030);
  for (const auto& c : testing_support::kPassFileVersionCases) {
    SCOPED_TRACE(c.label);
    categories = tw::TCategoryTable();
    prompt = {};
    const bool encrypted = c.flag != 0xFF;
    const std::string body =
        Body(c.version, Info(2), TwoAccounts(), c.custom ? 1 : 0, 30,
             c.custom ? CategoriesBlock(30, IconStream(icons)) : std::string());
    const std::string path =
        Put("v.ack", testing_support::PassFileBytes(c.version, c.flag, std::uint8_t(c.algorithm),
                                                    c.algorithm, "secret", body));
    if (encrypted) prompt.Answer("secret");

    auto list = Read(path);
    ASSERT_TRUE(list);
    ExpectNoMessages(ask);
    EXPECT_EQ(prompt.asked,
              encrypted ? std::vector<std::string>{path} : std::vector<std::string>{});
    EXPECT_EQ(unencrypted, !encrypted);

    EXPECT_EQ(info.Encrypted, encrypted);
    EXPECT_EQ(info.Algorithm, c.algorithm);
    EXPECT_EQ(info.AccessPassphrase, encrypted ? "secret" : "QUENTARIMOLBESTA-1");
    EXPECT_EQ(info.EncryptionMark, 1);
    EXPECT_EQ(info.Reserved, (std::array<std::uint8_t, 7>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(info.FileCreated, kCreated);
    EXPECT_EQ(info.FileModified, kSaved);
    EXPECT_EQ(info.Comment, "Home");
    EXPECT_EQ(info.AccountCount, 2);
    EXPECT_EQ(info.CustomCategories, c.custom ? 1 : 0);
    EXPECT_EQ(info.CategoryCount, 30);

    ASSERT_EQ(list->Count(), 2);
    const auto expected = TwoAccounts();
    for (int i = 0; i < 2; ++i) {
      const tw::TAccount& a = list->Items(i);
      const AccountBytes& e = expected[i];
      EXPECT_EQ(a.Name, e.name);
      EXPECT_EQ(a.Username, e.username);
      EXPECT_EQ(a.Passphrase, e.passphrase);
      EXPECT_EQ(a.URL, e.url);
      EXPECT_EQ(a.Email, e.email);
      EXPECT_EQ(a.Memo, e.memo);
      EXPECT_EQ(a.Category, e.category);
      EXPECT_EQ(a.Created, c.version == 1 ? testing_support::TestNow() : e.created);
      EXPECT_EQ(a.Expires, c.version == 1 ? 0 : e.expires);
      EXPECT_EQ(a.Note, c.version >= 3 ? e.note : "");
    }

    if (c.custom) {
      EXPECT_EQ(categories.CategorySource(), TCategorySource::Custom);
      EXPECT_EQ(categories.CategoryName(0), "Group 0");
      EXPECT_EQ(categories.CategoryName(29), "Group 29");
      EXPECT_EQ(categories.Icons(), icons);
    } else {
      EXPECT_EQ(categories.CategorySource(), TCategorySource::Unset);
      EXPECT_EQ(categories.CategoryName(0), "Category 1");
    }
  }
}

// A pass without a list sees, account by account, what the reader puts in its list: the one
// account it reuses keeps nothing of the record before (a shorter version has no note).
TEST_F(PassFileTest, ScanSeesWhatTheReaderReads) {
  for (const auto& c : testing_support::kPassFileVersionCases) {
    SCOPED_TRACE(c.label);
    std::vector<AccountBytes> accounts = TwoAccounts();
    std::swap(accounts[0], accounts[1]); // the account with empty fields after the full one
    accounts.insert(accounts.begin(), TwoAccounts()[0]);
    const std::string path =
        Put("v.ack", testing_support::PassFileBytes(c.version, c.flag, std::uint8_t(c.algorithm),
                                                    c.algorithm, "secret",
                                                    Body(c.version, Info(3), accounts)));
    prompt = {};
    prompt.Answer("secret").Answer("secret");
    const auto list = Read(path);
    ASSERT_TRUE(list);
    tw::TAccountList seen;
    tw::TPassFileInfo scanned;
    scanned.FileName = path;
    tw::TCategoryTable table;
    const tw::TPassFileRead read =
        tw::ScanPassFile(scanned, table, prompt, ask, [&](const tw::TAccount& a) {
          auto copy = std::make_unique<tw::TAccount>(a.Created);
          copy->Assign(a);
          seen.Add(std::move(copy));
        });
    ASSERT_TRUE(read.Accounts);
    EXPECT_EQ(read.Accounts->Count(), 0) << "nothing is kept";
    ExpectNoMessages(ask);
    ASSERT_EQ(seen.Count(), 3);
    for (int i = 0; i < 3; ++i) {
      const tw::TAccount &a = seen.Items(i), &e = list->Items(i);
      EXPECT_EQ(a.Name, e.Name);
      EXPECT_EQ(a.Username, e.Username);
      EXPECT_EQ(a.Passphrase, e.Passphrase);
      EXPECT_EQ(a.URL, e.URL);
      EXPECT_EQ(a.Email, e.Email);
      EXPECT_EQ(a.Memo, e.Memo);
      EXPECT_EQ(a.Note, e.Note);
      EXPECT_EQ(a.Category, e.Category);
      EXPECT_EQ(a.Created, e.Created);
      EXPECT_EQ(a.Expires, e.Expires);
    }
  }
}

TEST_F(PassFileTest, EveryFailureShowsItsMessageAndOpensNothing) {
  const std::string good = Body(4, Info(2), TwoAccounts());
  std::string truncated = good;
  truncated.resize(truncated.size() - 3);
  auto header = [](std::string_view signature, std::uint8_t version) {
    return Bytes().Raw(signature).U8(version).U8(0xFF).U8(0).U32(0).Fill(32, 0).data;
  };
  InfoBlockBytes noAccounts = Info(1);
  std::string longName = Body(4, noAccounts, {}) + Bytes().I32(0x7FFFFFF0).Raw("abc").data;
  std::filesystem::create_directories(Path("folder.ack"));

  struct Case {
    const char* label;
    std::string path; // a file of that name is written from bytes unless bytes is empty
    std::string bytes;
    std::string text;
    std::string caption;
    bool headerRead;
  };
  const Case cases[] = {
      {"missing file", Path("none.ack"), "", "Error opening password file: File not found", "Error",
       false},
      {"a folder", Path("folder.ack"), "", "Error opening password file: File access denied",
       "Error", false},
      {"11 bytes", Path("f.ack"), std::string("ACKPF\x04\xFF\x00\x00\x00\x00", 11),
       "Password file error: header has incorrect size", "Error", false},
      {"lower-case signature", Path("f.ack"), header("ackpf", 4),
       "Password file error: invalid header ID: ackpf\r\n(You may be trying to open an "
       "unsupported file type.)",
       "Error", false},
      {"signature of control and high bytes", Path("f.ack"),
       std::string("f\x01\"^\xFF", 5) + header("ACKPF", 4).substr(5),
       "Password file error: invalid header ID: 66 01 22 5E FF (hexadecimal)\r\n(You may be "
       "trying to open an unsupported file type.)",
       "Error", false},
      {"version 0", Path("f.ack"), header("ACKPF", 0),
       "Cannot open file: unsupported file version: 0", "Error", false},
      {"version 5", Path("f.ack"), header("ACKPF", 5),
       "Cannot open file: unsupported file version: 5", "Error", false},
      {"body longer than the file", Path("f.ack"),
       testing_support::PassFileBytes(4, 0xFF, 0, 0, "", good, std::uint32_t(good.size() + 100)),
       "The file is damaged (it ends early)\r\nSize mismatch: Read bytes: " +
           std::to_string(good.size()) + " Expected bytes: " + std::to_string(good.size() + 100),
       "Error", true},
      {"largest body length", Path("f.ack"),
       testing_support::PassFileBytes(4, 0xFF, 0, 0, "", good, 0xFFFFFFFFu),
       "The file is damaged (it ends early)\r\nSize mismatch: Read bytes: " +
           std::to_string(good.size()) + " Expected bytes: 4294967295",
       "Error", true},
      {"body shorter than the information block", Path("f.ack"),
       testing_support::PlainFileBytes(4, good.substr(0, 111)), "Stream read error", "Error", true},
      {"last record ends early", Path("f.ack"), testing_support::PlainFileBytes(4, truncated),
       "Unexpected error while loading account data: Stream read error", "Error", true},
      // Nothing is reserved for accounts the body cannot hold.
      {"count far beyond the records", Path("f.ack"),
       testing_support::PlainFileBytes(4, Body(4, Info(0x7FFFFFFF), TwoAccounts())),
       "Unexpected error while loading account data: Stream read error", "Error", true},
      {"string longer than the body", Path("f.ack"), testing_support::PlainFileBytes(4, longName),
       "Unexpected error while loading account data: Stream read error", "Error", true},
      {"version 2 record ends early", Path("f.ack"),
       testing_support::PlainFileBytes(2, Body(2, Info(1), TwoAccounts()).substr(0, 150)),
       "Unexpected error while loading account data: Stream read error", "Error", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ask = {};
    if (!c.bytes.empty()) Put("f.ack", c.bytes);
    EXPECT_FALSE(Read(c.path));
    ASSERT_EQ(ask.shown.size(), 1u);
    EXPECT_EQ(ask.Last().text, c.text);
    EXPECT_EQ(ask.Last().caption, c.caption);
    EXPECT_EQ(ask.Last().kind, lx::MsgKind::Error);
    EXPECT_EQ(ask.Last().buttons, lx::MsgButtons::Ok);
    EXPECT_EQ(unencrypted.has_value(), c.headerRead);
    EXPECT_TRUE(prompt.asked.empty());
  }
}

TEST_F(PassFileTest, AnUnknownAlgorithmIsRefusedBeforeAnythingChanges) {
  for (std::uint8_t algorithm : {2, 0xFE}) {
    SCOPED_TRACE(int(algorithm));
    ask = {};
    const std::string path =
        Put("f.ack", testing_support::PassFileBytes(4, 0x00, algorithm, 0, "secret",
                                                    Body(4, Info(2), TwoAccounts())));
    prompt.Answer("secret");
    EXPECT_FALSE(Read(path));
    ASSERT_EQ(ask.shown.size(), 1u);
    EXPECT_EQ(ask.Last().text, "Password file error: unsupported encryption algorithm: " +
                                   std::to_string(algorithm));
    EXPECT_EQ(ask.Last().caption, "Error");
    EXPECT_EQ(ask.Last().kind, lx::MsgKind::Error);
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_FALSE(unencrypted.has_value());
    EXPECT_TRUE(info.Encrypted);
    EXPECT_EQ(info.Algorithm, 0);
    EXPECT_EQ(info.AccessPassphrase, "");
  }
}

TEST_F(PassFileTest, WithoutEncryptionByteSevenIsIgnoredAndNoPassphraseIsAsked) {
  const std::string path = Put(
      "f.ack", testing_support::PassFileBytes(4, 0xFF, 1, 1, "", Body(4, Info(2), TwoAccounts())));
  auto list = Read(path);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_TRUE(prompt.asked.empty());
  EXPECT_FALSE(info.Encrypted);
  EXPECT_EQ(info.Algorithm, 0);
}

TEST_F(PassFileTest, PassphraseLoop) {
  const std::string path = Put(
      "f.ack", testing_support::EncryptedFileBytes(4, 1, "right", Body(4, Info(2), TwoAccounts())));

  // A wrong passphrase, OK, then the right one.
  prompt.Answer("wrong").Answer("right");
  ask.Answer(lx::MsgAnswer::Ok);
  auto list = Read(path);
  ASSERT_TRUE(list);
  EXPECT_EQ(prompt.asked, (std::vector<std::string>{path, path}));
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_EQ(ask.Last().text, kWrongPassphrase);
  EXPECT_EQ(ask.Last().caption, "Information");
  EXPECT_EQ(ask.Last().kind, lx::MsgKind::Information);
  EXPECT_EQ(ask.Last().buttons, lx::MsgButtons::OkCancel);
  EXPECT_EQ(info.AccessPassphrase, "right");

  // A wrong one and Cancel.
  ask = {};
  prompt = {};
  prompt.Answer("wrong");
  ask.Answer(lx::MsgAnswer::Cancel);
  EXPECT_FALSE(Read(path));
  EXPECT_EQ(ask.shown.size(), 1u);
  EXPECT_EQ(info.AccessPassphrase, "");
  EXPECT_EQ(unencrypted, false);

  // A cancelled prompt ends the reading without a word.
  ask = {};
  prompt = {};
  EXPECT_FALSE(Read(path));
  EXPECT_EQ(prompt.asked.size(), 1u);
  EXPECT_TRUE(ask.shown.empty());
}

TEST_F(PassFileTest, AFileWithoutEncryptionAndADamagedVerifierRepeatsUntilCancel) {
  std::string bytes = testing_support::PlainFileBytes(4, Body(4, Info(0), {}));
  bytes[20] ^= 0x55;
  const std::string path = Put("f.ack", bytes);
  ask.Answer(lx::MsgAnswer::Ok).Answer(lx::MsgAnswer::Ok).Answer(lx::MsgAnswer::Cancel);
  EXPECT_FALSE(Read(path));
  EXPECT_EQ(ask.shown.size(), 3u);
  EXPECT_TRUE(ask.AllAnswered());
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(PassFileTest, AShortVerifierCanOnlyMismatch) {
  std::string bytes = testing_support::PlainFileBytes(4, "");
  bytes.resize(30);
  ask.Answer(lx::MsgAnswer::Cancel);
  EXPECT_FALSE(Read(Put("f.ack", bytes)));
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_EQ(ask.Last().text, kWrongPassphrase);
}

TEST_F(PassFileTest, NoAccountsWithTrailingBytesOpensAnEmptyFile) {
  const std::string body = Body(4, Info(0), {}) + std::string(500, '\x5A');
  auto list = Read(Put("f.ack", testing_support::PlainFileBytes(4, body)));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 0);
  ExpectNoMessages(ask);

  InfoBlockBytes negative = Info(-5);
  list = Read(Put("f.ack", testing_support::PlainFileBytes(3, Body(3, negative, {}))));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(PassFileTest, CommentOfEightyThreeCharactersAndAnOversizedLengthByte) {
  InfoBlockBytes block = Info(0);
  block.comment = lx::AnsiString(83, 'c');
  block.comment[82] = 'Z';
  ASSERT_TRUE(Read(Put("f.ack", testing_support::PlainFileBytes(4, Body(4, block, {})))));
  EXPECT_EQ(info.Comment, block.comment);

  block.comment = "short";
  block.lengthByte = 200;
  block.commentFill = 'x';
  ASSERT_TRUE(Read(Put("f.ack", testing_support::PlainFileBytes(4, Body(4, block, {})))));
  EXPECT_EQ(info.Comment, "short" + lx::AnsiString(78, 'x'));
}

TEST_F(PassFileTest, CategoriesBlockForMergeIsReadAndDropped) {
  const std::string body =
      Body(4, Info(2), TwoAccounts(), 1, 30, CategoriesBlock(30, IconStream(Painted(0xFF00FF00))));
  auto list = Read(Put("f.ack", testing_support::PlainFileBytes(4, body)), true);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Items(1).Name, "Bank");
  EXPECT_EQ(categories.CategorySource(), TCategorySource::Unset);
  EXPECT_EQ(categories.Names(), tw::FactoryCategoryNames());
  EXPECT_EQ(categories.Icons(), tw::TCategoryIcons{});
}

TEST_F(PassFileTest, CategoryCountsOtherThanThirty) {
  // More than 30: the names beyond the thirtieth are read past, and the accounts follow intact.
  std::string body =
      Body(4, Info(2), TwoAccounts(), 1, 32, CategoriesBlock(32, IconStream(Painted(0xFF0000FF))));
  auto list = Read(Put("f.ack", testing_support::PlainFileBytes(4, body)));
  ASSERT_TRUE(list);
  EXPECT_EQ(categories.CategorySource(), TCategorySource::Custom);
  EXPECT_EQ(categories.CategoryName(29), "Group 29");
  EXPECT_EQ(info.CategoryCount, 32);
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Items(1).Name, "Bank");
  EXPECT_EQ(list->Items(1).Category, 29);

  // Fewer: only the first names change.
  categories = tw::TCategoryTable();
  categories.SetCategoryName(3, "Kept");
  body = Body(4, Info(2), TwoAccounts(), 1, 3, CategoriesBlock(3, IconStream(Painted(0xFF0000FF))));
  list = Read(Put("f.ack", testing_support::PlainFileBytes(4, body)));
  ASSERT_TRUE(list);
  EXPECT_EQ(categories.CategoryName(2), "Group 2");
  EXPECT_EQ(categories.CategoryName(3), "Kept");
  EXPECT_EQ(categories.CategoryName(4), "Category 5");
  ExpectNoMessages(ask);
}

TEST_F(PassFileTest, ADamagedCategoriesBlockIsNotReported) {
  const std::string body = Body(4, Info(0), {}, 1, 30, CategoriesBlock(30, "XPF0 broken"));
  auto list = Read(Put("f.ack", testing_support::PlainFileBytes(4, body)));
  ASSERT_TRUE(list);
  EXPECT_EQ(categories.CategorySource(), TCategorySource::Failed);
  ExpectNoMessages(ask);
}

} // namespace
