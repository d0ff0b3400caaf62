// The names of the standard category set in the options file: section "Categories", keys
// "Category1" to "Category30".
#pragma once

#include <string>

#include "core/category_table.h"

namespace tw {

class TIniCategoryNameStore : public ICategoryNameStore {
public:
  explicit TIniCategoryNameStore(std::string optionsFileName)
      : fileName_(std::move(optionsFileName)) {}

  // The file is read afresh each time; without the file every entry keeps its default.
  // Throws lx::Error "Unable to read %s" when the file exists but cannot be read.
  TCategoryNames ReadNames(const TCategoryNames& defaults) const override;
  // Writes the 30 keys and commits the file; throws lx::Error "Unable to write to %s".
  void WriteNames(const TCategoryNames& names) override;

private:
  std::string fileName_;
};

} // namespace tw
