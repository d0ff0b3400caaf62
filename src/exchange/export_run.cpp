// The filters and shared values of an export run.
#include "exchange/export_run.h"

#include "core/account_list.h"
#include "exchange/export_text.h"
#include "lx/clock.h"
#include "lx/error.h"

namespace tw {

namespace {
const lx::AnsiString kNoCategory;
}

TExportOutput::TExportOutput(const std::string& fileName) : fileName_(fileName) {
  try {
    // An export holds secrets: the owner's only, whatever a replaced file allowed. It may also be
    // piped on (a FIFO, a device, "-").
    writer_.emplace(fileName, lx::WriteOptions{.OwnerOnly = true, .Streams = true});
  } catch (const lx::Error& e) {
    throw WriteError(e);
  }
}

lx::Error TExportOutput::WriteError(const lx::Error& e) const {
  return lx::Error(lx::Format("Unable to write to %s", {fileName_}) + ": " + e.what());
}

void TExportOutput::Flush() {
  try {
    writer_->Write(lx::AnsiBytes(text_));
  } catch (const lx::Error& e) {
    throw WriteError(e);
  }
  text_.clear();
}

void TExportOutput::Commit() {
  Flush();
  try {
    writer_->Commit();
  } catch (const lx::Error& e) {
    throw WriteError(e);
  }
}

TExportRun::TExportRun(const TExportOptions& options, const TExportSource& source,
                       TExportEnvironment& env)
    : Options(options), Source(source), Env(env), Now(env.Clock.Now()) {}

int TExportRun::AccountCount() const { return Source.Accounts.Count(); }

const TAccount& TExportRun::AccountAt(int index) const { return Source.Accounts.Items(index); }

bool TExportRun::Passes(const TAccount& account) const {
  if (Options.OnlyVisible && !account.Visible) return false;
  if (Options.OnlyUnexpired && account.Expires > 0 && Now > account.Expires) return false;
  return true;
}

const lx::AnsiString& TExportRun::CategoryName(const TAccount& account) const {
  return IsCategoryIndex(account.Category) ? Source.CategoryNames[account.Category] : kNoCategory;
}

lx::AnsiString TExportRun::PatternDate(lx::TDateTime value) const {
  return ExportDate(Options.DateFormat, value);
}

lx::AnsiString TExportRun::PatternExpires(const TAccount& account) const {
  return account.Expires == 0 ? lx::Ansi(kExportNever) : PatternDate(account.Expires);
}

} // namespace tw
