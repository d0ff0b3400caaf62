// Quote stripping, folder names, filter entries, prefix and suffix tests and text checks.
#include <gtest/gtest.h>

#include <string>

#include "lx/strings.h"

TEST(StripQuotes, RemovesOnlyAMatchingPair) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {{"\"abc\"", "abc"},
               {"'abc'", "abc"},
               {"\"abc", "\"abc"},
               {"'abc\"", "'abc\""},
               {"abc\"", "abc\""},
               {"\"", ""},
               {"'", ""},
               {"\"\"", ""},
               {"''", ""},
               {"\"'\"", "'"},
               {"\"a\"b\"", "a\"b"},
               {"", ""},
               {"abc", "abc"},
               {" \"abc\"", " \"abc\""}};
  for (const auto& c : cases)
    EXPECT_EQ(lx::StripQuotes(c.text), c.result) << c.text;
}
