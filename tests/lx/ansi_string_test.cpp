// The two kinds of text stay apart: only the named conversions turn one into the other.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "lx/ansi_string.h"
#include "lx/charset.h"

static_assert(!std::is_convertible_v<std::string, lx::AnsiString>);
static_assert(!std::is_convertible_v<lx::AnsiString, std::string>);
static_assert(!std::is_convertible_v<std::string_view, lx::AnsiStringView>);
static_assert(!std::is_convertible_v<lx::AnsiStringView, std::string_view>);
static_assert(!std::is_convertible_v<lx::AnsiString, std::string_view>);
static_assert(!std::is_convertible_v<std::string, lx::AnsiStringView>);
static_assert(!std::is_constructible_v<lx::AnsiString, std::string>);
static_assert(!std::is_constructible_v<std::string, lx::AnsiString>);
static_assert(!std::is_assignable_v<std::string&, lx::AnsiString>);
static_assert(!std::is_assignable_v<lx::AnsiString&, std::string>);
// Literals still make either kind.
static_assert(std::is_convertible_v<const char*, lx::AnsiString>);
static_assert(std::is_convertible_v<const char*, std::string>);

TEST(AnsiString, BytesPassUnchangedThroughTheByteConversions) {
  const std::string bytes = "caf\xE9 \x80";
  const lx::AnsiString text(lx::AnsiFromBytes(bytes));
  EXPECT_EQ(text.size(), bytes.size());
  EXPECT_EQ(lx::AnsiBytes(text), bytes);
  EXPECT_EQ(lx::AnsiToUtf8(text), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(lx::Ansi("Category 7"), lx::AnsiString("Category 7"));
}
