// The surroundings of the password-file reader and writer in tests: a scripted passphrase
// prompt, a fixed clock and a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/category_table.h"
#include "lx/clock.h"
#include "lx/datetime_value.h"
#include "lx/safe_file.h"
#include "passfile/passfile_io.h"
#include "support/passfile_bytes.h"
#include "support/scripted_ask.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace testing_support {

inline lx::TDateTime TestNow() {
  return lx::EncodeDate(2024, 5, 17) + lx::EncodeTime(10, 30, 0, 0);
}

class ClockInstaller {
public:
  explicit ClockInstaller(const lx::IClock& clock) { lx::InstallClock(&clock); }
  ~ClockInstaller() { lx::InstallClock(nullptr); }
};

class PassFileTest : public ::testing::Test {
protected:
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Put(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  std::string Contents(const std::string& path) const { return lx::ReadWholeFile(path); }

  std::unique_ptr<tw::TAccountList> Read(const std::string& path, bool forMerge = false) {
    info = tw::TPassFileInfo();
    info.FileName = path;
    tw::TPassFileRead read = tw::ReadPassFile(info, forMerge, categories, prompt, ask);
    unencrypted = read.Unencrypted;
    return std::move(read.Accounts);
  }
  bool Write(const tw::TAccountList* list) {
    return tw::WritePassFile(info, list, categories, ask);
  }

  TempDir tmp;
  const std::filesystem::path& dir = tmp.Path();
  lx::FixedClock clock{TestNow()};
  ClockInstaller installer{clock};
  ScriptedAsk ask;
  ScriptedPrompt prompt;
  // What the last reading learnt of the file's encryption from its header.
  std::optional<bool> unencrypted;
  tw::TCategoryTable categories;
  tw::TPassFileInfo info;
};

} // namespace testing_support
