// Expired accounts: the test, the dialog's texts and the main window's "&Remove Expired Accounts"
// command.
#pragma once

#include <string>
#include <vector>

#include "app/main_window/main_controller.h"
#include "core/account.h"
#include "lx/ask.h"
#include "lx/datetime_value.h"

namespace app::main_window {

// An account with an expiry date expires once that moment has passed.
inline bool IsExpired(const tw::TAccount& account, lx::TDateTime now) {
  return account.Expires != 0 && now > account.Expires;
}

struct TExpiredDialogTexts {
  static constexpr const char* kCaption = "Expired accounts";
  static constexpr const char* kHeading = "Tallowin has found expired accounts";
  static constexpr const char* kText = "The following accounts have expired:";
  static constexpr const char* kCancel = "Cancel";
  static constexpr const char* kNoneExpired = "No expired accounts in list.";
  // "&Remove 2 expired accounts"
  static std::string RemoveCaption(int count);
};

// One line per expired account of the view, in view order: the name, " - " and the expiry date in
// the regional short date format (UTF-8).
std::vector<std::string> ExpiredLines(const std::vector<const tw::TAccount*>& shown,
                                      lx::TDateTime now);

// The dialog listing the expired accounts; true when the user chose to remove them.
class IExpiredDialog {
public:
  virtual ~IExpiredDialog() = default;
  virtual bool Run(const std::vector<std::string>& lines) = 0;
};

// Lists the expired accounts of the view and, when the user agrees, removes that many of them
// from the list and the view. Accounts a filter hides are left alone.
void RemoveExpiredAccounts(TMainController& main, IExpiredDialog& dialog, lx::IAsk& ask);

} // namespace app::main_window
