// The category table: the standard set, the set carried by a password file, and its block.
#include "core/category_table.h"

#include <exception>

#include "core/icon_stream.h"
#include "core/text_compare.h"

namespace tw {
namespace {

// These are handed out by reference for indexes outside the table, so they must live as long as
// the program.
const lx::AnsiString kNoName;
const TIcon16 kNoIcon{};

} // namespace

// Index 0 gives "Category 1", and index 29 gives "Category 30".
lx::AnsiString FactoryCategoryName(int index) {
  return "Category " + lx::Ansi(std::to_string(index + 1));
}

TCategoryNames FactoryCategoryNames() {
  TCategoryNames names;
  for (int i = 0; i < kCategoryCount; ++i)
    names[i] = FactoryCategoryName(i);
  return names;
}

// Starts from the defaults and ignores any stored key outside 0..29.
TCategoryNames TMemoryCategoryNameStore::ReadNames(const TCategoryNames& defaults) const {
  TCategoryNames names = defaults;
  for (const auto& [index, name] : Names)
    if (IsCategoryIndex(index)) names[index] = name;
  return names;
}

// Overwrites keys 0..29 and leaves any other key in the map as it was.
void TMemoryCategoryNameStore::WriteNames(const TCategoryNames& names) {
  for (int i = 0; i < kCategoryCount; ++i)
    Names[i] = names[i];
}

TCategoryNames StandardCategoryNames(const ICategoryNameStore* store) {
  return store ? store->ReadNames(FactoryCategoryNames()) : FactoryCategoryNames();
}

TCategoryTable::TCategoryTable() : names_(FactoryCategoryNames()) {}

const lx::AnsiString& TCategoryTable::CategoryName(int index) const {
  return IsCategoryIndex(index) ? names_[index] : kNoName;
}

void TCategoryTable::SetCategoryName(int index, lx::AnsiString name) {
  if (IsCategoryIndex(index)) names_[index] = std::move(name);
}

int TCategoryTable::IndexOfCategoryName(lx::AnsiStringView name) const {
  for (int i = 0; i < kCategoryCount; ++i)
    if (SameText(names_[i], name)) return i;
  return -1;
}

const TIcon16& TCategoryTable::Icon(int index) const {
  return IsCategoryIndex(index) ? icons_[index] : kNoIcon;
}

// Factory names and the Standard source are set first, so a store that throws leaves the factory
// names in place. The table also never keeps the previous file's names.
bool TCategoryTable::InstallStandardCategories(const ICategoryNameStore* store, lx::IAsk& ask) {
  names_ = FactoryCategoryNames();
  source_ = TCategorySource::Standard;
  std::string failure;
  // The icons are installed even when the names could not be read, so that a closed file's
  // custom icons never stay behind under the standard names.
  try {
    names_ = StandardCategoryNames(store);
  } catch (const std::exception& e) {
    failure = e.what();
    source_ = TCategorySource::Failed;
  }
  try {
    icons_ = BuiltInCategoryIcons();
  } catch (const std::exception& e) {
    // When the names already failed, their message is the one shown, not the icons' message.
    if (source_ != TCategorySource::Failed) failure = e.what();
    source_ = TCategorySource::Failed;
  }
  if (source_ != TCategorySource::Failed) return true;
  ask.Show("Error loading standard category icons from internal resource: " + failure,
           lx::StandardCaption(lx::MsgKind::Error), lx::MsgKind::Error, lx::MsgButtons::Ok);
  return false;
}

void TCategoryTable::SaveStandardNames(ICategoryNameStore& store) const {
  store.WriteNames(names_);
}

void TCategoryTable::ResetCategoryNames() { names_ = FactoryCategoryNames(); }

// Every one of the count names is read, even past the 30th, so the reader ends after the names
// where the icon stream starts. A count of zero or less reads no names.
bool TCategoryTable::ReadCategoriesBlock(TByteReader& in, std::int32_t count, bool ForMerge) {
  try {
    for (std::int32_t i = 0; i < count; ++i) {
      lx::AnsiString name = ReadStreamString(in);
      // The table has 30 entries; names beyond them are read past and dropped.
      if (!ForMerge && i < kCategoryCount) names_[i] = std::move(name);
    }
    auto images = ReadIconStream(in, kCategoryCount);
    // When the stream holds no image list, the previous icons stay, yet the source still becomes
    // Custom.
    if (!ForMerge) {
      if (images) {
        // Entries the stored list has no image for are left blank.
        icons_ = TCategoryIcons{};
        for (std::size_t i = 0; i < images->size(); ++i)
          icons_[i] = (*images)[i];
      }
      source_ = TCategorySource::Custom;
    }
    return true;
  } catch (const std::exception&) {
    if (!ForMerge) source_ = TCategorySource::Failed;
    return false;
  }
}

// Always writes 30 names, however many were read, so reading the block back takes a count of 30.
void TCategoryTable::WriteCategoriesBlock(TByteWriter& out) const {
  for (const lx::AnsiString& name : names_)
    WriteStreamString(name, out);
  WriteIconStream(out, icons_);
}

void TCategoryTable::SetCustomIcons(const TCategoryIcons& icons) {
  icons_ = icons;
  source_ = TCategorySource::Custom;
}

// Leaves the names as they are.
void TCategoryTable::ResetToStandard() {
  icons_ = BuiltInCategoryIcons();
  source_ = TCategorySource::Standard;
}

} // namespace tw
