// Keeping the open file in step with the disk, driven by a fake file watcher and a fake clock on
// real files: quiet reloads, the merge with unsaved changes, a changed passphrase, a damaged
// replacement, a file that vanishes and comes back, a change the watcher missed, conflict copies.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/documents/conflict_copies.h"
#include "app/documents/disk_sync.h"
#include "core/account.h"
#include "integration/integration_registrar.h"
#include "lx/safe_file.h"
#include "passfile/passfile_io.h"
#include "support/scripted_ask.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using lx::MsgAnswer;
using Spec = std::vector<std::string>; // "Name=user name"

class FakeWatcher : public app::documents::IFileWatcher {
public:
  void Watch(const std::string& path, std::function<void()> onChange) override {
    watched = path;
    onChange_ = std::move(onChange);
  }
  void Stop() override {
    watched.clear();
    onChange_ = {};
    pending = {};
  }
  void After(std::chrono::milliseconds, std::function<void()> then) override {
    pending = std::move(then);
  }
  // The system reports a change, and the settling time passes.
  void ChangeSeen() {
    if (onChange_) onChange_();
    RunPending();
  }
  void RunPending() {
    auto then = std::move(pending);
    pending = {};
    if (then) then();
  }
  std::string watched;
  std::function<void()> pending;

private:
  std::function<void()> onChange_;
};

struct FakeClock : lx::IMonotonicClock {
  std::chrono::steady_clock::time_point Now() const override { return now; }
  std::chrono::steady_clock::time_point now{};
};

struct Host : app::documents::IDiskSyncHost {
  bool DiskSyncWaits() const override { return waits; }
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  std::optional<lx::AnsiString> ShownAccountName() const override { return shown; }
  void ShowAccountNamed(const std::optional<lx::AnsiString>& name) override {
    shownAgain.push_back(name);
  }
  bool waits = false;
  std::optional<lx::AnsiString> shown;
  std::vector<std::optional<lx::AnsiString>> shownAgain;
  std::vector<std::string> statuses;
};

class DiskSync : public testing::Test {
protected:
  void SetUp() override {
    tw::StandInIntegrationRegistrar registrar;
    app::configuration::SetDefaultOptions(options, "", registrar);
    options.AutoSave = false;
    options.MakeBackup = false;
    options.MRUUse = false;
    session.SetKeepsDiskVersion();
  }

  // Written beside the target and renamed over it, as sync tools replace files.
  void Replace(const std::string& path, const Spec& spec, const lx::AnsiString& passphrase) {
    tw::TAccountList list;
    for (const std::string& entry : spec) {
      auto account = std::make_unique<tw::TAccount>(40000.0);
      account->Name = lx::Ansi(entry.substr(0, entry.find('=')));
      account->Username = lx::Ansi(entry.substr(entry.find('=') + 1));
      list.Add(std::move(account));
    }
    tw::TPassFileInfo info;
    info.FileName = tmp.File(".incoming");
    info.AccessPassphrase = passphrase;
    tw::TCategoryTable table;
    testing_support::ScriptedAsk quiet;
    ASSERT_TRUE(tw::WritePassFile(info, &list, table, quiet));
    fs::rename(info.FileName, path);
  }
  std::string Open(const Spec& spec, const lx::AnsiString& passphrase = "pw") {
    const std::string path = tmp.File("p.ack");
    Replace(path, spec, passphrase);
    prompt.Answer(passphrase);
    EXPECT_TRUE(session.OpenFile(path));
    sync.Follow();
    watcher.RunPending(); // the look for conflict copies after opening
    return path;
  }
  static Spec SpecOf(const tw::TAccountList& list) {
    Spec spec;
    for (int i = 0; i < list.Count(); ++i)
      spec.push_back(std::string(lx::AnsiBytes(list.Items(i).Name)) + "=" +
                     std::string(lx::AnsiBytes(list.Items(i).Username)));
    return spec;
  }
  // What the file on the disk holds now.
  Spec OnDisk(const std::string& path, const lx::AnsiString& passphrase = "pw") {
    tw::TPassFileInfo info;
    info.FileName = path;
    tw::TCategoryTable table;
    testing_support::ScriptedPrompt once;
    once.Answer(passphrase);
    testing_support::ScriptedAsk quiet;
    auto read = tw::ReadPassFile(info, false, table, once, quiet);
    return read.Accounts ? SpecOf(*read.Accounts) : Spec{"(unreadable)"};
  }
  void EditHere(int index, const std::string& user) {
    session.Accounts()->Items(index).Username = lx::Ansi(user);
    session.SetModified(true);
  }

  testing_support::TempDir tmp;
  app::configuration::TTallowinOptions options;
  tw::TCategoryTable categories;
  testing_support::ScriptedAsk ask;
  testing_support::ScriptedPrompt prompt;
  app::documents::TDocumentSession session{options, categories, ask, prompt};
  FakeWatcher watcher;
  FakeClock clock;
  Host host;
  app::documents::TDiskSync sync{session, watcher, host, clock};
};

TEST_F(DiskSync, ReloadsQuietlyKeepingTheShownAccount) {
  const std::string path = Open({"Mail=old", "Bank=b"});
  EXPECT_EQ(watcher.watched, path);
  host.shown = "Mail";
  Replace(path, {"Bank=b", "Mail=new", "Shop=s"}, "pw");
  watcher.ChangeSeen();
  EXPECT_EQ(SpecOf(*session.Accounts()), (Spec{"Bank=b", "Mail=new", "Shop=s"}));
  EXPECT_FALSE(session.Info().Modified);
  EXPECT_EQ(host.statuses, (std::vector<std::string>{"Reloaded: changed on disk"}));
  EXPECT_EQ(host.shownAgain, (std::vector<std::optional<lx::AnsiString>>{"Mail"}));
  EXPECT_TRUE(ask.shown.empty());
  EXPECT_EQ(prompt.asked.size(), 1u) << "only on opening: the passphrase it had opens it";

  // Our own save is no change made elsewhere; nor is a file replaced by an identical copy.
  EditHere(0, "b2");
  ASSERT_TRUE(session.SaveFile());
  watcher.ChangeSeen();
  fs::copy_file(path, tmp.File("same"));
  fs::rename(tmp.File("same"), path);
  watcher.ChangeSeen();
  EXPECT_EQ(host.statuses.size(), 1u);
  EXPECT_TRUE(ask.shown.empty());
}

TEST_F(DiskSync, WaitsWhileADialogIsOpenOrTheAccountsAreHidden) {
  const std::string path = Open({"A=a"});
  host.waits = true;
  Replace(path, {"A=b"}, "pw");
  watcher.ChangeSeen();
  EXPECT_EQ(SpecOf(*session.Accounts()), (Spec{"A=a"}));
  ASSERT_TRUE(watcher.pending) << "tried again later";
  host.waits = false;
  watcher.RunPending();
  EXPECT_EQ(SpecOf(*session.Accounts()), (Spec{"A=b"}));
}

struct ChoiceCase {
  const char* what;
  MsgAnswer answer;
  Spec onDisk;
  bool modifiedAfter;
};

class DiskSyncChoice : public DiskSync, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(DiskSyncChoice, UnsavedChangesAskFirst) {
  const ChoiceCase& c = GetParam();
  const std::string path = Open({"A=a", "B=b", "C=c"});
  EditHere(0, "a here");
  Replace(path, {"A=a", "B=b there", "D=d"}, "pw");
  ask.Answer(c.answer);
  watcher.ChangeSeen();
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_EQ(ask.shown[0].text.rfind(app::documents::kChangedElsewhereText, 0), 0u);
  EXPECT_NE(ask.shown[0].text.find("Yes: Merge its changes into yours\rNo: Keep yours and "
                                   "overwrite\rCancel: Cancel"),
            std::string::npos);
  EXPECT_EQ(ask.shown[0].defaultAnswer, MsgAnswer::Yes) << "Enter merges, which loses nothing";
  EXPECT_EQ(OnDisk(path), c.onDisk);
  EXPECT_EQ(session.Info().Modified, c.modifiedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DiskSyncChoice,
    testing::Values(
        // C deleted there and unchanged here is deleted; D added there is taken.
        ChoiceCase{"merge", MsgAnswer::Yes, {"A=a here", "B=b there", "D=d"}, false},
        ChoiceCase{"overwrite", MsgAnswer::No, {"A=a here", "B=b", "C=c"}, false},
        ChoiceCase{"cancel", MsgAnswer::Cancel, {"A=a", "B=b there", "D=d"}, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(DiskSync, CancelledMergeNeverLetsASaveOverwrite) {
  const std::string path = Open({"A=a"});
  EditHere(0, "here");
  Replace(path, {"A=there"}, "pw");
  ask.Answer(MsgAnswer::Cancel);
  watcher.ChangeSeen();
  // The same version is not asked about again until it changes, but a save still asks.
  watcher.ChangeSeen();
  EXPECT_EQ(ask.shown.size(), 1u);
  ask.Answer(MsgAnswer::Cancel);
  EXPECT_FALSE(session.SaveFile());
  EXPECT_EQ(ask.shown.size(), 2u);
  EXPECT_EQ(OnDisk(path), (Spec{"A=there"}));
  // Both changed one account differently: ours keeps the name, theirs is renamed.
  ask.Answer(MsgAnswer::Yes);
  EXPECT_TRUE(session.SaveFile());
  EXPECT_EQ(OnDisk(path), (Spec{"A=here", "A 1=there"}));
}

TEST_F(DiskSync, ChangeTheWatcherMissedIsCaughtBeforeTheSave) {
  const std::string path = Open({"A=a", "B=b"});
  EditHere(1, "b here");
  Replace(path, {"A=a there", "B=b"}, "pw"); // a network share: no event
  ask.Answer(MsgAnswer::Yes);
  EXPECT_TRUE(session.SaveFile());
  EXPECT_EQ(OnDisk(path), (Spec{"A=a there", "B=b here"}));
  EXPECT_EQ(ask.shown.size(), 1u);
  // And the merged file is the version now known: the next save asks nothing.
  EditHere(0, "again");
  EXPECT_TRUE(session.SaveFile());
  EXPECT_EQ(ask.shown.size(), 1u);
}

TEST_F(DiskSync, NewPassphraseOnDiskIsAskedFor) {
  const std::string path = Open({"A=a"}, "old pw");
  Replace(path, {"A=a", "B=b"}, "new pw");
  prompt.Answer("new pw");
  watcher.ChangeSeen();
  ASSERT_EQ(prompt.asked, (std::vector<std::string>{path, path}));
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_NE(ask.shown[0].text.find("no longer opens with its passphrase"), std::string::npos);
  EXPECT_EQ(SpecOf(*session.Accounts()), (Spec{"A=a", "B=b"}));
  EXPECT_EQ(session.Info().AccessPassphrase, "new pw");
  // Saved from now on under the new passphrase.
  EditHere(0, "z");
  ASSERT_TRUE(session.SaveFile());
  EXPECT_EQ(OnDisk(path, "new pw"), (Spec{"A=z", "B=b"}));
}

TEST_F(DiskSync, CancelledPassphraseKeepsTheAccountsAndTheFile) {
  const std::string path = Open({"A=a"}, "old pw");
  Replace(path, {"B=b"}, "new pw");
  watcher.ChangeSeen(); // the prompt is cancelled
  EXPECT_EQ(SpecOf(*session.Accounts()), (Spec{"A=a"}));
  EXPECT_EQ(host.statuses.back(),
            "Not loaded: the password file on disk opens with another passphrase.");
  EditHere(0, "here");
  ask.Answer(MsgAnswer::Cancel);
  EXPECT_FALSE(session.SaveFile());
  EXPECT_EQ(OnDisk(path, "new pw"), (Spec{"B=b"}));
}

TEST_F(DiskSync, DamagedReplacementIsRetriedWhenItChangesAgain) {
  const std::string path = Open({"A=a"});
  Replace(path, {"A=a", "B=b", "C=c"}, "pw");
  const std::string bytes = lx::ReadWholeFile(path);
  lx::WriteFileAtomically(path, bytes.substr(0, bytes.size() - 20)); // half written
  watcher.ChangeSeen();
  EXPECT_EQ(SpecOf(*session.Accounts()), (Spec{"A=a"}));
  EXPECT_NE(host.statuses.back().find("cannot be read now (The file is damaged (it ends early)"),
            std::string::npos)
      << host.statuses.back();
  EXPECT_TRUE(ask.shown.empty()) << "a sync in progress is no reason for a box";
  lx::WriteFileAtomically(path, bytes);
  watcher.ChangeSeen();
  EXPECT_EQ(SpecOf(*session.Accounts()), (Spec{"A=a", "B=b", "C=c"}));
}

TEST_F(DiskSync, VanishedFileIsWaitedForBeforeItIsReportedMissing) {
  const std::string path = Open({"A=a"});
  fs::rename(path, tmp.File("away"));
  watcher.ChangeSeen();
  clock.now += 1500ms;
  watcher.RunPending();
  EXPECT_TRUE(host.statuses.empty());
  EXPECT_TRUE(ask.shown.empty());
  // Back within two seconds with the other machine's version: reloaded, nothing reported.
  Replace(path, {"A=a", "B=b"}, "pw");
  watcher.ChangeSeen();
  EXPECT_EQ(SpecOf(*session.Accounts()), (Spec{"A=a", "B=b"}));
  EXPECT_EQ(host.statuses, (std::vector<std::string>{"Reloaded: changed on disk"}));

  // Gone for good: reported once, the accounts stay, and a save writes the file again.
  fs::remove(path);
  watcher.ChangeSeen();
  clock.now += 2100ms;
  watcher.RunPending();
  watcher.ChangeSeen();
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_NE(ask.shown[0].text.find("was removed or moved away"), std::string::npos);
  EXPECT_EQ(SpecOf(*session.Accounts()), (Spec{"A=a", "B=b"}));
  EditHere(0, "z");
  EXPECT_TRUE(session.SaveFile());
  EXPECT_EQ(OnDisk(path), (Spec{"A=z", "B=b"}));
}

TEST_F(DiskSync, ConflictCopiesAreOfferedOnceEachAndMovedAsideWhenMerged) {
  Replace(tmp.File("p.sync-conflict-20261213-101010-ABCDEFG.ack"), {"A=a", "Z=z", "B=b2"}, "pw");
  Replace(tmp.File("p (conflicted copy 2026-12-13 101010).ack"), {"Y=y"}, "pw");
  Replace(tmp.File("other.sync-conflict-20261213-101010-ABCDEFG.ack"), {"X=x"}, "pw");
  const std::string path = tmp.File("p.ack");
  Replace(path, {"A=a", "B=b"}, "pw");
  prompt.Answer("pw");
  ask.Answer(MsgAnswer::No).Answer(MsgAnswer::Yes); // sorted by name: Nextcloud's, then Syncthing's
  ASSERT_TRUE(session.OpenFile(path));
  sync.Follow();
  watcher.RunPending();
  ASSERT_EQ(ask.shown.size(), 2u);
  EXPECT_NE(ask.shown[0].text.find("(conflicted copy"), std::string::npos);
  EXPECT_EQ(OnDisk(path), (Spec{"A=a", "B=b", "Z=z", "B 1=b2"}));
  EXPECT_TRUE(fs::exists(tmp.File("p.sync-conflict-20261213-101010-ABCDEFG.ack.merged")));
  EXPECT_FALSE(fs::exists(tmp.File("p.sync-conflict-20261213-101010-ABCDEFG.ack")));
  EXPECT_TRUE(fs::exists(tmp.File("p (conflicted copy 2026-12-13 101010).ack")));
  // Declined once, not offered again.
  watcher.ChangeSeen();
  EXPECT_EQ(ask.shown.size(), 2u);
}

TEST(ConflictCopyNames, KnowsTheSyncToolsNames) {
  using app::documents::IsConflictCopyName;
  EXPECT_TRUE(IsConflictCopyName("p.ack", "p.sync-conflict-20261213-101010-ABCDEFG.ack"));
  EXPECT_TRUE(IsConflictCopyName("p.ack", "p (conflicted copy 2026-12-13 101010).ack"));
  EXPECT_TRUE(IsConflictCopyName("p.ack", "p (Laptop's conflicted copy 2026-12-13).ack"));
  EXPECT_TRUE(IsConflictCopyName("p.ack", "p_conflict-20261213-101010.ack"));
  EXPECT_FALSE(IsConflictCopyName("p.ack", "p.ack"));
  EXPECT_FALSE(IsConflictCopyName("p.ack", "p.sync-conflict-20261213-101010-ABCDEFG.ack.merged"));
  EXPECT_FALSE(IsConflictCopyName("p.ack", "pp.sync-conflict-20261213-101010-ABCDEFG.ack"));
  EXPECT_FALSE(IsConflictCopyName("p.ack", "p (copy).ack"));
}

} // namespace
