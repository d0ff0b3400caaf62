// Import and export settings in the options file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "exchange/export_options.h"
#include "exchange/import_options.h"
#include "lx/inifile.h"
#include "lx/safe_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

class ExchangeOptions : public testing::Test {
protected:
  void SetUp() override { path = (dir / "tallowin.ini").string(); }
  testing_support::TempDir tmp;
  fs::path dir = tmp.Path();
  std::string path;
};

TEST_F(ExchangeOptions, ExportDelimiterCodeText) {
  struct Case {
    const char* stored;
    char delimiter;
  } cases[] = {
      {"\\t", '\t'}, {"$3B", ';'},  {"$3b", ','},   {"abcd", ','},
      {";", ';'},    {"\\22", '"'}, {"\\\\", '\\'}, {"\\7c", ','},
  };
  for (const auto& c : cases) {
    lx::WriteFileAtomically(path, std::string("[ExportOptions]\r\nDelimiter=") + c.stored + "\r\n");
    tw::TExportOptions o;
    tw::SetDefaultExportOptions(o, "/p/");
    o.Delimiter = 'x';
    ASSERT_TRUE(tw::LoadExportOptions(path, o));
    EXPECT_EQ(o.Delimiter, c.delimiter) << c.stored;
  }
  // Absent: the comma, whatever the record held.
  lx::WriteFileAtomically(path, "[ExportOptions]\r\n");
  tw::TExportOptions o;
  o.Delimiter = ';';
  ASSERT_TRUE(tw::LoadExportOptions(path, o));
  EXPECT_EQ(o.Delimiter, ',');
}

TEST_F(ExchangeOptions, ExportWrittenInKeyOrderAndReadBack) {
  tw::TExportOptions o;
  tw::SetDefaultExportOptions(o, "/home/u/.config/tallowin/");
  o.Delimiter = '\t';
  tw::SaveExportOptions(path, o);
  EXPECT_EQ(lx::ReadWholeFile(path), "[ExportOptions]\r\n"
                                     "Delimiter=\\t\r\n"
                                     "Export_Format=0\r\n"
                                     "DateFormat=dd-mm-yyyy\r\n"
                                     "IncludeMemo=1\r\n"
                                     "IncludePass=1\r\n"
                                     "IncludeSummary=1\r\n"
                                     "LastExportFolder=/home/u/.config/tallowin/\r\n"
                                     "MemoEncode=1\r\n"
                                     "OnlyUnexpired=0\r\n"
                                     "OnlyVisible=0\r\n"
                                     "SkipBlank=0\r\n");
  tw::TExportOptions back;
  tw::SetDefaultExportOptions(back, "/elsewhere/");
  back.IncludeMemo = false;
  back.Delimiter = ',';
  ASSERT_TRUE(tw::LoadExportOptions(path, back));
  EXPECT_EQ(back.Delimiter, '\t');
  EXPECT_TRUE(back.IncludeMemo);
  EXPECT_EQ(back.LastExportFolder, "/home/u/.config/tallowin/");
}

TEST_F(ExchangeOptions, ExportFormatKeepsTheLow8Bits) {
  lx::WriteFileAtomically(path, "[ExportOptions]\r\nExport_Format=260\r\nIncludePass=x\r\n");
  tw::TExportOptions o;
  tw::SetDefaultExportOptions(o, "/p/");
  o.IncludePass = false;
  ASSERT_TRUE(tw::LoadExportOptions(path, o));
  EXPECT_EQ(o.Export_Format, 4);
  EXPECT_FALSE(o.IncludePass); // unreadable: the previous value stays
}

TEST_F(ExchangeOptions, LoadersChangeNothingWithoutAFile) {
  tw::TImportOptions i;
  tw::SetDefaultImportOptions(i, "/p/");
  i.MaxTestRecords = 3;
  EXPECT_FALSE(tw::LoadImportOptions(path, i));
  EXPECT_EQ(i.MaxTestRecords, 3);
  tw::TExportOptions e;
  e.DateFormat = "x";
  EXPECT_FALSE(tw::LoadExportOptions(path, e));
  EXPECT_EQ(e.DateFormat, "x");
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(ExchangeOptions, ImportDefaultsWrittenAndReadBack) {
  tw::TImportOptions o;
  tw::SetDefaultImportOptions(o, "/opt/tallowin/");
  tw::SaveImportOptions(path, o);
  EXPECT_EQ(lx::ReadWholeFile(path), "[ImportOptions]\r\n"
                                     "DateFieldFormat=dmy\r\n"
                                     "DefaultCategory=0\r\n"
                                     "LastImportFolder=/opt/tallowin/\r\n"
                                     "LineBreakEncoding=\\n\r\n"
                                     "MaxTestRecords=30\r\n"
                                     "SkipFirstLine=1\r\n"
                                     "StopOnDateError=0\r\n");
  lx::TIniFile ini(path);
  ini.WriteString("ImportOptions", "DateFieldFormat", "YMDHM");
  ini.WriteString("ImportOptions", "MaxTestRecords", "$10");
  ini.UpdateFile();
  tw::TImportOptions back;
  tw::SetDefaultImportOptions(back, "/x/");
  ASSERT_TRUE(tw::LoadImportOptions(path, back));
  EXPECT_EQ(back.DateFieldFormat, "YMDHM");
  EXPECT_EQ(back.MaxTestRecords, 16);
  EXPECT_EQ(back.LastImportFolder, "/opt/tallowin/");
  EXPECT_EQ(back.LineBreakEncoding, "\\n");
}

// Every field set away from its default, saved, and read into a record of other values.
TEST_F(ExchangeOptions, EveryFieldComesBackAsSaved) {
  tw::TImportOptions in;
  in.DateFieldFormat = "ymd";
  in.DefaultCategory = 7;
  in.LastImportFolder = "/home/u/in/";
  in.LineBreakEncoding = "|";
  in.MaxTestRecords = 100;
  in.SkipFirstLine = false;
  in.StopOnDateError = true;
  tw::SaveImportOptions(path, in);
  tw::TExportOptions out;
  out.Export_Format = 3;
  out.DateFormat = "yyyy/mm/dd";
  out.Delimiter = ';';
  out.IncludeMemo = false;
  out.IncludePass = false;
  out.OnlyUnexpired = true;
  out.OnlyVisible = true;
  out.IncludeSummary = false;
  out.LastExportFolder = "/home/u/out/";
  out.MemoEncode = false;
  out.SkipBlank = true;
  tw::SaveExportOptions(path, out);

  tw::TImportOptions inBack;
  tw::SetDefaultImportOptions(inBack, "/x/");
  ASSERT_TRUE(tw::LoadImportOptions(path, inBack));
  EXPECT_EQ(inBack.DateFieldFormat, in.DateFieldFormat);
  EXPECT_EQ(inBack.DefaultCategory, in.DefaultCategory);
  EXPECT_EQ(inBack.LastImportFolder, in.LastImportFolder);
  EXPECT_EQ(inBack.LineBreakEncoding, in.LineBreakEncoding);
  EXPECT_EQ(inBack.MaxTestRecords, in.MaxTestRecords);
  EXPECT_EQ(inBack.SkipFirstLine, in.SkipFirstLine);
  EXPECT_EQ(inBack.StopOnDateError, in.StopOnDateError);
  tw::TExportOptions outBack;
  tw::SetDefaultExportOptions(outBack, "/x/");
  ASSERT_TRUE(tw::LoadExportOptions(path, outBack));
  EXPECT_EQ(outBack.Export_Format, out.Export_Format);
  EXPECT_EQ(outBack.DateFormat, out.DateFormat);
  EXPECT_EQ(outBack.Delimiter, out.Delimiter);
  EXPECT_EQ(outBack.IncludeMemo, out.IncludeMemo);
  EXPECT_EQ(outBack.IncludePass, out.IncludePass);
  EXPECT_EQ(outBack.OnlyUnexpired, out.OnlyUnexpired);
  EXPECT_EQ(outBack.OnlyVisible, out.OnlyVisible);
  EXPECT_EQ(outBack.IncludeSummary, out.IncludeSummary);
  EXPECT_EQ(outBack.LastExportFolder, out.LastExportFolder);
  EXPECT_EQ(outBack.MemoEncode, out.MemoEncode);
  EXPECT_EQ(outBack.SkipBlank, out.SkipBlank);
}

TEST_F(ExchangeOptions, TextsWithBlanksComeBackAsSaved) {
  tw::TImportOptions in;
  tw::SetDefaultImportOptions(in, "/opt/tallowin/");
  in.DateFieldFormat = "dmy ";
  in.LastImportFolder = " /home/u/in/";
  in.LineBreakEncoding = " | ";
  tw::SaveImportOptions(path, in);
  tw::TExportOptions out;
  tw::SetDefaultExportOptions(out, "/opt/tallowin/");
  out.DateFormat = "dd mm yyyy ";
  out.LastExportFolder = "/home/u/out/ ";
  tw::SaveExportOptions(path, out);

  tw::TImportOptions inBack;
  tw::SetDefaultImportOptions(inBack, "/x/");
  ASSERT_TRUE(tw::LoadImportOptions(path, inBack));
  EXPECT_EQ(inBack.DateFieldFormat, "dmy ");
  EXPECT_EQ(inBack.LastImportFolder, " /home/u/in/");
  EXPECT_EQ(inBack.LineBreakEncoding, " | ");
  tw::TExportOptions outBack;
  tw::SetDefaultExportOptions(outBack, "/x/");
  ASSERT_TRUE(tw::LoadExportOptions(path, outBack));
  EXPECT_EQ(outBack.DateFormat, "dd mm yyyy ");
  EXPECT_EQ(outBack.LastExportFolder, "/home/u/out/ ");
}
