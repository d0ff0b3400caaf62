// tallowin-cli among links another user planted, FIFOs and devices: nothing is written through a
// link, no FIFO or device is replaced, pipes are streamed into, and readers leave no lock files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "cli/cli.h"
#include "lx/safe_file.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CliRun;
using testing_support::RunScript;

constexpr const char* kOneAccount = "{\"Encrypted\": false, \"Accounts\": [{}]}\n";

class CliNonRegularFiles : public testing::Test {
protected:
  std::string Path(const std::string& name) const { return tmp.File(name); }
  // A password file without encryption holding one account, and no lock file beside it.
  std::string PassFile(const std::string& name) {
    const std::string file = Path(name);
    EXPECT_EQ(RunScript({"load", file}, kOneAccount).code, 0);
    fs::remove(file + ".lock");
    return file;
  }
  // Another user's link at name to a file of ours that must stay as it is.
  std::string PlantLink(const std::string& name) {
    const std::string victim = Path("victim.txt");
    fs::remove(victim);
    lx::WriteFileAtomically(victim, "mine");
    EXPECT_EQ(::chmod(victim.c_str(), 0644), 0);
    fs::create_symlink(victim, name);
    return victim;
  }
  void ExpectUntouched(const std::string& victim) {
    EXPECT_EQ(lx::ReadWholeFile(victim), "mine");
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
  }
  // A device node that refuses every write, like /dev/full; empty where none can be made.
  std::string FullDevice() {
    const std::string device = Path("full");
    return ::mknod(device.c_str(), S_IFCHR | 0600, ::makedev(1, 7)) == 0 ? device : "";
  }
  // What a FIFO's reader end, opened before the writer, received.
  static std::string Drain(int reader) {
    std::string got;
    char piece[4096];
    ssize_t n;
    while ((n = ::read(reader, piece, sizeof piece)) > 0)
      got.append(piece, static_cast<size_t>(n));
    ::close(reader);
    return got;
  }

  testing_support::TempDir tmp;
};

TEST_F(CliNonRegularFiles, TheBackupReplacesALinkPlantedAtItsName) {
  const std::string file = PassFile("a.ack");
  const std::string before = lx::ReadWholeFile(file);
  const std::string victim = PlantLink(file + ".bak");
  auto run = RunScript({"passwd", file, "--no-encryption"});
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectUntouched(victim);
  EXPECT_FALSE(fs::is_symlink(file + ".bak"));
  EXPECT_EQ(lx::ReadWholeFile(file + ".bak"), before);
}

TEST_F(CliNonRegularFiles, TheMergeLogReplacesALinkAndRefusesAFolderFirst) {
  const std::string file = PassFile("a.ack"), other = PassFile("b.ack");
  const std::string log = Path("merge.log");
  const std::string victim = PlantLink(log);
  auto run = RunScript({"merge", file, other, "--action", "rename", "--log", log});
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectUntouched(victim);
  EXPECT_FALSE(fs::is_symlink(log));
  EXPECT_NE(lx::ReadWholeFile(log).find("N: New account"), std::string::npos);

  const std::string folder = Path("logs");
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  const std::string saved = lx::ReadWholeFile(file);
  auto refused = RunScript({"merge", file, other, "--action", "rename", "--log", folder});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err,
            "tallowin-cli: the merge log \"" + folder + "\" was not written: Is a directory\n");
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(lx::ReadWholeFile(file), saved);
}

// A password file must be a regular file: a FIFO or a device is refused, never replaced, and
// nothing (lock, backup) is made beside it.
TEST_F(CliNonRegularFiles, FifosAndDevicesAreNoPasswordFiles) {
  const std::string source = PassFile("source.ack");
  std::vector<std::string> targets = {Path("fifo.ack")};
  ASSERT_EQ(::mkfifo(targets[0].c_str(), 0600), 0);
  if (auto device = FullDevice(); !device.empty()) targets.push_back(device);
  for (const auto& target : targets) {
    SCOPED_TRACE(target);
    const auto type = fs::symlink_status(target).type();
    struct Case {
      std::vector<std::string> args;
      std::string input;
    };
    const Case cases[] = {
        {{"new", target, "--force", "--no-encryption"}, ""},
        {{"load", target, "--force"}, kOneAccount},
        {{"encrypt", source, target, "--force"}, "pass\n"},
        {{"info", target}, ""},
        {{"dump", target}, ""},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.args[0]);
      auto run = RunScript(c.args, c.input);
      EXPECT_EQ(run.code, 1);
      EXPECT_NE(run.err.find("Not a regular file"), std::string::npos) << run.err;
      EXPECT_EQ(fs::symlink_status(target).type(), type);
      EXPECT_FALSE(fs::exists(target + ".lock"));
      EXPECT_FALSE(fs::exists(target + ".bak"));
    }
  }
}

// Exports and decrypted files go into a FIFO or a device in place, and a device's refusal is
// reported with the system's reason.
TEST_F(CliNonRegularFiles, PipedOutputsAreWrittenInPlace) {
  const std::string file = PassFile("a.ack");
  const std::string plain = Path("plain.txt"), sealed = Path("plain.enc");
  lx::WriteFileAtomically(plain, "in the clear");
  ASSERT_EQ(RunScript({"encrypt", plain, sealed}, "pass\n").code, 0);

  const std::string fifo = Path("out.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto exported = RunScript({"export", file, fifo});
  EXPECT_EQ(exported.code, 0) << exported.err;
  EXPECT_NE(Drain(reader).find("New account"), std::string::npos);
  reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto decrypted = RunScript({"decrypt", sealed, fifo}, "pass\n");
  EXPECT_EQ(decrypted.code, 0) << decrypted.err;
  EXPECT_EQ(Drain(reader), "in the clear");
  EXPECT_TRUE(fs::is_fifo(fifo));

  const std::string device = FullDevice();
  if (device.empty()) GTEST_SKIP() << "no device node can be made here";
  const std::string full = std::strerror(ENOSPC);
  for (const auto& run :
       {RunScript({"export", file, device}), RunScript({"decrypt", sealed, device}, "pass\n")}) {
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(full), std::string::npos) << run.err;
  }
  EXPECT_TRUE(fs::is_character_file(device));
}

// Standard output that takes nothing fails the command with the system's reason.
TEST_F(CliNonRegularFiles, ALostStandardOutputFailsTheCommand) {
  const std::string file = PassFile("a.ack");
  // Like a buffered stream on /dev/full: the bytes are taken, the flush fails.
  struct Refusing : std::streambuf {
    int overflow(int c) override { return c; }
    int sync() override {
      errno = ENOSPC;
      return -1;
    }
  } refusing;
  std::ostream out(&refusing);
  std::istringstream in;
  std::ostringstream err;
  cli::StreamPassphrases source(in);
  EXPECT_EQ(cli::RunCli({"dump", file}, in, out, err, source), 1);
  EXPECT_EQ(err.str().rfind("tallowin-cli: standard output: ", 0), 0u) << err.str();
}

// Commands that only read take a lock that is there but never make one.
TEST_F(CliNonRegularFiles, ReadersMakeNoLockFile) {
  const std::string file = PassFile("a.ack");
  const std::vector<std::vector<std::string>> readers = {{"info", file},
                                                         {"list", file},
                                                         {"show", file, "New account"},
                                                         {"dump", file},
                                                         {"export", file, Path("out.csv")}};
  for (const auto& args : readers) {
    SCOPED_TRACE(args[0]);
    auto run = RunScript(args);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_FALSE(fs::exists(file + ".lock"));
  }
}

} // namespace
