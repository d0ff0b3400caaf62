// Safe file replacement: the previous file survives every failure.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "lx/error.h"
#include "lx/safe_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

class SafeFile : public testing::Test {
protected:
  size_t Entries() { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); }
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
