// Safe file replacement: the previous file survives every failure.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "lx/error.h"
#include "lx/safe_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The pid of a process that has ended.
pid_t EndedProcess() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// The mode of a file this process has open for writing in folder, found through /proc so that
// it does not matter whether the file has a name.
mode_t ModeOfOpenFileIn(const fs::path& folder) {
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    auto linked = fs::read_symlink(fd.path(), ec);
    if (ec || linked.parent_path() != folder) continue;
    struct stat st {};
    if (::stat(fd.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  }
  ADD_FAILURE() << "no open file in " << folder;
  return 0;
}

} // namespace

class SafeFile : public testing::Test {
protected:
  size_t Entries() { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
  }
  testing_support::TempDir tmp;
  fs::path dir = tmp.Path();
};

TEST_F(SafeFile, CommitReplacesAndKeepsPermissions) {
  std::string target = (dir / "a.ack").string();
  lx::WriteFileAtomically(target, "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  lx::WriteFileAtomically(target, "new content");
  EXPECT_EQ(lx::ReadWholeFile(target), "new content");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(SafeFile, AbandonedWriteLeavesThePreviousFile) {
  std::string target = (dir / "a.ack").string();
  lx::WriteFileAtomically(target, "old");
  {
    lx::AtomicFileWriter w(target);
    w.Write("partial");
  }
  EXPECT_EQ(lx::ReadWholeFile(target), "old");
  EXPECT_EQ(Entries(), 1u);
  EXPECT_THROW(lx::WriteFileAtomically((dir / "missing" / "x").string(), "x"), lx::Error);
  EXPECT_THROW(lx::ReadWholeFile((dir / "nothing").string()), lx::Error);
}

TEST_F(SafeFile, ReplacingALinkedFileKeepsTheLink) {
  fs::create_directories(dir / "real");
  std::string real = (dir / "real" / "tallowin.ini").string();
  std::string link = (dir / "tallowin.ini").string();
  lx::WriteFileAtomically(real, "old");
  fs::create_symlink(real, link);
  lx::WriteFileAtomically(link, "new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(lx::ReadWholeFile(real), "new");
}

// A writer killed while writing leaves nothing behind once the next write to the target is done.
TEST_F(SafeFile, AKilledWriterLeavesNoTemporaryFile) {
  std::string target = (dir / "a.ack").string();
  lx::WriteFileAtomically(target, "old");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  if (child == 0) {
    lx::AtomicFileWriter w(target);
    w.Write(std::string(1 << 20, 'x'));
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(lx::ReadWholeFile(target), "old");
  lx::WriteFileAtomically(target, "new");
  EXPECT_EQ(lx::ReadWholeFile(target), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"a.ack"});
}

// Temporary files are named "<target>.<pid>.<random>.tmp": those of ended processes are removed
// by the next write to the same target; those of live processes, of other targets and of other
// owners are left alone.
TEST_F(SafeFile, TheNextWriteRemovesOnlyStaleTemporaryFilesOfItsTarget) {
  std::string target = (dir / "a.ack").string();
  lx::WriteFileAtomically(target, "old");
  const std::string ended = std::to_string(EndedProcess());
  const std::string live = std::to_string(::getppid());
  const std::vector<std::string> stale = {"a.ack." + ended + ".0123abcd.tmp"};
  std::vector<std::string> kept = {"a.ack." + live + ".0123abcd.tmp",
                                   "b.ack." + ended + ".0123abcd.tmp", "a.ack.0123abcd.tmp",
                                   "a.ack." + ended + ".notes.txt"};
  for (const auto& name : stale)
    lx::WriteFileAtomically((dir / name).string(), "partial");
  for (const auto& name : kept)
    lx::WriteFileAtomically((dir / name).string(), "partial");
  if (::geteuid() == 0) {
    std::string foreign = "a.ack." + ended + ".99999999.tmp";
    lx::WriteFileAtomically((dir / foreign).string(), "partial");
    ASSERT_EQ(::chown((dir / foreign).c_str(), 12345, 12345), 0);
    kept.push_back(foreign);
  }
  lx::WriteFileAtomically(target, "new");
  kept.push_back("a.ack");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Names(), kept);
}

// Whatever the file being replaced allows, its contents in the making are the owner's only.
TEST_F(SafeFile, TemporaryFilesArePrivate) {
  std::string target = (dir / "a.ack").string();
  lx::WriteFileAtomically(target, "old");
  ::chmod(target.c_str(), 0644);
  lx::AtomicFileWriter w(target);
  w.Write("plain text");
  EXPECT_EQ(ModeOfOpenFileIn(dir), 0600u);
}

// The result takes the replaced file's permissions without its special bits; a new file is the
// owner's only.
TEST_F(SafeFile, TheResultTakesThePlainPermissionsOfTheReplacedFile) {
  struct Case {
    mode_t before, after;
  };
  for (Case c : {Case{0644, 0644}, Case{0640, 0640}, Case{04755, 0755}, Case{02775, 0775},
                 Case{01777, 0777}, Case{06600, 0600}}) {
    std::string target = (dir / "a.ack").string();
    fs::remove(target);
    lx::WriteFileAtomically(target, "old");
    EXPECT_EQ(ModeOf(target), 0600u);
    ASSERT_EQ(::chmod(target.c_str(), c.before), 0);
    lx::WriteFileAtomically(target, "new");
    EXPECT_EQ(ModeOf(target), c.after) << std::oct << c.before;
  }
}

TEST_F(SafeFile, RootKeepsTheOwnerAndGroupOfTheReplacedFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  std::string target = (dir / "a.ack").string();
  lx::WriteFileAtomically(target, "old");
  ASSERT_EQ(::chown(target.c_str(), 12345, 23456), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  lx::WriteFileAtomically(target, "new");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 12345u);
  EXPECT_EQ(st.st_gid, 23456u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}
