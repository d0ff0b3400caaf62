// The CSV field mapping: validation against the header, column lookup and the mapping file.
#include <gtest/gtest.h>

#include <fstream>

#include "exchange/csv_field_map.h"
#include "lx/safe_file.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

using testing_support::ErrorOf;

namespace {

tw::TCSVFields Fields(std::initializer_list<const char*> names) {
  tw::TCSVFields out;
  for (const char* n : names)
    out.push_back(lx::Ansi(n));
  return out;
}

class CSVFieldMap : public testing::Test {
protected:
  void SetUp() override {
    map.SetFieldsFromText(tw::TCSVFieldMap::Native, tw::kNativeCSVFieldsText);
    map.SetFields(tw::TCSVFieldMap::Foreign, Fields({"Title", "Login", "Password", "Web Site"}));
    path = (tmp.Path() / "my.csvmap").string();
  }
  testing_support::TempDir tmp;
  tw::TCSVFieldMap map;
  std::string path;
};

} // namespace

TEST_F(CSVFieldMap, ColumnsAreFoundWithoutRegardToCase) {
  ASSERT_EQ(map.Fields(tw::TCSVFieldMap::Native).size(), 10u);
  EXPECT_FALSE(map.IsMappingValid());
  auto mapping = tw::TCSVFields(10);
  mapping[tw::nfAccount] = lx::Ansi("title");
  mapping[tw::nfPassphrase] = lx::Ansi("PASSWORD");
  mapping[tw::nfURL] = lx::Ansi("Gone");
  map.SetMapping(mapping);
  EXPECT_TRUE(map.IsMappingValid());
  EXPECT_EQ(map.ForeignIndexOf(tw::nfAccount), 0);
  EXPECT_EQ(map.ForeignIndexOf(tw::nfPassphrase), 2);
  EXPECT_EQ(map.ForeignIndexOf(tw::nfUsername), -1);
  EXPECT_EQ(map.ForeignIndexOf(tw::nfURL), -1);
  EXPECT_EQ(map.ForeignIndexOf(42), -1);

  // A new header keeps the names it still has and drops the others.
  map.SetFields(tw::TCSVFieldMap::Foreign, Fields({"Name", "Title", "Title"}));
  EXPECT_EQ(map.ForeignIndexOf(tw::nfAccount), 1);
  EXPECT_TRUE(map.Mapping()[tw::nfPassphrase].empty());
  EXPECT_TRUE(map.Mapping()[tw::nfURL].empty());

  map.SetMapping(tw::TCSVFields(3));
  EXPECT_FALSE(map.IsMappingValid());
}

TEST_F(CSVFieldMap, SavedAndLoadedThroughTheMappingFile) {
  std::ofstream(path, std::ios::binary) << "[Other]\r\nKeep=1\r\n[Mapping]\r\nStale=x\r\n";
  auto mapping = tw::TCSVFields(10);
  mapping[tw::nfAccount] = lx::Ansi("Title");
  mapping[tw::nfURL] = lx::Ansi("Web Site");
  map.SetMapping(mapping);
  map.SaveMapping(path);
  EXPECT_EQ(lx::ReadWholeFile(path),
            "[Other]\r\nKeep=1\r\n\r\n[Mapping]\r\nAccount=Title\r\nUsername=\r\nPassphrase=\r\n"
            "Category=\r\nURL=Web Site\r\nEmail=\r\nNote=\r\nCreated=\r\nExpires=\r\nMemo=\r\n");

  tw::TCSVFieldMap back;
  back.SetFieldsFromText(tw::TCSVFieldMap::Native, tw::kNativeCSVFieldsText);
  back.SetFields(tw::TCSVFieldMap::Foreign, Fields({"WEB SITE", "Login"}));
  ASSERT_TRUE(back.LoadMapping(path));
  EXPECT_TRUE(back.IsMappingValid());
  EXPECT_EQ(back.ForeignIndexOf(tw::nfURL), 0);
  EXPECT_EQ(back.ForeignIndexOf(tw::nfAccount), -1) << "Title is not in this header";
  EXPECT_FALSE(back.LoadMapping(path + ".missing"));
}

TEST_F(CSVFieldMap, RefusesToSaveOrLoadWithoutFields) {
  tw::TCSVFieldMap noForeign;
  noForeign.SetFieldsFromText(tw::TCSVFieldMap::Native, tw::kNativeCSVFieldsText);
  EXPECT_EQ(ErrorOf([&] { noForeign.SaveMapping(path); }),
            "Cannot save CSV field mapping: Foreign fields not available");
  std::ofstream(path) << "[Mapping]\n";
  EXPECT_EQ(ErrorOf([&] { tw::TCSVFieldMap().LoadMapping(path); }),
            "Cannot load CSV field mapping: Native fields not available");
}
