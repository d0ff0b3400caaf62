// tallowin-cli merge on real files: passphrases in order, the saved result, the finish message,
// the log and the refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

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
       "tallowin-cli: unknown merge action \"merge\" (skip, replace, fill or rename)\n"
       "usage: tallowin-cli merge FILE OTHER [--action skip|replace|fill|rename] [--log FILE]\n"},
      {{"merge", file},
       2,
       "usage: tallowin-cli merge FILE OTHER [--action skip|replace|fill|rename] [--log FILE]\n"},
  };
  for (const auto& c : cases) {
    testing_support::ScriptedTerminal terminal({"mine pw"});
    auto run = testing_support::RunAtTerminal(c.args, terminal);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(terminal.prompts.empty()); // refused before any passphrase is asked
  }
}

} // namespace
