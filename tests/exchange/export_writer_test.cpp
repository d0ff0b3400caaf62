// What every export run promises about its output file: owner-only, replaced only by a complete
// export, and failures reported as errors carrying their message.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "export_test_fixture.h"
#include "lx/error.h"
#include "support/error_of.h"

namespace {

namespace fs = std::filesystem;

class ExportWriter : public testing::Test, public export_testing::ExportFixture {};

// Also where the export replaces a file that others could read.
TEST_F(ExportWriter, FilesAreTheOwnersOnly) {
  for (int format = 0; format < tw::kExportFormatCount; ++format) {
    fs::remove(OutputFile());
    if (format % 2) {
      lx::WriteFileAtomically(OutputFile(), "earlier");
      fs::permissions(OutputFile(), fs::perms(0644));
    }
    options.Export_Format = static_cast<std::uint8_t>(format);
    Export(Template("<ACCOUNT>\r\n__ACNAME__\r\n</ACCOUNT>\r\n"));
    struct stat st {};
    ASSERT_EQ(::stat(OutputFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "format " << format;
  }
}

TEST_F(ExportWriter, AFailedRunLeavesTheEarlierFileAndNoTemporary) {
  lx::WriteFileAtomically(OutputFile(), "earlier export");
  options.Export_Format = tw::efTextTemplate;
  EXPECT_EQ(testing_support::ErrorOf([&] { Export(tmp.File("missing.tpl")); }),
            "Unable to read " + tmp.File("missing.tpl") + ": No such file or directory");
  EXPECT_EQ(lx::ReadWholeFile(OutputFile()), "earlier export");
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Path()), fs::directory_iterator()), 1);
}

TEST_F(ExportWriter, AnUnwritableTargetIsAnError) {
  options.Export_Format = tw::efCSV;
  tw::TExportSource source{list, names, info};
  tw::TExportEnvironment env{clock, ask, nullptr};
  const std::string bad = tmp.File("no/such/folder/out.csv");
  EXPECT_EQ(testing_support::ErrorOf([&] { tw::WriteExport(options, source, bad, "", env); }),
            "Unable to write to " + bad + ": No such file or directory");
  // A delimiter that is also the quotation mark cannot make a readable line.
  options.Delimiter = '"';
  EXPECT_THROW(tw::WriteExport(options, source, OutputFile(), "", env), lx::Error);
  EXPECT_FALSE(fs::exists(OutputFile()));
}

TEST_F(ExportWriter, AnExistingFileIsReplacedWhole) {
  lx::WriteFileAtomically(OutputFile(), std::string(100000, 'z'));
  options.Export_Format = tw::efPlainText;
  options.IncludeSummary = false;
  list.Clear();
  EXPECT_EQ(Export(),
            "Total records exported: 0\r\n---------------------------------------------\r\n");
}

} // namespace
