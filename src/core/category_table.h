// The table of 30 categories: names and icons, standard or carried by the open password file.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "core/account.h"
#include "core/builtin_icons.h"
#include "core/byte_stream.h"
#include "core/icon.h"
#include "lx/ansi_string.h"
#include "lx/ask.h"

namespace tw {

enum class TCategorySource { Unset, Standard, Custom, Failed };

// Windows-1252, as the password file holds them.
using TCategoryNames = std::array<lx::AnsiString, kCategoryCount>;

// "Category 1" for entry 0 ... "Category 30" for entry 29.
lx::AnsiString FactoryCategoryName(int index);
TCategoryNames FactoryCategoryNames();

// Where the names of the standard set are kept: the options file's section "Categories", the
// key "Category" + (i + 1) holding the name of entry i.
class ICategoryNameStore {
public:
  virtual ~ICategoryNameStore() = default;
  // The stored names; an entry without one (and every entry when there is no file) keeps the
  // name given in defaults. Throws lx::Error when the names cannot be read.
  virtual TCategoryNames ReadNames(const TCategoryNames& defaults) const = 0;
  // Stores all 30 names and commits them. Throws lx::Error when they cannot be written.
  virtual void WriteNames(const TCategoryNames& names) = 0;
};

// A store held in memory, for tests and for callers without an options file.
class TMemoryCategoryNameStore : public ICategoryNameStore {
public:
  TCategoryNames ReadNames(const TCategoryNames& defaults) const override;
  void WriteNames(const TCategoryNames& names) override;
  std::map<int, lx::AnsiString> Names; // by entry index
};

// The factory names overridden by the store's; the factory names alone without a store.
TCategoryNames StandardCategoryNames(const ICategoryNameStore* store);

class TCategoryTable {
public:
  // Factory names, blank icons, source Unset: nothing installed yet.
  TCategoryTable();

  TCategorySource CategorySource() const { return source_; }

  // The name of entry index; the empty text for an index outside 0..29.
  const lx::AnsiString& CategoryName(int index) const;
  const TCategoryNames& Names() const { return names_; }
  // Renames one entry (an index outside 0..29 changes nothing), or all of them.
  void SetCategoryName(int index, lx::AnsiString name);
  void SetNames(const TCategoryNames& names) { names_ = names; }
  // The first index whose name equals name without regard to case, or -1.
  int IndexOfCategoryName(lx::AnsiStringView name) const;

  // The icon of entry index; a blank icon for an index outside 0..29.
  const TIcon16& Icon(int index) const;
  const TCategoryIcons& Icons() const { return icons_; }

  // The standard set: names from the store over the factory names, the built-in icons, source
  // Standard. On failure the source is Failed and the error is shown; returns false then.
  bool InstallStandardCategories(const ICategoryNameStore* store, lx::IAsk& ask);
  // Writes the 30 names to the store. Throws lx::Error as the store does.
  void SaveStandardNames(ICategoryNameStore& store) const;
  // The factory names; icons and source stay.
  void ResetCategoryNames();

  // The categories block of a password file: count names, then the icon stream. With ForMerge
  // false the names (the first 30 of them) and icons go into the table and the source becomes
  // Custom; with ForMerge true everything read is dropped. A failure ends the block without a
  // message and returns false; with ForMerge false the source is Failed and the names read
  // until then stay. The reader is left where the block ended or failed.
  bool ReadCategoriesBlock(TByteReader& in, std::int32_t count, bool ForMerge);
  // The 30 names, entry 0 first, then the icon stream of the current icons.
  void WriteCategoriesBlock(TByteWriter& out) const;

  // The preferences dialog's results: icons customised (source Custom), or the custom set
  // given up for the built-in icons (source Standard; the names are the dialog's business).
  void SetCustomIcons(const TCategoryIcons& icons);
  void ResetToStandard();

private:
  TCategoryNames names_;
  TCategoryIcons icons_{};
  TCategorySource source_ = TCategorySource::Unset;
};

} // namespace tw
