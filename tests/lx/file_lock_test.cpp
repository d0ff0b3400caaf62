// Advisory file locks: one holder at a time, a bounded wait, and nothing but the lock file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "lx/file_lock.h"
#include "lx/safe_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class FileLockTest : public testing::Test {
protected:
  testing_support::TempDir tmp;
  std::string file = tmp.File("a.ack");
};

TEST_F(FileLockTest, OneHolderAtATime) {
  lx::WriteFileAtomically(file, "data");
  auto first = lx::FileLock::TryAcquire(file);
  ASSERT_TRUE(first && first->Held());
  EXPECT_EQ(lx::FileLock::LockFileOf(file), file + ".lock");
  EXPECT_TRUE(fs::exists(file + ".lock"));
  EXPECT_FALSE(lx::FileLock::TryAcquire(file));
  EXPECT_FALSE(lx::FileLock::Acquire(file, 120ms));
  // Moving the lock keeps it held; only its end releases it.
  lx::FileLock moved = std::move(*first);
  first.reset();
  EXPECT_FALSE(lx::FileLock::TryAcquire(file));
  { lx::FileLock gone = std::move(moved); }
  auto second = lx::FileLock::TryAcquire(file);
  EXPECT_TRUE(second && second->Held());
  EXPECT_EQ(lx::ReadWholeFile(file), "data");
  EXPECT_EQ(fs::file_size(file + ".lock"), 0u);
}

TEST_F(FileLockTest, AWaiterGetsTheLockWhenTheHolderLetsGo) {
  auto holder = lx::FileLock::TryAcquire(file);
  ASSERT_TRUE(holder);
  std::thread release([&] {
    std::this_thread::sleep_for(100ms);
    holder.reset();
  });
  auto waiter = lx::FileLock::Acquire(file, lx::FileLock::kDefaultWait);
  release.join();
  EXPECT_TRUE(waiter && waiter->Held());
}

TEST_F(FileLockTest, ALinkedFileSharesTheLockOfTheRealFile) {
  fs::create_directories(tmp.Path() / "real");
  std::string real = tmp.File("real/a.ack");
  lx::WriteFileAtomically(real, "data");
  fs::create_symlink(real, file);
  auto viaLink = lx::FileLock::TryAcquire(file);
  ASSERT_TRUE(viaLink);
  EXPECT_FALSE(lx::FileLock::TryAcquire(real));
  EXPECT_TRUE(fs::exists(real + ".lock"));
}

// A folder that takes no new files takes no temporary file either: nothing to lock against.
TEST_F(FileLockTest, AMissingFolderGivesALockNotHeld) {
  auto lock = lx::FileLock::TryAcquire(tmp.File("missing/a.ack"));
  ASSERT_TRUE(lock);
  EXPECT_FALSE(lock->Held());
}

// A reader takes the lock of a file only where a lock file is already there; nothing at all is
// made beside a file that is no regular file.
TEST_F(FileLockTest, ReadersAndNonRegularFilesMakeNoLockFile) {
  lx::WriteFileAtomically(file, "data");
  auto reader = lx::FileLock::TryAcquire(file, false);
  ASSERT_TRUE(reader);
  EXPECT_FALSE(reader->Held());
  EXPECT_FALSE(fs::exists(file + ".lock"));
  reader.reset();

  auto writer = lx::FileLock::TryAcquire(file);
  ASSERT_TRUE(writer && writer->Held());
  EXPECT_FALSE(lx::FileLock::TryAcquire(file, false));
  writer.reset();
  reader = lx::FileLock::TryAcquire(file, false);
  EXPECT_TRUE(reader && reader->Held());

  const std::string fifo = tmp.File("fifo.ack");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (bool create : {true, false}) {
    auto lock = lx::FileLock::TryAcquire(fifo, create);
    ASSERT_TRUE(lock);
    EXPECT_FALSE(lock->Held());
  }
  EXPECT_FALSE(fs::exists(fifo + ".lock"));
}
