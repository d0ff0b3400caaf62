// The JSON document of tallowin-cli dump and load, below the commands: the text written account
// by account, what it leaves in freed memory, and trees too deep to walk by recursion.
//
// This program replaces the global operator new and delete so that a test can look into every
// block as it is freed; outside such a test they are malloc and free.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/passfile_json.h"
#include "cli/terminal.h"
#include "core/builtin_icons.h"
#include "lx/ansi_string.h"
#include "lx/datetime_value.h"
#include "lx/error.h"

namespace {

// While set, every freed block is searched for the text.
std::atomic<const char*> gWatchedText{nullptr};
std::atomic<int> gFreedCopies{0};

void LookIntoFreedBlock(void* block) noexcept {
  const char* text = gWatchedText.load();
  if (!text || !block) return;
  if (::memmem(block, ::malloc_usable_size(block), text, std::strlen(text))) ++gFreedCopies;
}

} // namespace

// GCC takes the free() below, inlined into a delete expression, for a mismatch with new; it is
// this file's own pair of allocation functions.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
  LookIntoFreedBlock(block);
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  LookIntoFreedBlock(block);
  std::free(block);
}

namespace {

// A stream over a buffer that never grows, so that the output itself leaves no freed copies.
class FixedBuffer : public std::streambuf {
public:
  explicit FixedBuffer(std::size_t size) : data_(size) { setp(data_.data(), data_.data() + size); }
  std::string Text() const { return std::string(pbase(), pptr()); }

private:
  std::vector<char> data_;
};

// What a document of tallowin-cli needs around it: a command's streams and message box.
struct CommandHost {
  std::istringstream in;
  std::ostringstream out, err;
  cli::StreamPassphrases source{in};
  app::configuration::TTallowinOptions options;
  cli::Context ctx{{}, in, out, err, source, false, options};
  cli::CliAsk ask{ctx};
};

CommandHost& Host() {
  static CommandHost host;
  return host;
}

void Fill(cli::PassFileDocument& doc, int accounts, bool customCategories) {
  tw::TPassFileInfo info;
  info.Encrypted = true;
  info.Algorithm = 1;
  info.Comment = "Caf\xE9 \"quoted\" \\ accounts";
  info.FileCreated = lx::EncodeDate(2004, 1, 5);
  info.FileModified = std::numeric_limits<double>::quiet_NaN();
  info.AccountCount = accounts;
  if (customCategories) {
    tw::TCategoryNames names = doc.Categories.Names();
    names[3] = "\x80uro \x01 sort";
    doc.Categories.SetNames(names);
    doc.Categories.SetCustomIcons(tw::BuiltInCategoryIcons());
  }
  auto list = std::make_unique<tw::TAccountList>();
  for (int i = 0; i < accounts; ++i) {
    auto a = std::make_unique<tw::TAccount>();
    a->Name = "Account " + lx::Ansi(std::to_string(i));
    a->Username = "user\t\xFF";
    a->Passphrase = "Watched passphrase, long enough for the heap #" + lx::Ansi(std::to_string(i));
    a->Memo = "line 1\r\nline 2 \x80 \x9F";
    a->Note = i % 2 ? "" : "n\xF6te";
    a->Category = i - 1;
    a->Created = lx::EncodeDate(2020, 2, 29) + 0.25 + i;
    a->Expires = i % 3 == 0 ? 0 : i % 3 == 1 ? 1e308 : -std::numeric_limits<double>::infinity();
    list->Add(std::move(a));
  }
  doc.Session.Adopt(info, std::move(list));
}

std::string Written(const cli::PassFileDocument& doc) {
  std::ostringstream out;
  cli::WriteDocumentJson(doc, out);
  return out.str();
}

TEST(PassFileJson, WrittenTextIsTheWholeTreeDumpedByteForByte) {
  struct Case {
    const char* label;
    int accounts;
    bool custom;
  };
  const Case cases[] = {{"no accounts", 0, false},
                        {"one account", 1, false},
                        {"several accounts, custom categories", 7, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    cli::PassFileDocument doc(Host().ctx, Host().ask);
    Fill(doc, c.accounts, c.custom);
    EXPECT_EQ(Written(doc), cli::DocumentToJson(doc).dump(2) + "\n");
  }
  // And the tree still reads back into the same accounts.
  cli::PassFileDocument doc(Host().ctx, Host().ask);
  Fill(doc, 3, true);
  cli::PassFileDocument back(Host().ctx, Host().ask);
  cli::DocumentFromJson(cli::Json::parse(Written(doc)), "back.ack", back);
  ASSERT_EQ(back.Accounts()->Count(), 3);
  EXPECT_EQ(back.Accounts()->Items(2).Passphrase, doc.Accounts()->Items(2).Passphrase);
  EXPECT_EQ(back.Accounts()->Items(2).Memo, doc.Accounts()->Items(2).Memo);
  EXPECT_EQ(back.Categories.CategoryName(3), "\x80uro \x01 sort");
}

TEST(PassFileJson, WritingLeavesNoPassphraseInFreedMemory) {
  cli::PassFileDocument doc(Host().ctx, Host().ask);
  Fill(doc, 500, true);
  FixedBuffer buffer(4u << 20);
  std::ostream out(&buffer);
  gFreedCopies = 0;
  gWatchedText = "Watched passphrase";
  cli::WriteDocumentJson(doc, out);
  gWatchedText = nullptr;
  EXPECT_EQ(gFreedCopies.load(), 0);
  // The watch itself works: the passphrases were written, and a freed copy is seen.
  EXPECT_NE(buffer.Text().find("Watched passphrase, long enough for the heap #499"),
            std::string::npos);
  gWatchedText = "Watched passphrase";
  delete new std::string(lx::AnsiBytes(doc.Accounts()->Items(0).Passphrase));
  gWatchedText = nullptr;
  EXPECT_EQ(gFreedCopies.load(), 1);
}

TEST(PassFileJson, WipesTreesTooDeepForRecursion) {
  cli::Json root = cli::Json::array();
  cli::Json* innermost = &root;
  for (int i = 0; i < 500000; ++i) {
    innermost->push_back(cli::Json::array());
    innermost = &innermost->back();
  }
  innermost->push_back("secret text");
  cli::WipeJson(root);
  EXPECT_TRUE(root.is_null());
}

TEST(PassFileJson, ReadsOneValueNoDeeperThanADocument) {
  std::istringstream in(R"({"Accounts": [{"Created": {"Value": 1}}]} rest)");
  cli::Json json = cli::ReadJson(in);
  EXPECT_EQ(json["Accounts"][0]["Created"]["Value"], 1);
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ(rest, " rest");

  for (std::string deep : {std::string(R"({"a": [[[{}]]]})"), std::string(5, '[')}) {
    std::istringstream tooDeep(deep);
    EXPECT_THROW(cli::ReadJson(tooDeep), lx::Error) << deep;
  }
  std::istringstream broken("[1, 2");
  EXPECT_THROW(cli::ReadJson(broken), nlohmann::json::exception);
}

} // namespace
