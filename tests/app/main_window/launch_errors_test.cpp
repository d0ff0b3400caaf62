// The messages for a desktop opener that could not be started.
#include <gtest/gtest.h>

#include <cerrno>

#include "app/main_window/launch_errors.h"

TEST(LaunchErrors, TheMessageTellsTheSystemErrorAndAMissingOpener) {
  struct Case {
    int error;
    const char* text;
  } cases[] = {
      {ENOENT, "Error 2 launching external program: No such file or directory. No program is "
               "installed that opens such addresses."},
      {EACCES, "Error 13 launching external program: Permission denied."},
      {ENOEXEC, "Error 8 launching external program: Exec format error."},
      {ENOMEM, "Error 12 launching external program: Cannot allocate memory."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::main_window::LaunchErrorText(c.error), c.text) << c.error;
}
