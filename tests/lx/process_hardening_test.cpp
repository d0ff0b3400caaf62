// Process hardening: checked in a child so that the test program itself stays debuggable.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lx/process_hardening.h"

TEST(ProcessHardening, NoCoreFileAndNoAttaching) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    lx::HardenProcess();
    struct rlimit core {};
    int failures = 0;
    if (::prctl(PR_GET_DUMPABLE) != 0) failures |= 1;
    if (::getrlimit(RLIMIT_CORE, &core) != 0 || core.rlim_cur != 0) failures |= 2;
    // Nothing the process does later can bring core files back.
    if (core.rlim_max != 0) failures |= 4;
    ::_exit(failures);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "still dumpable";
  EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "core files still allowed";
  EXPECT_EQ(WEXITSTATUS(status) & 4, 0) << "core file limit can be raised again";
}
