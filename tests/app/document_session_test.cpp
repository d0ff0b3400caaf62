// The document session: opening, saving, new files and reading for a merge, with the flags,
// options and recent files it keeps.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "app/document_session.h"
#include "core/account.h"
#include "integration/integration_registrar.h"
#include "lx/safe_file.h"
#include "support/scripted_ask.h"
#include "support/temp_dir.h"

namespace {

class Prompt : public tw::IPassphrasePrompt {
public:
  lx::AnsiString AskPassphrase(const std::string& fileName) override {
    asked.push_back(fileName);
    if (answers.empty()) return {};
    lx::AnsiString a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<lx::AnsiString> answers;
  std::vector<std::string> asked;
};

struct View : app::IDocumentView {
  void Resort() override { ++resorts; }
  void RefreshTitle() override { ++titles; }
  int resorts = 0, titles = 0;
};

class DocumentSession : public testing::Test {
protected:
  void SetUp() override {
    tw::StandInIntegrationRegistrar registrar;
    app::SetDefaultOptions(options, "", registrar);
    options.MRUUse = true;
    options.MRUCount = 4;
  }
  std::string Path(const std::string& name) const { return (tmp.Path() / name).string(); }

  // A file of `accounts` accounts, written through a session of its own.
  std::string MakeFile(const std::string& name, const lx::AnsiString& passphrase, int accounts) {
    tw::TCategoryTable table;
    app::TDocumentSession maker(options, table, ask, prompt);
    tw::TPassFileInfo info;
    info.FileName = Path(name);
    info.Encrypted = !passphrase.empty();
    info.AccessPassphrase = passphrase;
    EXPECT_TRUE(maker.NewFile(info));
    for (int i = 0; i < accounts; ++i) {
      auto account = std::make_unique<tw::TAccount>(0.0);
      account->Name = "account " + lx::Ansi(std::to_string(i));
      maker.Accounts->Add(std::move(account));
    }
    EXPECT_TRUE(maker.SaveFile());
    return Path(name);
  }

  testing_support::TempDir tmp;
  app::TTallowinOptions options;
  tw::TCategoryTable categories;
  testing_support::ScriptedAsk ask;
  Prompt prompt;
  View view;
  app::TDocumentSession session{options, categories, ask, prompt, nullptr, &view};
};

TEST_F(DocumentSession, OpeningSetsTheFlagsTheOptionsAndTheRecentFiles) {
  const std::string plain = MakeFile("plain.ack", "", 2);
  const std::string secret = MakeFile("secret.ack", "passphrase", 3);

  ASSERT_TRUE(session.OpenFile("\"" + plain + "\""));
  EXPECT_TRUE(session.FileLoaded);
  EXPECT_TRUE(session.PreviouslyUnencrypted);
  EXPECT_EQ(session.Accounts->Count(), 2);
  EXPECT_EQ(session.Info.FileName, plain);
  EXPECT_EQ(categories.CategorySource(), tw::TCategorySource::Standard);
  EXPECT_EQ(view.resorts, 1);

  prompt.answers = {"passphrase"};
  ASSERT_TRUE(session.OpenFile(secret));
  EXPECT_FALSE(session.PreviouslyUnencrypted);
  EXPECT_EQ(session.Accounts->Count(), 3);
  EXPECT_EQ(options.LastFile, secret);
  EXPECT_EQ(session.RecentFiles.Items(), (std::vector<std::string>{secret, plain}));
  EXPECT_TRUE(ask.shown.empty());
}

TEST_F(DocumentSession, AMissingFileIsReportedAndChangesNothing) {
  const std::string plain = MakeFile("plain.ack", "", 1);
  ASSERT_TRUE(session.OpenFile(plain));
  const std::string missing = Path("none.ack");
  EXPECT_FALSE(session.OpenFile(missing));
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_EQ(ask.Last().text, "Cannot open password file:\r" + missing + "\rFile does not exist.");
  EXPECT_EQ(ask.Last().caption, "Error");
  EXPECT_TRUE(session.FileLoaded);
  EXPECT_EQ(session.Info.FileName, plain);
  EXPECT_EQ(options.LastFile, plain);
}

TEST_F(DocumentSession, ACancelledPromptLeavesTheSessionEmptyWithTheFileListed) {
  const std::string plain = MakeFile("plain.ack", "", 1);
  const std::string secret = MakeFile("secret.ack", "passphrase", 1);
  ASSERT_TRUE(session.OpenFile(plain));

  EXPECT_FALSE(session.OpenFile(secret)); // the prompt is cancelled
  EXPECT_EQ(prompt.asked, std::vector<std::string>{secret});
  EXPECT_FALSE(session.FileLoaded);
  EXPECT_EQ(session.Accounts, nullptr);
  EXPECT_EQ(session.Info.FileName, secret);
  EXPECT_EQ(session.RecentFiles.Items().front(), secret);
  EXPECT_FALSE(session.PreviouslyUnencrypted); // the header was read
  EXPECT_TRUE(ask.shown.empty());
}

TEST_F(DocumentSession, ReadingForAMergeLeavesTheOpenDocumentAlone) {
  const std::string mine = MakeFile("mine.ack", "passphrase", 2);
  const std::string other = MakeFile("other.ack", "", 5);
  prompt.answers = {"passphrase"};
  ASSERT_TRUE(session.OpenFile(mine));
  const auto recent = session.RecentFiles.Items();

  // A file that cannot be read, then one that can.
  tw::TPassFileInfo missing;
  missing.FileName = Path("none.ack");
  EXPECT_EQ(session.ReadForMerge(missing).Accounts, nullptr);
  tw::TPassFileInfo info;
  info.FileName = other;
  auto read = session.ReadForMerge(info);
  ASSERT_TRUE(read.Accounts);
  EXPECT_EQ(read.Accounts->Count(), 5);

  EXPECT_TRUE(session.FileLoaded);
  EXPECT_FALSE(session.PreviouslyUnencrypted);
  EXPECT_EQ(session.Info.FileName, mine);
  EXPECT_EQ(session.Accounts->Count(), 2);
  EXPECT_EQ(options.LastFile, mine);
  EXPECT_EQ(session.RecentFiles.Items(), recent);
}

TEST_F(DocumentSession, SavingUpdatesLastFileAndTheRecentFilesOnlyOnSuccess) {
  const std::string plain = MakeFile("plain.ack", "", 1);
  ASSERT_TRUE(session.OpenFile(plain));
  session.Info.Encrypted = true;
  session.Info.AccessPassphrase = "passphrase";
  session.Info.Modified = true;
  ASSERT_TRUE(session.SaveFile());
  EXPECT_FALSE(session.Info.Modified);
  EXPECT_FALSE(session.PreviouslyUnencrypted);

  // Saving under a folder that does not exist fails: LastFile follows, the list does not.
  const std::string nowhere = Path("missing/x.ack");
  session.Info.FileName = nowhere;
  session.Info.Modified = true;
  EXPECT_FALSE(session.SaveFile());
  EXPECT_EQ(ask.Last().text, "Error writing password file: No such file or directory");
  EXPECT_TRUE(session.Info.Modified);
  EXPECT_EQ(options.LastFile, nowhere);
  EXPECT_EQ(session.RecentFiles.Items(), std::vector<std::string>{plain});
}

TEST_F(DocumentSession, ANewFileIsWrittenAtOnceAndOpen) {
  tw::TPassFileInfo info;
  info.FileName = Path("new.ack");
  info.Encrypted = true;
  info.AccessPassphrase = "passphrase";
  info.Comment = "mine";
  ASSERT_TRUE(session.NewFile(info));
  EXPECT_TRUE(session.FileLoaded);
  EXPECT_FALSE(session.Info.Modified);
  EXPECT_EQ(session.Accounts->Count(), 0);
  EXPECT_TRUE(std::filesystem::exists(info.FileName));

  // Unwritable: it stays open and modified.
  info.FileName = Path("missing/new.ack");
  EXPECT_FALSE(session.NewFile(info));
  EXPECT_TRUE(session.FileLoaded);
  EXPECT_TRUE(session.Info.Modified);
}

TEST_F(DocumentSession, WithoutRecentFilesNothingIsListed) {
  options.MRUUse = false;
  ASSERT_TRUE(session.OpenFile(MakeFile("plain.ack", "", 1)));
  EXPECT_TRUE(session.RecentFiles.Items().empty());
}

} // namespace
