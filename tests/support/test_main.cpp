// The main of every test program: offscreen Qt, the English regional settings.
#include <gtest/gtest.h>

#include <cstdlib>

#include "lx/regional.h"

int main(int argc, char** argv) {
  // Test discovery runs the programs at build time, where there is no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  lx::SetRegional(lx::EnglishRegionalSettings());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
