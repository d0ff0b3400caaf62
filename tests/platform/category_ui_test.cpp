// The locale collation as the comparer of text keys, and category icons as Qt images.
#include <gtest/gtest.h>

#include <QColor>
#include <QLocale>

#include "core/account_list.h"
#include "core/builtin_icons.h"
#include "core/category_table.h"
#include "core/text_compare.h"
#include "platform/icon_image.h"
#include "platform/text_collation.h"
#include "support/qt_app.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

} // namespace

TEST(LocaleTextComparer, IgnoresCaseAndFollowsTheLocale) {
  auto compare = platform::LocaleTextComparer(QLocale(QLocale::English, QLocale::UnitedStates));
  struct Case {
    lx::AnsiString a, b;
    int sign;
  } cases[] = {
      {"bank", "BANK", 0},     {"\xC9t\xE9", "\xE9T\xC9", 0}, // Été without case
      {"\xE9t\xE9", "f", -1},                                 // é sorts with e, not after z
      {"\xE9t\xE9", "ez", -1}, {"apple", "Banana", -1},       {"Zoo", "apple", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Sign(compare(c.a, c.b)), c.sign) << lx::AnsiBytes(c.a) << " / " << lx::AnsiBytes(c.b);

  // The ranker orders the same texts the same way, equal texts sharing a rank.
  auto rank = platform::LocaleTextRanker(QLocale(QLocale::English, QLocale::UnitedStates));
  for (const auto& c : cases) {
    auto ranks = rank({c.a, c.b});
    EXPECT_EQ(Sign(ranks[0] - ranks[1]), c.sign)
        << lx::AnsiBytes(c.a) << " / " << lx::AnsiBytes(c.b);
  }
}

TEST(LocaleTextComparer, SortsTheAccountListWhenInstalled) {
  tw::InstallTextComparer(platform::LocaleTextComparer(QLocale(QLocale::English)),
                          platform::LocaleTextRanker(QLocale(QLocale::English)));
  tw::TAccountList list;
  for (const char* name : {"f", "\xE9t\xE9", "D", "ez"}) {
    auto a = std::make_unique<tw::TAccount>();
    a->Name = name;
    list.Add(std::move(a));
  }
  list.SetSortOrder(tw::soName);
  list.Sort(tw::TCategoryTable());
  EXPECT_EQ(list.IndexOfName("\xC9T\xC9"), 1);
  tw::InstallTextComparer(nullptr);
  std::vector<lx::AnsiString> names;
  for (int i = 0; i < list.Count(); ++i)
    names.push_back(list.Items(i).Name);
  EXPECT_EQ(names, (std::vector<lx::AnsiString>{"D", "\xE9t\xE9", "ez", "f"}));
}

TEST(IconImage, ConvertsToAndFromQImage) {
  const tw::TIcon16& icon = tw::BuiltInCategoryIcons()[13];
  QImage image = platform::ToQImage(icon);
  EXPECT_EQ(image.size(), QSize(16, 16));
  EXPECT_TRUE(image.hasAlphaChannel());
  EXPECT_EQ(image.pixel(0, 0), icon.Pixel(0, 0));
  EXPECT_EQ(image.pixel(7, 5), icon.Pixel(7, 5));
  EXPECT_EQ(platform::FromQImage(image), icon);

  // Another size is scaled; transparent pixels come back as 0.
  QImage big(32, 32, QImage::Format_ARGB32);
  big.fill(QColor(255, 0, 0));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x)
      big.setPixel(x, y, qRgba(10, 20, 30, 0));
  tw::TIcon16 back = platform::FromQImage(big);
  EXPECT_EQ(back.Pixel(12, 10), 0xFFFF0000u);
  EXPECT_EQ(back.Pixel(3, 10), 0u);

  testing_support::EnsureApp();
  EXPECT_FALSE(platform::ToQIcon(icon).isNull());
}
