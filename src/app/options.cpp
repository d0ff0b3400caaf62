// Option defaults, and reading and writing them in the options file with the load corrections.
#include "app/options.h"

#include "integration/integration_registrar.h"
#include "lx/inifile.h"
#include "lx/regional.h"
#include "lx/strings.h"

namespace app {

namespace {

constexpr auto& K = TTallowinOptionsIniStr;
constexpr auto& S = TTallowinOptionsIniStr.Section;

// Reading a field with its current value as the default.
class Reader {
public:
  explicit Reader(const lx::TIniFile& ini) : ini_(ini) {}
  void Bool(std::string_view key, bool& field) const { field = ini_.ReadBool(S, key, field); }
  void Int(std::string_view key, int32_t& field) const { field = ini_.ReadInteger(S, key, field); }
  // Only the low 8 bits of the integer remain.
  void Byte(std::string_view key, uint8_t& field) const {
    field = static_cast<uint8_t>(ini_.ReadInteger(S, key, field));
  }
  void Text(std::string_view key, std::string& field) const {
    field = ini_.ReadString(S, key, field);
  }
  void ShortCut(std::string_view key, lx::TShortCut& field) const {
    field = lx::TextToShortCut(ini_.ReadString(S, key, lx::ShortCutToText(field)));
  }

private:
  const lx::TIniFile& ini_;
};

} // namespace

void SetDefaultOptions(TTallowinOptions& o, std::string_view browserProgram,
                       tw::IIntegrationRegistrar& registrar) {
  o.AsterisksInPasswordField = false;
  o.AsterisksInUsernameField = false;
  o.AutoClearClipboard = true;
  o.AutoClearClipboardInt = 60;
  o.AutoHideAccount = true;
  o.AutoHideTimeout = 5;
  o.AutoReopen = true;
  o.AutoResort = false;
  o.AutoSave = true;
  // On by default only on the two Windows versions whose balloons were first thought reliable.
  o.BalloonAlerts = false;
  o.BrowserProgram = browserProgram;
  o.ConfirmDelete = true;
  o.ConfirmExit = false;
  o.CopyOnDblClick = true;
  o.CopySetIgnoreFlag = true;
  o.DateFormat = lx::Regional().ShortDateFormat;
  o.DragTextAllow = true;
  o.DropDownCount = 16;
  o.ESCAction = 2;
  o.HideAccountOnMinimize = true;
  o.HideBlankMemo = true;
  o.HideUnloadsFile = false;
  o.HighlightNetLinks = true;
  o.HotKey = kDefaultHotKey;
  o.HotKeyActivate = true;
  o.HotKeySetUser = kDefaultHotKeySetUser;
  o.HotKeySetPass = kDefaultHotKeySetPass;
  o.HotKeyUserPassPerform = false;
  o.HotKeyWarn = true;
  o.IconInTray = true;
  o.KeepOnTop = false;
  o.LastCopyPath.clear();
  o.LastFile.clear();
  o.LoadLastFile = true;
  o.LoadSpecificFile = false;
  lx::DefaultFontAttributes(o.MainFont);
  o.MakeBackup = true;
  lx::DefaultFontAttributes(o.MemoFont);
  o.MemoWordWrap = true;
  o.MinimizeOnTimeOut = true;
  o.MinPassLen = 8;
  o.MRUUse = true;
  o.MRUCount = 5;
  o.MRUFullPaths = true;
  o.NoRegistry = true;
  o.PassFileToLoad.clear();
  o.PasswordTimeout = 60;
  o.PermitUnencrypted = false;
  o.ProtectClipboard = false;
  o.RndPassUpAlphW = 15;
  o.RndPassNumW = 15;
  o.RndPassNonAlphW = 10;
  o.RndPassAllowSpace = false;
  o.RndPassMinLen = 5;
  o.RndPassMaxLen = 10;
  o.RndPassTemplate = "C.vc#vc";
  o.RndPassTemplateUse = false;
  o.SendUserPassDelay = 500;
  o.SendUserPassShowErrors = true;
  o.ShowTooltips = true;
  o.SortOrder = 1;
  o.StartMinimized = false;
  o.TrayTipDelay = 2000;
  o.URLAllowApproximate = true;
  o.URLClickAction = 2;
  o.URLUseCurrentOnNoMatch = false;
  o.XPMenu = true;
  o.IEContextualMenu = true;
  registrar.ApplyBrowserIntegration(true);
  o.AssociateVXC = true;
  registrar.ApplyAssociateVXC(true);
  o.AssociateACC = true;
  registrar.ApplyAssociateACC(true);
  o.WSContextualMenu = true;
  registrar.ApplyShellExtension(true);
}

void SetDefaultFindOptions(TFindOptions& find) {
  find.MatchCase = false;
  find.WrapAround = true;
  find.EntireScope = false;
  find.LookInAll = true;
  find.LookIn.reset();
}

std::string LookInToText(const std::bitset<8>& lookIn) {
  std::string text;
  for (size_t i = 0; i < 4; ++i)
    text += lookIn.test(i) ? 'x' : 'o';
  return text;
}

void AddLookInFromText(std::bitset<8>& lookIn, std::string_view text) {
  for (size_t i = 0; i < text.size() && i < 8; ++i)
    if (text[i] == 'x') lookIn.set(i);
}

void LoadOptions(const std::string& fileName, TTallowinOptions& o, TFindOptions& find,
                 tw::IIntegrationRegistrar& registrar) {
  lx::TIniFile ini(fileName);
  if (!ini.FileExists()) return;
  Reader r(ini);
  r.Bool(K.AsterisksInPasswordField, o.AsterisksInPasswordField);
  r.Bool(K.AsterisksInUsernameField, o.AsterisksInUsernameField);
  r.Bool(K.AutoClearClipboard, o.AutoClearClipboard);
  r.Int(K.AutoClearClipboardInt, o.AutoClearClipboardInt);
  r.Bool(K.AutoHideAccount, o.AutoHideAccount);
  r.Int(K.AutoHideTimeout, o.AutoHideTimeout);
  r.Bool(K.AutoReopen, o.AutoReopen);
  r.Bool(K.AutoResort, o.AutoResort);
  r.Bool(K.AutoSave, o.AutoSave);
  r.Bool(K.BalloonAlerts, o.BalloonAlerts);
  r.Text(K.BrowserProgram, o.BrowserProgram);
  o.BrowserProgram = lx::StripQuotes(o.BrowserProgram);
  r.Bool(K.ConfirmDelete, o.ConfirmDelete);
  r.Bool(K.ConfirmExit, o.ConfirmExit);
  r.Bool(K.CopyOnDblClick, o.CopyOnDblClick);
  r.Bool(K.CopySetIgnoreFlag, o.CopySetIgnoreFlag);
  r.Text(K.DateFormat, o.DateFormat);
  r.Bool(K.DragTextAllow, o.DragTextAllow);
  r.Int(K.DropDownCount, o.DropDownCount);
  r.Byte(K.ESCAction, o.ESCAction);
  if (o.ESCAction > 5) o.ESCAction = 2;
  r.Bool(K.HideAccountOnMinimize, o.HideAccountOnMinimize);
  r.Bool(K.HideBlankMemo, o.HideBlankMemo);
  r.Bool(K.HideUnloadsFile, o.HideUnloadsFile);
  r.Bool(K.HighlightNetLinks, o.HighlightNetLinks);
  r.ShortCut(K.HotKey, o.HotKey);
  r.Bool(K.HotKeyActivate, o.HotKeyActivate);
  r.ShortCut(K.HotKeySetUser, o.HotKeySetUser);
  r.ShortCut(K.HotKeySetPass, o.HotKeySetPass);
  r.Bool(K.HotKeyUserPassPerform, o.HotKeyUserPassPerform);
  r.Bool(K.HotKeyWarn, o.HotKeyWarn);
  r.Bool(K.IconInTray, o.IconInTray);
  r.Bool(K.KeepOnTop, o.KeepOnTop);
  r.Text(K.LastCopyPath, o.LastCopyPath);
  r.Text(K.LastFile, o.LastFile);
  o.LastFile = lx::StripQuotes(o.LastFile);
  r.Bool(K.LoadLastFile, o.LoadLastFile);
  r.Bool(K.LoadSpecificFile, o.LoadSpecificFile);
  r.Bool(K.MakeBackup, o.MakeBackup);
  r.Bool(K.MemoWordWrap, o.MemoWordWrap);
  r.Bool(K.MinimizeOnTimeOut, o.MinimizeOnTimeOut);
  r.Byte(K.MinPassLen, o.MinPassLen);
  r.Bool(K.MRUUse, o.MRUUse);
  r.Byte(K.MRUCount, o.MRUCount);
  r.Bool(K.MRUFullPaths, o.MRUFullPaths);
  r.Bool(K.NoRegistry, o.NoRegistry);
  r.Text(K.PassFileToLoad, o.PassFileToLoad);
  o.PassFileToLoad = lx::StripQuotes(o.PassFileToLoad);
  r.Int(K.PasswordTimeout, o.PasswordTimeout);
  if (o.PasswordTimeout < 5) o.PasswordTimeout = 60;
  r.Bool(K.PermitUnencrypted, o.PermitUnencrypted);
  r.Bool(K.ProtectClipboard, o.ProtectClipboard);
  r.Int(K.RndPassUpAlphW, o.RndPassUpAlphW);
  r.Int(K.RndPassNumW, o.RndPassNumW);
  r.Int(K.RndPassNonAlphW, o.RndPassNonAlphW);
  r.Bool(K.RndPassAllowSpace, o.RndPassAllowSpace);
  r.Int(K.RndPassMinLen, o.RndPassMinLen);
  r.Int(K.RndPassMaxLen, o.RndPassMaxLen);
  r.Text(K.RndPassTemplate, o.RndPassTemplate);
  r.Bool(K.RndPassTemplateUse, o.RndPassTemplateUse);
  if (int64_t{o.RndPassUpAlphW} + o.RndPassNumW + o.RndPassNonAlphW > 98)
    o.RndPassUpAlphW = o.RndPassNumW = o.RndPassNonAlphW = 10;
  if (o.RndPassMaxLen < 2) o.RndPassMaxLen = 10;
  if (o.RndPassMaxLen < o.RndPassMinLen) o.RndPassMinLen = o.RndPassMaxLen - 1;
  r.Int(K.SendUserPassDelay, o.SendUserPassDelay);
  r.Bool(K.SendUserPassShowErrors, o.SendUserPassShowErrors);
  r.Bool(K.ShowTooltips, o.ShowTooltips);
  r.Byte(K.SortOrder, o.SortOrder);
  r.Bool(K.StartMinimized, o.StartMinimized);
  r.Int(K.TrayTipDelay, o.TrayTipDelay);
  r.Bool(K.URLAllowApproximate, o.URLAllowApproximate);
  r.Byte(K.URLClickAction, o.URLClickAction);
  r.Bool(K.URLUseCurrentOnNoMatch, o.URLUseCurrentOnNoMatch);
  r.Bool(K.XPMenu, o.XPMenu);
  r.Bool(K.IEContextualMenu, o.IEContextualMenu);
  r.Bool(K.AssociateVXC, o.AssociateVXC);
  r.Bool(K.AssociateACC, o.AssociateACC);
  r.Bool(K.WSContextualMenu, o.WSContextualMenu);
  registrar.ApplyBrowserIntegration(o.IEContextualMenu);
  registrar.ApplyAssociateVXC(o.AssociateVXC);
  registrar.ApplyAssociateACC(o.AssociateACC);
  registrar.ApplyShellExtension(o.WSContextualMenu);

  const auto& F = TFindOptionsIniStr;
  find.EntireScope = ini.ReadBool(F.Section, F.EntireScope, find.EntireScope);
  find.LookInAll = ini.ReadBool(F.Section, F.LookInAll, find.LookInAll);
  find.MatchCase = ini.ReadBool(F.Section, F.MatchCase, find.MatchCase);
  find.WrapAround = ini.ReadBool(F.Section, F.WrapAround, find.WrapAround);
  AddLookInFromText(find.LookIn, ini.ReadString(F.Section, F.LookIn, ""));

  o.MainFont = lx::ReadFontAttributes(ini, K.MainFont, "", o.MainFont);
  o.MemoFont = lx::ReadFontAttributes(ini, K.MemoFont, "", o.MemoFont);
}

void SaveOptions(const std::string& fileName, const TTallowinOptions& o, const TFindOptions& find,
                 tw::IIntegrationRegistrar& registrar) {
  lx::TIniFile ini(fileName);
  auto Bool = [&](std::string_view key, bool v) { ini.WriteBool(S, key, v); };
  auto Int = [&](std::string_view key, int32_t v) { ini.WriteInteger(S, key, v); };
  auto Text = [&](std::string_view key, std::string_view v) { ini.WriteString(S, key, v); };
  auto ShortCut = [&](std::string_view key, lx::TShortCut v) {
    ini.WriteString(S, key, lx::ShortCutToText(v));
  };
  Bool(K.AsterisksInPasswordField, o.AsterisksInPasswordField);
  Bool(K.AsterisksInUsernameField, o.AsterisksInUsernameField);
  Bool(K.AutoClearClipboard, o.AutoClearClipboard);
  Int(K.AutoClearClipboardInt, o.AutoClearClipboardInt);
  Bool(K.AutoHideAccount, o.AutoHideAccount);
  Int(K.AutoHideTimeout, o.AutoHideTimeout);
  Bool(K.AutoReopen, o.AutoReopen);
  Bool(K.AutoResort, o.AutoResort);
  Int(K.MinPassLen, o.MinPassLen);
  Bool(K.AutoSave, o.AutoSave);
  Bool(K.BalloonAlerts, o.BalloonAlerts);
  Text(K.BrowserProgram, o.BrowserProgram);
  Bool(K.ConfirmDelete, o.ConfirmDelete);
  Bool(K.ConfirmExit, o.ConfirmExit);
  Bool(K.CopyOnDblClick, o.CopyOnDblClick);
  Bool(K.CopySetIgnoreFlag, o.CopySetIgnoreFlag);
  Text(K.DateFormat, o.DateFormat);
  Bool(K.DragTextAllow, o.DragTextAllow);
  Int(K.DropDownCount, o.DropDownCount);
  Int(K.ESCAction, o.ESCAction);
  Bool(K.HideAccountOnMinimize, o.HideAccountOnMinimize);
  Bool(K.HideBlankMemo, o.HideBlankMemo);
  ShortCut(K.HotKey, o.HotKey);
  Bool(K.HotKeyActivate, o.HotKeyActivate);
  Bool(K.HotKeyUserPassPerform, o.HotKeyUserPassPerform);
  ShortCut(K.HotKeySetUser, o.HotKeySetUser);
  ShortCut(K.HotKeySetPass, o.HotKeySetPass);
  Bool(K.HotKeyWarn, o.HotKeyWarn);
  Bool(K.IconInTray, o.IconInTray);
  Bool(K.KeepOnTop, o.KeepOnTop);
  Text(K.LastCopyPath, o.LastCopyPath);
  Text(K.LastFile, o.LastFile);
  Bool(K.LoadLastFile, o.LoadLastFile);
  Bool(K.LoadSpecificFile, o.LoadSpecificFile);
  Bool(K.MakeBackup, o.MakeBackup);
  Bool(K.MemoWordWrap, o.MemoWordWrap);
  Bool(K.MinimizeOnTimeOut, o.MinimizeOnTimeOut);
  Bool(K.MRUUse, o.MRUUse);
  Bool(K.MRUFullPaths, o.MRUFullPaths);
  Int(K.MRUCount, o.MRUCount);
  Bool(K.NoRegistry, o.NoRegistry);
  Text(K.PassFileToLoad, o.PassFileToLoad);
  Int(K.PasswordTimeout, o.PasswordTimeout);
  Bool(K.PermitUnencrypted, o.PermitUnencrypted);
  Bool(K.ProtectClipboard, o.ProtectClipboard);
  Bool(K.ShowTooltips, o.ShowTooltips);
  Int(K.SortOrder, o.SortOrder);
  Bool(K.StartMinimized, o.StartMinimized);
  Int(K.TrayTipDelay, o.TrayTipDelay);
  Bool(K.URLAllowApproximate, o.URLAllowApproximate);
  Int(K.URLClickAction, o.URLClickAction);
  Bool(K.URLUseCurrentOnNoMatch, o.URLUseCurrentOnNoMatch);
  Bool(K.HideUnloadsFile, o.HideUnloadsFile);
  Bool(K.HighlightNetLinks, o.HighlightNetLinks);
  Bool(K.XPMenu, o.XPMenu);
  Bool(K.IEContextualMenu, o.IEContextualMenu);
  registrar.ApplyBrowserIntegration(o.IEContextualMenu);
  Bool(K.AssociateVXC, o.AssociateVXC);
  registrar.ApplyAssociateVXC(o.AssociateVXC);
  Bool(K.AssociateACC, o.AssociateACC);
  registrar.ApplyAssociateACC(o.AssociateACC);
  Bool(K.WSContextualMenu, o.WSContextualMenu);
  registrar.ApplyShellExtension(o.WSContextualMenu);
  Int(K.RndPassUpAlphW, o.RndPassUpAlphW);
  Int(K.RndPassNumW, o.RndPassNumW);
  Int(K.RndPassNonAlphW, o.RndPassNonAlphW);
  Bool(K.RndPassAllowSpace, o.RndPassAllowSpace);
  Int(K.RndPassMinLen, o.RndPassMinLen);
  Int(K.RndPassMaxLen, o.RndPassMaxLen);
  Text(K.RndPassTemplate, o.RndPassTemplate);
  Bool(K.RndPassTemplateUse, o.RndPassTemplateUse);
  Int(K.SendUserPassDelay, o.SendUserPassDelay);
  Bool(K.SendUserPassShowErrors, o.SendUserPassShowErrors);

  const auto& F = TFindOptionsIniStr;
  ini.WriteBool(F.Section, F.EntireScope, find.EntireScope);
  ini.WriteBool(F.Section, F.LookInAll, find.LookInAll);
  ini.WriteBool(F.Section, F.MatchCase, find.MatchCase);
  ini.WriteBool(F.Section, F.WrapAround, find.WrapAround);
  ini.WriteString(F.Section, F.LookIn, LookInToText(find.LookIn));

  lx::WriteFontAttributes(ini, K.MainFont, "", o.MainFont);
  lx::WriteFontAttributes(ini, K.MemoFont, "", o.MemoFont);
  ini.UpdateFile();
}

} // namespace app
