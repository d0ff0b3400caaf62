// File information and the file-name check, against files made in a scratch folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lx/file_info.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class FileInfoTest : public ::testing::Test {
protected:
  std::string Make(const std::string& name, std::size_t size) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    return path;
  }
  std::string Dir() const { return dir_.string(); }

  testing_support::TempDir tmp_;
  fs::path dir_ = tmp_.Path();
};

} // namespace

TEST_F(FileInfoTest, ReportsAnOrdinaryFile) {
  std::string path = Make("accounts.ack", 1234);
  const std::time_t written = 1086048000; // 1 June 2004, 00:00 UTC
  utimbuf times{written, written};
  ASSERT_EQ(utime(path.c_str(), &times), 0);

  lx::TFileInfo info = lx::GetFileInfo(path);
  EXPECT_EQ(info.Size, 1234);
  EXPECT_EQ(info.LastWrite, lx::FromTimeT(written));
  EXPECT_FALSE(info.IsDirectory);
  EXPECT_EQ(info.Attributes, lx::TFileAttributes{});
  EXPECT_EQ(info.LongName, "accounts.ack");
  EXPECT_EQ(info.ShortName, "accounts.ack");
  EXPECT_EQ(lx::GetFileSize(path), 1234);
}

TEST_F(FileInfoTest, MissingFileHasNoDateSizeAttributesOrNames) {
  for (std::string path : {Dir() + "/missing.ack", Dir() + "/no/such/file", std::string()}) {
    lx::TFileInfo info = lx::GetFileInfo(path);
    EXPECT_EQ(info.LastWrite, 0) << path;
    EXPECT_EQ(info.Size, -1);
    EXPECT_EQ(info.Attributes, lx::TFileAttributes{});
    EXPECT_FALSE(info.IsDirectory);
    EXPECT_EQ(info.LongName, "");
    EXPECT_EQ(info.ShortName, "");
    EXPECT_EQ(lx::GetFileSize(path), -1);
  }
}

TEST_F(FileInfoTest, MapsAttributes) {
  std::string readOnly = Make("locked.txt", 1);
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  std::string hidden = Make(".hidden", 0);
  fs::create_directory(dir_ / "folder");

  lx::TFileAttributes expected;
  expected.ReadOnly = expected.Any = true;
  EXPECT_EQ(lx::GetFileInfo(readOnly).Attributes, expected);

  expected = {};
  expected.Hidden = expected.Any = true;
  EXPECT_EQ(lx::GetFileInfo(hidden).Attributes, expected);
  EXPECT_EQ(lx::GetFileSize(hidden), 0);

  for (std::string folder : {Dir() + "/folder", Dir() + "/folder/"}) {
    lx::TFileInfo info = lx::GetFileInfo(folder);
    expected = {};
    expected.Directory = expected.Any = true;
    EXPECT_EQ(info.Attributes, expected) << folder;
    EXPECT_TRUE(info.IsDirectory);
    EXPECT_EQ(info.Size, 0);
    EXPECT_EQ(info.LongName, "folder");
  }
}

TEST_F(FileInfoTest, ShortNameIsTheNameCutTo14Characters) {
  std::string path = Make("a rather long file name.ack", 3);
  lx::TFileInfo info = lx::GetFileInfo(path);
  EXPECT_EQ(info.LongName, "a rather long file name.ack");
  EXPECT_EQ(info.ShortName, "a rather long ");
}

TEST_F(FileInfoTest, SizeKeepsTheLow32BitsAsASignedNumber) {
  struct Case {
    std::uintmax_t real;
    std::int32_t reported;
  } cases[] = {{0x7FFFFFFF, 0x7FFFFFFF},
               {0x80000000, INT32_MIN},
               {0xC0000000, -0x40000000},
               {0x100000005, 5}};
  std::string path = Make("sparse.bin", 0);
  for (const auto& c : cases) {
    std::error_code error;
    fs::resize_file(path, c.real, error);
    if (error) GTEST_SKIP() << "cannot make a sparse file here: " << error.message();
    EXPECT_EQ(lx::GetFileSize(path), c.reported) << c.real;
  }
}

TEST_F(FileInfoTest, ValidFileNames) {
  fs::create_directory(dir_ / "sub");
  Make("plain", 0);
  struct Case {
    std::string path;
    bool valid;
  } cases[] = {
      {"accounts.ack", true},
      {"my accounts 2004.ack", true},
      {"\x01\x7F\xE9.ack", true}, // control and 8-bit characters are accepted
      {Dir() + "/new.ack", true},
      {Dir() + "/sub/new.ack", true},
      {"/new.ack", true},
      {Dir() + "/missing/new.ack", false},
      {Dir() + "/plain/new.ack", false}, // the folder part is a file
      {Dir() + "/sub/", false},
      {"", false},
      {"a\"b", false},
      {"a*b", false},
      {"a:b", false},
      {"a<b", false},
      {"a>b", false},
      {"a?b", false},
      {"a\\b", false},
      {"a|b", false},
      {Dir() + "/sub/a:b", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lx::IsValidFileName(c.path), c.valid) << c.path;
}
