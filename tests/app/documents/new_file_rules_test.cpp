// The checks of a new file's name and passphrase, with their messages.
#include <gtest/gtest.h>

#include <fstream>

#include "app/documents/new_file_rules.h"
#include "support/scripted_ask.h"
#include "support/temp_dir.h"

using app::documents::TNewFileField;

TEST(NewFileRules, PassphraseRulesInTheirOrder) {
  struct Case {
    const char* passphrase;
    const char* verify;
    int minPassLen;
    TNewFileField field;
    const char* message;
  };
  const Case cases[] = {
      {"", "", 8, TNewFileField::Passphrase, "File access passphrase cannot be blank"},
      {"", "x", 8, TNewFileField::Passphrase, "File access passphrase cannot be blank"},
      {"Secret12", "secret12", 8, TNewFileField::Verify,
       "Passphrases do not match. Please enter the same passphrase twice."},
      {"short", "other", 8, TNewFileField::Verify,
       "Passphrases do not match. Please enter the same passphrase twice."},
      {"1234567", "1234567", 8, TNewFileField::Passphrase,
       "Access passphrase is too short. Minimum length: 8 characters"},
      {"12345678", "12345678", 8, TNewFileField::None, nullptr},
      {"a", "a", 0, TNewFileField::None, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.passphrase);
    testing_support::ScriptedAsk ask;
    EXPECT_EQ(app::documents::CheckNewPassphrase(c.passphrase, c.verify, c.minPassLen, ask),
              c.field);
    if (!c.message) {
      EXPECT_TRUE(ask.shown.empty());
      continue;
    }
    ASSERT_EQ(ask.shown.size(), 1u);
    EXPECT_EQ(ask.Last().text, c.message);
    EXPECT_EQ(ask.Last().caption, "Error");
    EXPECT_EQ(ask.Last().kind, lx::MsgKind::Error);
    EXPECT_EQ(ask.Last().buttons, lx::MsgButtons::Ok);
  }
}

TEST(NewFileRules, AnExistingFileNeedsOkAndANewNameMustBeValid) {
  testing_support::TempDir tmp;
  const std::string existing = (tmp.Path() / "café.ack").string();
  std::ofstream(existing) << "x";

  for (auto answer : {lx::MsgAnswer::Ok, lx::MsgAnswer::Cancel}) {
    testing_support::ScriptedAsk ask;
    ask.Answer(answer);
    EXPECT_EQ(app::documents::CheckNewFileName(existing, ask),
              answer == lx::MsgAnswer::Ok ? TNewFileField::None : TNewFileField::FileName);
    ASSERT_EQ(ask.shown.size(), 1u);
    EXPECT_EQ(ask.Last().text,
              "File \"" + existing + "\" already exists. Overwrite existing file?");
    EXPECT_EQ(ask.Last().caption, "Warning");
    EXPECT_EQ(ask.Last().buttons, lx::MsgButtons::OkCancel);
  }

  testing_support::ScriptedAsk ask;
  const std::string invalid = (tmp.Path() / "a?b.ack").string();
  EXPECT_EQ(app::documents::CheckNewFileName(invalid, ask), TNewFileField::FileName);
  EXPECT_EQ(ask.Last().text, "\"" + invalid + "\" is not a valid file name.");
  EXPECT_EQ(app::documents::CheckNewFileName((tmp.Path() / "fine.ack").string(), ask),
            TNewFileField::None);
}

TEST(NewFileRules, CompletesTheNameThatIsWritten) {
  const std::string docs = "/home/u/Documents";
  struct Case {
    const char* typed;
    std::string written;
  };
  const Case cases[] = {
      {"secrets", docs + "/secrets.ack"},
      {"\"secrets\"", docs + "/secrets.ack"},
      {"secrets.txt", docs + "/secrets.ack"},
      {"Pw.ACK", docs + "/Pw.ack"},
      {"archive.tar.gz", docs + "/archive.tar.ack"},
      {".hidden", docs + "/.hidden.ack"},
      {"'/srv/my files/pw'", "/srv/my files/pw.ack"},
      {"/srv/v1.2/pw", "/srv/v1.2/pw.ack"},
      {"sub/pw.ack", "sub/pw.ack"}, // a relative folder is the user's own choice
      {"", ""},                     // nothing to complete: the validity check refuses it
      {"/srv/", "/srv/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(app::documents::CompleteNewFileName(c.typed, docs), c.written);
  }
}
