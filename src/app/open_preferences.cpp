// "&Preferences..." in the main window.
#include "app/open_preferences.h"

#include "app/main_controller.h"

namespace app {

namespace {

// Applied after the options are saved; a failure to store the standard names is reported by the
// caller's error box like any other write failure.
void ApplyCategories(TMainController& main, const TPreferencesResult& r,
                     tw::ICategoryNameStore* store) {
  if (!r.NamesChanged && !r.IconsChanged && !r.CategoriesReset) return;
  tw::TCategoryTable& table = main.Categories();
  TDocumentSession& session = main.Session();
  if (r.CategoriesReset) {
    table.ResetToStandard();
    session.Info.CustomCategories = 0;
    main.SetModified();
  } else if (r.IconsChanged && session.FileLoaded) {
    table.SetCustomIcons(r.Icons);
    session.Info.CustomCategories = 1;
    main.SetModified();
  } else if (r.NamesChanged) {
    if (table.CategorySource() == tw::TCategorySource::Custom)
      main.SetModified();
    else if (store)
      table.SaveStandardNames(*store);
  }
  main.RefreshTitle();
  main.ShowAccount(main.SelectedPosition());
}

} // namespace

void OpenPreferences(TMainController& main, TPreferencesHost& host) {
  main.ResetIdle();
  TPreferencesInput input;
  input.Options = main.Options();
  input.Names = main.Categories().Names();
  input.Icons = main.Categories().Icons();
  input.CustomCategories = main.Categories().CategorySource() == tw::TCategorySource::Custom;
  input.FileOpen = main.Session().FileLoaded;
  input.BalloonsSupported = host.BalloonsSupported;
  input.NameStore = host.NameStore;
  main.BeginDialog();
  std::optional<TPreferencesResult> result;
  try {
    result = host.Dialog.Run(input);
  } catch (...) {
    main.EndDialog();
    throw;
  }
  main.EndDialog();
  if (!result) return;

  main.Options() = result->Options;
  main.Categories().SetNames(result->Names);
  if (TClipboardGuard* guard = main.ClipboardGuard()) guard->ApplyProtectOption();
  main.ApplyDisplaySettings();
  main.ApplyCheckMarks();
  main.RefreshTitle();
  main.ApplyFonts();
  if (host.ApplyIdleOptions) host.ApplyIdleOptions();
  if (host.SaveOptions) host.SaveOptions();
  if (host.RegisterHotKeys) host.RegisterHotKeys();
  ApplyCategories(main, *result, host.NameStore);
  // A pending clearing of the clipboard is dropped when clearing is now off.
  if (TClipboardGuard* guard = main.ClipboardGuard()) guard->OptionsConfirmed();
}

} // namespace app
