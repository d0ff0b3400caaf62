// The main window's Import command.
#include "app/import_command.h"

#include "app/main_controller.h"
#include "core/account_list.h"

namespace app {

tw::TImportTarget ImportTarget(TMainController& main) {
  tw::TImportTarget target;
  target.OnCheckAccountName = [&main](lx::AnsiString& name) {
    auto& session = main.Session();
    if (!session.FileLoaded || !session.Accounts) return false;
    tw::MakeImportNameUnique(*session.Accounts, name);
    return true;
  };
  target.OnAddAccount = [&main](const tw::TAccount& account) {
    auto& session = main.Session();
    if (!session.FileLoaded || !session.Accounts) return false;
    auto copy = std::make_unique<tw::TAccount>();
    copy->Assign(account);
    if (!main.AddAccount(std::move(copy))) return false;
    main.SetModified();
    return true;
  };
  target.OnUndoAccounts = [&main](int count) {
    auto* accounts = main.Session().Accounts.get();
    if (!accounts) return;
    for (; count > 0 && accounts->Count() > 0; --count)
      accounts->Delete(accounts->Count() - 1);
    // The view must not keep the removed accounts.
    main.EndAccountUpdate();
  };
  return target;
}

void RunImportCommand(TMainController& main,
                      const std::function<void(const tw::TImportTarget&)>& showDialog) {
  if (!main.CheckState(false, false, true)) return;
  auto after = [&main] {
    main.EndDialog();
    main.EndAccountUpdate();
    main.ShowFirstAccount();
    main.SetModified();
    main.RefreshTitle();
    main.RefreshFileState();
  };
  main.BeginDialog();
  try {
    showDialog(ImportTarget(main));
  } catch (...) {
    after();
    throw;
  }
  after();
}

} // namespace app
