// Listing and removing the expired accounts of the account view.
#include "app/main_window/expired_accounts.h"

#include "app/main_window/dialog_guard.h"
#include "lx/charset.h"
#include "lx/clock.h"
#include "lx/datetime_format.h"
#include "lx/error.h"

namespace app::main_window {

std::string TExpiredDialogTexts::RemoveCaption(int count) {
  return lx::Format("&Remove %s expired accounts", {std::to_string(count)});
}

std::vector<std::string> ExpiredLines(const std::vector<const tw::TAccount*>& shown,
                                      lx::TDateTime now) {
  std::vector<std::string> lines;
  for (const tw::TAccount* a : shown)
    if (IsExpired(*a, now))
      lines.push_back(lx::AnsiToUtf8(a->Name) + " - " + lx::ShortDateText(a->Expires));
  return lines;
}

void RemoveExpiredAccounts(TMainController& main, IExpiredDialog& dialog, lx::IAsk& ask) {
  main.ResetIdle();
  if (!main.CheckState(true, false, true)) return;
  const std::vector<std::string> lines = ExpiredLines(main.Shown(), lx::Now());
  {
    TDialogGuard guard(main);
    if (lines.empty()) {
      ask.Show(TExpiredDialogTexts::kNoneExpired, "Information", lx::MsgKind::Information,
               lx::MsgButtons::Ok);
      return;
    }
    if (!dialog.Run(lines)) return;
  }
  main.SetBusy(true);
  // As many accounts as were listed, the first expired ones of the view at this moment.
  const lx::TDateTime now = lx::Now();
  main.RemoveShownAccounts(static_cast<int>(lines.size()),
                           [now](const tw::TAccount& a) { return IsExpired(a, now); });
  main.SetBusy(false);
  main.SelectPosition(0);
  main.Session().SetModified(true);
  main.RefreshTitle();
  main.RefreshFileState();
}

} // namespace app::main_window
