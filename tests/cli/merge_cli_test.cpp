// tallowin-cli merge on real files: passphrases in order, the saved result, the finish message,
// the log and the refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/account_list.h"
#include "core/category_table.h"
#include "lx/safe_file.h"
#include "passfile/passfile_io.h"
#include "support/cli_runner.h"
#include "support/scripted_ask.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunScript;

class CliMerge : public testing::Test {
protected:
  std::string Write(const std::string& name, const std::vector<lx::AnsiString>& names,
                    const lx::AnsiString& passphrase) {
    tw::TAccountList list;
    for (const auto& n : names) {
      auto a = std::make_unique<tw::TAccount>(0.0);
      a->Name = n;
      a->Username = "from " + lx::Ansi(name);
      list.Add(std::move(a));
    }
    tw::TPassFileInfo info;
    info.FileName = tmp.File(name);
    info.Encrypted = !passphrase.empty();
    info.AccessPassphrase = passphrase;
    tw::TCategoryTable table;
    testing_support::ScriptedAsk ask;
    EXPECT_TRUE(tw::WritePassFile(info, &list, table, ask));
    return info.FileName;
  }
  std::string List(const std::string& file, const std::string& passphrase) {
    auto run = RunScript({"list", file}, passphrase + "\n");
    EXPECT_EQ(run.code, 0) << run.err;
    return run.out;
  }

  testing_support::TempDir tmp;
};

TEST_F(CliMerge, MergesSavesAndWritesTheLogForTheOwner) {
  const std::string file = Write("mine.ack", {"Mail", "Bank"}, "mine pw");
  const std::string other = Write("other.ack", {"mail", "Shop"}, "other pw");
  const std::string otherBefore = lx::ReadWholeFile(other);
  const std::string log = tmp.File("merge.log");

  testing_support::ScriptedTerminal terminal({"mine pw", "other pw"});
  auto run = testing_support::RunAtTerminal(
      {"merge", file, other, "--action", "rename", "--log", log}, terminal);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(terminal.prompts, (std::vector<std::string>{"Passphrase for " + file + ": ",
                                                        "Passphrase for " + other + ": "}));
  EXPECT_EQ(run.out, "Finished merging. Added 2 accounts from " + other + "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(List(file, "mine pw"), "Mail\nBank\nmail 1\nShop\n");
  EXPECT_EQ(lx::ReadWholeFile(other), otherBefore);
  EXPECT_EQ(lx::ReadWholeFile(log), "Results of merging duplicate accounts from file: " + other +
                                        "\r\nS = skipped; R = replaced; F = filled in; N = "
                                        "renamed\r\n" +
                                        std::string(53, '-') + "\r\nN: mail\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(CliMerge, NothingChangedLeavesTheFileUnwritten) {
  const std::string file = Write("mine.ack", {"Mail"}, "mine pw");
  const std::string other = Write("other.ack", {"MAIL"}, "");
  const std::string before = lx::ReadWholeFile(file);
  // A relative name is reported in full.
  const fs::path cwd = fs::current_path();
  fs::current_path(tmp.Path());
  auto run = RunScript({"merge", file, "other.ack"}, "mine pw\n");
  fs::current_path(cwd);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Finished merging. Added 0 accounts from " + other + "\n");
  EXPECT_EQ(lx::ReadWholeFile(file), before);
}

TEST_F(CliMerge, RefusesTheFileItselfAMissingFileAndAnUnknownAction) {
  const std::string file = Write("mine.ack", {"Mail"}, "mine pw");
  fs::create_hard_link(file, tmp.File("link.ack"));
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const Case cases[] = {
      {{"merge", file, tmp.File("link.ack")},
       1,
       "Error: The file you selected is currently open. File cannot be merged with itself.\n"},
      {{"merge", file, tmp.File("none.ack")},
       1,
       "Error: Cannot open password file:\n" + tmp.File("none.ack") + "\nFile does not exist.\n"},
      {{"merge", file, tmp.File("link.ack"), "--action", "merge"},
       2,
       "tallowin-cli: unknown merge action \"merge\" (skip, replace, fill, rename or union)\n"
       "usage: tallowin-cli merge FILE OTHER [--action skip|replace|fill|rename|union] [--log "
       "FILE]\n       tallowin-cli merge FILE OTHER --base BASE\n"},
      {{"merge", file},
       2,
       "usage: tallowin-cli merge FILE OTHER [--action skip|replace|fill|rename|union] [--log "
       "FILE]\n       tallowin-cli merge FILE OTHER --base BASE\n"},
  };
  for (const auto& c : cases) {
    testing_support::ScriptedTerminal terminal({"mine pw"});
    auto run = testing_support::RunAtTerminal(c.args, terminal);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(terminal.prompts.empty()); // refused before any passphrase is asked
  }
}

// Two copies of one file that went their own ways, with the version both started from: every kind
// of edit on either side, each on an account of its own, in one run.
class CliSyncMerge : public CliMerge {
protected:
  // "Name=user name" per account.
  std::string WriteVersion(const std::string& name, const std::vector<std::string>& spec,
                           const lx::AnsiString& passphrase) {
    tw::TAccountList list;
    for (const std::string& entry : spec) {
      auto a = std::make_unique<tw::TAccount>(40000.0);
      a->Name = lx::Ansi(entry.substr(0, entry.find('=')));
      a->Username = lx::Ansi(entry.substr(entry.find('=') + 1));
      list.Add(std::move(a));
    }
    tw::TPassFileInfo info;
    info.FileName = tmp.File(name);
    info.AccessPassphrase = passphrase;
    tw::TCategoryTable table;
    testing_support::ScriptedAsk ask;
    EXPECT_TRUE(tw::WritePassFile(info, &list, table, ask));
    return info.FileName;
  }
  std::vector<std::string> Versions(const std::string& file, const std::string& passphrase) {
    auto run = RunScript({"dump", file}, passphrase + "\n");
    EXPECT_EQ(run.code, 0) << run.err;
    std::vector<std::string> spec;
    const auto json = nlohmann::json::parse(run.out);
    for (const auto& account : json.at("Accounts"))
      spec.push_back(account.at("Name").get<std::string>() + "=" +
                     account.at("Username").get<std::string>());
    return spec;
  }
};

TEST_F(CliSyncMerge, ThreeWayMergeLosesNoEdit) {
  const std::string base =
      WriteVersion("base.ack",
                   {"Same=s", "ThereOnly=t", "HereOnly=h", "Both=b", "Alike=a", "DelThere=d",
                    "DelHere=d", "DelThereChangedHere=x", "DelHereChangedThere=y", "DelBoth=z"},
                   "base pw");
  const std::string mine =
      WriteVersion("mine.ack",
                   {"Same=s", "ThereOnly=t", "HereOnly=h2", "Both=mine", "Alike=a2", "DelThere=d",
                    "DelThereChangedHere=x2", "NewHere=n"},
                   "mine pw");
  const std::string theirs =
      WriteVersion("theirs.ack",
                   {"Same=s", "ThereOnly=t2", "HereOnly=h", "Both=theirs", "Alike=a2", "DelHere=d",
                    "DelHereChangedThere=y2", "NewThere=n"},
                   "theirs pw");
  const std::string theirsBefore = lx::ReadWholeFile(theirs), baseBefore = lx::ReadWholeFile(base);
  auto run = RunScript({"merge", mine, theirs, "--base", base}, "mine pw\ntheirs pw\nbase pw\n");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Merged " + theirs + ": 3 taken, 1 deleted, 1 kept under new names\n");
  EXPECT_EQ(Versions(mine, "mine pw"),
            (std::vector<std::string>{"Same=s", "ThereOnly=t2", "HereOnly=h2", "Both=mine",
                                      "Alike=a2", "DelThereChangedHere=x2", "NewHere=n",
                                      "DelHereChangedThere=y2", "NewThere=n", "Both 1=theirs"}));
  EXPECT_EQ(lx::ReadWholeFile(theirs), theirsBefore);
  EXPECT_EQ(lx::ReadWholeFile(base), baseBefore);
}

TEST_F(CliSyncMerge, UnionTakesEqualAccountsOnce) {
  const std::string mine = WriteVersion("mine.ack", {"Mail=a", "Bank=b"}, "pw");
  const std::string copy = WriteVersion("mine.sync-conflict-20261213-101010-ABCDEFG.ack",
                                        {"Mail=a", "Bank=b2", "Shop=s"}, "pw");
  auto run = RunScript({"merge", mine, copy, "--action", "union"}, "pw\npw\n");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Merged " + copy + ": 1 taken, 0 deleted, 1 kept under new names\n");
  EXPECT_EQ(Versions(mine, "pw"),
            (std::vector<std::string>{"Mail=a", "Bank=b", "Shop=s", "Bank 1=b2"}));
}

TEST_F(CliSyncMerge, RefusesWhatCannotBeMerged) {
  const std::string mine = WriteVersion("mine.ack", {"A=a"}, "pw");
  const std::string other = WriteVersion("other.ack", {"A=b"}, "pw");
  const std::string before = lx::ReadWholeFile(mine);
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int code;
    std::string err;
  };
  const Case cases[] = {
      {{"merge", mine, other, "--base", mine}, "", 1, "File cannot be merged with itself."},
      {{"merge", mine, other, "--base", tmp.File("none.ack")}, "", 1, "File does not exist."},
      {{"merge", mine, other, "--base", other, "--action", "union"}, "", 2, "takes no --action"},
      {{"merge", mine, other, "--action", "union", "--log", tmp.File("l")}, "", 2, "writes a log"},
      // The base's passphrase is not given: nothing is written.
      {{"merge", mine, other, "--base", WriteVersion("base.ack", {"A=a"}, "base pw")},
       "pw\npw\n",
       1,
       ""},
  };
  for (const Case& c : cases) {
    auto run = RunScript(c.args, c.input);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(lx::ReadWholeFile(mine), before);
  }
}

} // namespace
