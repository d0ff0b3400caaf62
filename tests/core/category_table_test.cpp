// The category table: names of the standard set, installation, the categories block of a
// password file and the preferences dialog's results.
#include <gtest/gtest.h>

#include <string>

#include "core/builtin_icons.h"
#include "core/byte_stream.h"
#include "core/category_table.h"
#include "core/icon_stream.h"
#include "lx/error.h"
#include "support/scripted_ask.h"

namespace {

using tw::TCategorySource;

// Builds the four little-endian bytes of v, lowest byte first, by shifting the unsigned value down
// 8 bits per step; 10 gives "\x0A\0\0\0", and a negative value goes through uint32_t, so -1 gives
// four 0xFF bytes.
std::string Le32(std::int32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i)
    s.push_back(char(std::uint32_t(v) >> (8 * i)));
  return s;
}

// A name as the categories block stores it: the 32-bit little-endian byte count, then the bytes,
// so "x" takes 5 bytes.
std::string Str(const std::string& s) { return Le32(std::int32_t(s.size())) + s; }

// Icon i gets argb in its first i + 1 pixels, and the rest stay zero, so all thirty icons differ
// while sharing one colour: icon 0 has one coloured pixel and icon 29 has thirty.
tw::TCategoryIcons Painted(std::uint32_t argb) {
  tw::TCategoryIcons icons{};
  for (int i = 0; i < tw::kCategoryCount; ++i)
    for (int p = 0; p <= i; ++p)
      icons[i].Pixels[p] = argb; // each icon different
  return icons;
}

// Captures what WriteCategoriesBlock emits so that tests can compare exact bytes against Str and
// IconStreamOf.
std::string BlockOf(const tw::TCategoryTable& table) {
  std::string out;
  tw::TStringWriter w(out);
  table.WriteCategoriesBlock(w);
  return out;
}

// The icon stream alone, which is the tail of a categories block.
std::string IconStreamOf(const tw::TCategoryIcons& icons) {
  std::string out;
  tw::TStringWriter w(out);
  tw::WriteIconStream(w, icons);
  return out;
}

// A table with custom names and icons, as a file would carry it.
tw::TCategoryTable CustomTable() {
  tw::TCategoryTable t;
  for (int i = 0; i < tw::kCategoryCount; ++i)
    t.SetCategoryName(i, "Custom \xE9 " + lx::Ansi(std::to_string(i)));
  t.SetCustomIcons(Painted(0xFF336699));
  return t;
}

// Both ReadNames and WriteNames throw lx::Error, so tests can see that installation reports a read
// failure while saving passes a write failure on.
class FailingStore : public tw::ICategoryNameStore {
public:
  tw::TCategoryNames ReadNames(const tw::TCategoryNames&) const override {
    throw lx::Error("I/O error 5");
  }
  void WriteNames(const tw::TCategoryNames&) override { throw lx::Error("File access denied"); }
};

} // namespace

// A default table is Unset and carries the factory names "Category N" with N = index + 1; an index
// outside 0..29 gives an empty name and a blank icon instead of failing.
TEST(CategoryNames, FactoryNamesAndTheStandardNamesFromTheStore) {
  tw::TCategoryTable table;
  EXPECT_EQ(table.CategorySource(), TCategorySource::Unset);
  EXPECT_EQ(table.CategoryName(0), "Category 1");
  EXPECT_EQ(table.CategoryName(29), "Category 30");
  for (int outside : {-1, 30, 1000}) {
    EXPECT_EQ(table.CategoryName(outside), "") << outside;
    EXPECT_EQ(table.Icon(outside), tw::TIcon16{}) << outside;
  }

  // Without an options file: the factory names.
  EXPECT_EQ(tw::StandardCategoryNames(nullptr), tw::FactoryCategoryNames());
  // A "Categories" section with only the key Category3 renames entry 2 and nothing else; an
  // empty value is a name like any other.
  tw::TMemoryCategoryNameStore store;
  store.Names[2] = "Banking";
  // Only entry 2 is in the store, so the other 29 entries keep their factory names.
  auto names = tw::StandardCategoryNames(&store);
  for (int i = 0; i < tw::kCategoryCount; ++i)
    EXPECT_EQ(names[i], i == 2 ? "Banking" : "Category " + lx::Ansi(std::to_string(i + 1))) << i;
  // An empty stored value still counts as present and replaces the factory name, so presence
  // decides, not content.
  store.Names[5] = "";
  EXPECT_EQ(tw::StandardCategoryNames(&store)[5], "");
}

TEST(CategoryNames, LookUpWithoutCaseRenameResetAndSave) {
  tw::TCategoryTable table;
  table.SetCategoryName(4, "Mail");
  table.SetCategoryName(7, "MAIL");
  table.SetCategoryName(30, "ignored");
  // Lookup ignores case and returns the lowest matching index, so "mail" finds 4 ahead of the
  // "MAIL" at 7.
  EXPECT_EQ(table.IndexOfCategoryName("mail"), 4);
  EXPECT_EQ(table.IndexOfCategoryName("category 1"), 0);
  // Lookup searches only the current names, and entry 4 no longer holds its factory name.
  EXPECT_EQ(table.IndexOfCategoryName("Category 5"), -1); // renamed away
  EXPECT_EQ(table.IndexOfCategoryName(""), -1);

  tw::TMemoryCategoryNameStore store;
  table.SaveStandardNames(store);
  // Saving writes every one of the thirty entries, renamed and factory alike.
  EXPECT_EQ(store.Names.size(), 30u);
  EXPECT_EQ(store.Names[4], "Mail");
  EXPECT_EQ(store.Names[29], "Category 30");

  table.ResetCategoryNames();
  EXPECT_EQ(table.Names(), tw::FactoryCategoryNames());
  // Resetting the table's names leaves the store untouched.
  EXPECT_EQ(store.Names[7], "MAIL"); // the store keeps what was saved

  FailingStore failing;
  // A write failure reaches the caller as lx::Error; nothing is shown to the user.
  EXPECT_THROW(table.SaveStandardNames(failing), lx::Error);
}

// Installing replaces custom names and icons: store names over factory names, the built-in icons,
// source Standard, and no message.
TEST(CategoryInstall, StandardSetFromTheStoreWithTheBuiltInIcons) {
  testing_support::ScriptedAsk ask;
  tw::TCategoryTable table = CustomTable();
  tw::TMemoryCategoryNameStore store;
  store.Names[2] = "Banking";
  EXPECT_TRUE(table.InstallStandardCategories(&store, ask));
  EXPECT_EQ(table.CategorySource(), TCategorySource::Standard);
  EXPECT_EQ(table.CategoryName(2), "Banking");
  EXPECT_EQ(table.CategoryName(3), "Category 4");
  EXPECT_EQ(table.Icons(), tw::BuiltInCategoryIcons());
  EXPECT_TRUE(ask.shown.empty());
}

TEST(CategoryInstall, AFailureIsShownAndMarksTheTableFailed) {
  testing_support::ScriptedAsk ask;
  tw::TCategoryTable table = CustomTable();
  FailingStore store;
  // A read failure makes installation return false, set Failed and show exactly one Ok-only error
  // box whose text is the fixed prefix plus the store's message.
  EXPECT_FALSE(table.InstallStandardCategories(&store, ask));
  EXPECT_EQ(table.CategorySource(), TCategorySource::Failed);
  ASSERT_EQ(ask.shown.size(), 1u);
  EXPECT_EQ(ask.Last().text,
            "Error loading standard category icons from internal resource: I/O error 5");
  EXPECT_EQ(ask.Last().caption, "Error");
  EXPECT_EQ(ask.Last().kind, lx::MsgKind::Error);
  EXPECT_EQ(ask.Last().buttons, lx::MsgButtons::Ok);
  // The program goes on with the factory names and the built-in icons; the next installation
  // recovers.
  EXPECT_EQ(table.Names(), tw::FactoryCategoryNames());
  EXPECT_EQ(table.Icons(), tw::BuiltInCategoryIcons());
  // A null store means factory names, and the Failed state does not block a later installation.
  EXPECT_TRUE(table.InstallStandardCategories(nullptr, ask));
  EXPECT_EQ(table.CategorySource(), TCategorySource::Standard);
}

// SetCustomIcons makes the source Custom; ResetToStandard brings back the built-in icons and
// Standard but leaves the names, which the dialog sets separately.
TEST(CategoryDialogResults, CustomIconsAndBackToStandard) {
  tw::TCategoryTable table;
  table.SetCustomIcons(Painted(0xFF00FF00));
  EXPECT_EQ(table.CategorySource(), TCategorySource::Custom);
  EXPECT_EQ(table.Icon(5), Painted(0xFF00FF00)[5]);
  table.SetCategoryName(1, "Kept");
  table.ResetToStandard();
  EXPECT_EQ(table.CategorySource(), TCategorySource::Standard);
  EXPECT_EQ(table.Icons(), tw::BuiltInCategoryIcons());
  EXPECT_EQ(table.CategoryName(1), "Kept"); // the dialog sets the names itself
}

TEST(CategoriesBlock, WrittenAndReadBackWithTheSameNamesAndImages) {
  const tw::TCategoryTable source = CustomTable();
  const std::string block = BlockOf(source);
  // The block opens with the first name in Str form: a 4-byte length of 10, then 10 bytes.
  EXPECT_EQ(block.substr(0, 4 + 10), Str("Custom \xE9 0"));
  // 30 lengths, ten names of 10 characters and twenty of 11, then the icon stream.
  EXPECT_EQ(block.find("TPF0"), 30u * 4 + 10 * 10 + 20 * 11);
  EXPECT_EQ(block.substr(440), IconStreamOf(source.Icons()));

  // Trailing bytes after the block check that the reader stops exactly at the block's end.
  const std::string bytes = block + "next record";
  tw::TSpanReader in(bytes);
  tw::TCategoryTable table;
  ASSERT_TRUE(table.ReadCategoriesBlock(in, 30, false));
  EXPECT_EQ(table.CategorySource(), TCategorySource::Custom);
  EXPECT_EQ(table.Names(), source.Names());
  EXPECT_EQ(table.Icons(), source.Icons());
  EXPECT_EQ(in.Position(), block.size()); // the accounts follow
  // Writing the table that was read back gives identical bytes, a full round trip.
  EXPECT_EQ(BlockOf(table), block);
}

TEST(CategoriesBlock, ForMergeReadsPastTheBlockAndChangesNothing) {
  const std::string block = BlockOf(CustomTable());
  tw::TCategoryTable table;
  testing_support::ScriptedAsk ask;
  table.InstallStandardCategories(nullptr, ask);
  tw::TSpanReader in(block);
  // With the merge flag the whole block is consumed, but the installed standard table is not
  // changed.
  EXPECT_TRUE(table.ReadCategoriesBlock(in, 30, true));
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(table.CategorySource(), TCategorySource::Standard);
  EXPECT_EQ(table.Names(), tw::FactoryCategoryNames());
  EXPECT_EQ(table.Icons(), tw::BuiltInCategoryIcons());
  // A damaged block in the other file leaves the open file's table alone as well.
  const std::string cut = block.substr(0, 500);
  tw::TSpanReader bad(cut);
  EXPECT_FALSE(table.ReadCategoriesBlock(bad, 30, true));
  EXPECT_EQ(table.CategorySource(), TCategorySource::Standard);
  EXPECT_EQ(table.Names(), tw::FactoryCategoryNames());
}

// Each case pairs a stored count with the number of names that change: zero or negative counts
// read none, and 32 reads all 32 but keeps only the first thirty.
TEST(CategoriesBlock, CountsOtherThanThirty) {
  const std::string icons = IconStreamOf(Painted(0xFFAA0000));
  struct Case {
    int count;
    int namesChanged;
  } cases[] = {{0, 0}, {-3, 0}, {1, 1}, {29, 29}, {30, 30}, {32, 30}};
  for (const auto& c : cases) {
    std::string block;
    // std::max keeps a negative count from writing any names.
    for (int i = 0; i < std::max(c.count, 0); ++i)
      block += Str("n" + std::to_string(i));
    block += icons;
    tw::TSpanReader in(block);
    tw::TCategoryTable table;
    ASSERT_TRUE(table.ReadCategoriesBlock(in, c.count, false)) << c.count;
    EXPECT_EQ(in.Remaining(), 0u) << c.count; // names beyond the thirtieth are read past
    for (int i = 0; i < tw::kCategoryCount; ++i)
      EXPECT_EQ(table.CategoryName(i),
                lx::Ansi(i < c.namesChanged ? "n" + std::to_string(i)
                                            : "Category " + std::to_string(i + 1)))
          << c.count << " " << i;
    // The icons come from the stream whatever the name count is.
    EXPECT_EQ(table.Icons(), Painted(0xFFAA0000));
  }
}

TEST(CategoriesBlock, FewerStoredImagesLeaveTheRestBlankAndNoBitmapKeepsTheIcons) {
  std::string block;
  for (int i = 0; i < 30; ++i)
    block += Str("x");
  tw::TCategoryIcons three{};
  // Only three images are written; icons 3 to 29 are zero in the expected table, so images missing
  // from the stream become blank rather than keeping the earlier custom icons.
  three[0] = three[1] = three[2] = Painted(0xFF0000FF)[9];
  std::string out;
  tw::TStringWriter w(out);
  tw::WriteIconStream(w, std::span(three.data(), 3));
  std::string in1 = block + out;
  tw::TSpanReader r1(in1);
  tw::TCategoryTable table;
  table.SetCustomIcons(Painted(0xFF123456));
  ASSERT_TRUE(table.ReadCategoriesBlock(r1, 30, false));
  EXPECT_EQ(table.Icons(), three);

  // The length bytes 10 and 11 match "TImageList" and "CategoryIMG", and the two zero bytes end
  // the property list and the children; with no Bitmap property the read succeeds and changes no
  // icons.
  const std::string noBitmap = block +
                               "TPF0\x0ATImageList\x0B"
                               "CategoryIMG" +
                               std::string(2, '\0');
  tw::TSpanReader r2(noBitmap);
  table.SetCustomIcons(Painted(0xFF123456));
  ASSERT_TRUE(table.ReadCategoriesBlock(r2, 30, false));
  EXPECT_EQ(table.Icons(), Painted(0xFF123456));
  EXPECT_EQ(table.CategorySource(), TCategorySource::Custom);
}

// Each damaged block starts from an installed standard table; the read returns false, marks it
// Failed, keeps the built-in icons and any names already read, and shows no message.
TEST(CategoriesBlock, ADamagedBlockFailsWithoutAMessageAndKeepsTheNamesReadSoFar) {
  const std::string names = Str("First") + Str("Second");
  const std::string icons = IconStreamOf(Painted(0xFF00AA00));
  struct Case {
    const char* what;
    std::string bytes;
    int count;
  } cases[] = {
      {"signature not TPF0", names + "TPF1" + icons.substr(4), 2},
      {"stream cut short", names + icons.substr(0, icons.size() / 2), 2},
      {"a name longer than the rest", Str("First") + Le32(1 << 30) + "abc", 2},
      {"names run out", names, 5},
      {"nothing at all", "", 30},
  };
  for (const auto& c : cases) {
    tw::TCategoryTable table;
    testing_support::ScriptedAsk ask;
    table.InstallStandardCategories(nullptr, ask);
    tw::TSpanReader in(c.bytes);
    EXPECT_FALSE(table.ReadCategoriesBlock(in, c.count, false)) << c.what;
    EXPECT_EQ(table.CategorySource(), TCategorySource::Failed) << c.what;
    EXPECT_EQ(table.Icons(), tw::BuiltInCategoryIcons()) << c.what;
    EXPECT_EQ(table.CategoryName(0), c.bytes.empty() ? "Category 1" : "First") << c.what;
    EXPECT_EQ(table.CategoryName(2), "Category 3") << c.what;
    EXPECT_TRUE(ask.shown.empty()) << c.what;
  }
}
