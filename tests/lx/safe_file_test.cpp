// Safe file replacement: the previous file survives every failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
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

// A link at the target is replaced by the new file; the file it points to (another user's link to
// one of ours) keeps its bytes and its mode, whichever way the name is written.
TEST_F(SafeFile, ALinkAtTheTargetIsReplacedNeverFollowed) {
  const std::string source = (dir / "a.ack").string();
  lx::WriteFileAtomically(source, "password file");
  struct Case {
    const char* name;
    std::function<void(const std::string&)> write;
    std::string expected;
  };
  const Case cases[] = {
      {"writer", [](const std::string& t) { lx::WriteFileAtomically(t, "new"); }, "new"},
      {"owner only",
       [](const std::string& t) { lx::WriteFileAtomically(t, "log", {.OwnerOnly = true}); }, "log"},
      {"link or copy", [&](const std::string& t) { lx::LinkOrCopyFile(source, t); },
       "password file"},
      {"copy", [&](const std::string& t) { lx::CopyFileAtomically(source, t); }, "password file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string victim = (dir / "victim.txt").string(), link = (dir / "a.ack.bak").string();
    fs::remove(victim);
    fs::remove(link);
    lx::WriteFileAtomically(victim, "mine");
    ASSERT_EQ(::chmod(victim.c_str(), 0644), 0);
    fs::create_symlink(victim, link);
    c.write(link);
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(lx::ReadWholeFile(link), c.expected);
    EXPECT_EQ(lx::ReadWholeFile(victim), "mine");
    EXPECT_EQ(ModeOf(victim), 0644u);
  }
  EXPECT_EQ(lx::ReadWholeFile(source), "password file");
}

// A folder, a FIFO or a device is never replaced by a writer; only a streaming writer writes into
// a FIFO or a device in place, and reports a device's refusal.
TEST_F(SafeFile, NonRegularFilesAreRefusedOrStreamedIntoInPlace) {
  const std::string fifo = (dir / "fifo").string(), folder = (dir / "folder").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder);
  const std::string source = (dir / "a.ack").string();
  lx::WriteFileAtomically(source, "data");
  struct Case {
    std::string target, message;
  };
  std::vector<Case> cases = {{fifo, "Not a regular file"}, {folder, "Is a directory"}};
  const std::string device = (dir / "full").string();
  const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0600, ::makedev(1, 7)) == 0;
  if (haveDevice) cases.push_back({device, "Not a regular file"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const auto type = fs::symlink_status(c.target).type();
    for (auto* write :
         {+[](const std::string&t, const std::string&) { lx::WriteFileAtomically(t, "x"); },
          +[](const std::string&t, const std::string&s) { lx::LinkOrCopyFile(s, t); },
          +[](const std::string&t, const std::string&) { lx::CheckReplaceable(t); }}) {
      try {
        write(c.target, source);
        ADD_FAILURE() << "not refused";
      } catch (const lx::Error& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
      }
      EXPECT_EQ(fs::symlink_status(c.target).type(), type);
    }
  }
  EXPECT_THROW(lx::WriteFileAtomically(folder, "x", {.Streams = true}), lx::Error);
  EXPECT_THROW(lx::CopyFileAtomically(fifo, (dir / "copy").string()), lx::Error);

  // A reader end opened first: the writer neither blocks nor replaces the FIFO.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  lx::WriteFileAtomically(fifo, "streamed", {.OwnerOnly = true, .Streams = true});
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 8);
  EXPECT_EQ(std::string(got), "streamed");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(lx::IsStreamTarget(fifo));
  EXPECT_TRUE(lx::IsStreamTarget("-"));
  EXPECT_FALSE(lx::IsStreamTarget(source));

  if (!haveDevice) GTEST_SKIP() << "no device node can be made here";
  try {
    lx::AtomicFileWriter writer(device, {.Streams = true});
    writer.Write(std::string(1 << 17, 'x'));
    writer.Commit();
    ADD_FAILURE() << "a full device took the data";
  } catch (const lx::Error& e) {
    EXPECT_EQ(std::string(e.what()), std::strerror(ENOSPC));
  }
  EXPECT_TRUE(fs::is_character_file(device));
}

// Settings are read without blocking on a FIFO.
TEST_F(SafeFile, ReadingARegularFileRefusesAFifo) {
  const std::string fifo = (dir / "tallowin.ini").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  try {
    lx::ReadRegularFile(fifo);
    ADD_FAILURE() << "a FIFO was read";
  } catch (const lx::Error& e) {
    EXPECT_EQ(std::string(e.what()), "Not a regular file");
  }
  const std::string plain = (dir / "plain.ini").string();
  lx::WriteFileAtomically(plain, "[a]\r\n");
  EXPECT_EQ(lx::ReadRegularFile(plain), "[a]\r\n");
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
