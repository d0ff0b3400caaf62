// The program options, the find settings, their defaults and how they persist in the options file.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "lx/font_attributes.h"
#include "lx/shortcut_text.h"

namespace tw {
class IIntegrationRegistrar;
}

namespace app::configuration {

// What Escape does in the main window. The options file holds the number.
enum class TEscAction : uint8_t {
  Nothing = 0,
  HideAccount = 1,
  MinimizeApplication = 2,
  MinimizeAndHideAccount = 3,
  SelectAccount = 4,
  ExitApplication = 5,
};

// The program options. Each member's key, kind and default are in the field table of options.cpp,
// whose order is the order of the keys in the file: an option is declared here and listed there.
// The values below are placeholders until SetDefaultOptions.
struct TTallowinOptions {
  bool AsterisksInPasswordField = false;
  bool AsterisksInUsernameField = false;
  bool AutoClearClipboard = false;
  int32_t AutoClearClipboardInt = 0; // seconds
  bool AutoHideAccount = false;
  int32_t AutoHideTimeout = 0; // minutes
  bool AutoReopen = false;
  bool AutoResort = false;
  bool AutoSave = false;
  bool BalloonAlerts = false;
  std::string BrowserProgram;
  bool ConfirmDelete = false;
  bool ConfirmExit = false;
  bool CopyOnDblClick = false;
  bool CopySetIgnoreFlag = false;
  std::string DateFormat;
  bool DragTextAllow = false;
  int32_t DropDownCount = 0;
  TEscAction ESCAction = TEscAction::Nothing;
  bool HideAccountOnMinimize = false;
  bool HideBlankMemo = false;
  bool HideUnloadsFile = false;
  bool HighlightNetLinks = false;
  lx::TShortCut HotKey = 0;
  bool HotKeyActivate = false;
  lx::TShortCut HotKeySetUser = 0;
  lx::TShortCut HotKeySetPass = 0;
  bool HotKeyUserPassPerform = false;
  bool HotKeyWarn = false;
  bool IconInTray = false;
  bool KeepOnTop = false;
  std::string LastCopyPath;
  std::string LastFile;
  bool LoadLastFile = false;
  bool LoadSpecificFile = false;
  lx::TlxFontAttributes MainFont;
  bool MakeBackup = false;
  lx::TlxFontAttributes MemoFont;
  bool MemoWordWrap = false;
  bool MinimizeOnTimeOut = false;
  uint8_t MinPassLen = 0;
  bool MRUUse = false;
  uint8_t MRUCount = 0;
  bool MRUFullPaths = false;
  bool NoRegistry = false;
  std::string PassFileToLoad;
  int32_t PasswordTimeout = 0; // seconds
  bool PermitUnencrypted = false;
  bool ProtectClipboard = false;
  int32_t RndPassUpAlphW = 0;
  int32_t RndPassNumW = 0;
  int32_t RndPassNonAlphW = 0;
  bool RndPassAllowSpace = false;
  int32_t RndPassMinLen = 0;
  int32_t RndPassMaxLen = 0;
  std::string RndPassTemplate;
  bool RndPassTemplateUse = false;
  int32_t SendUserPassDelay = 0; // milliseconds
  bool SendUserPassShowErrors = false;
  bool ShowTooltips = false;
  uint8_t SortOrder = 0;
  bool StartMinimized = false;
  int32_t TrayTipDelay = 0; // milliseconds
  bool URLAllowApproximate = false;
  uint8_t URLClickAction = 0;
  bool URLUseCurrentOnNoMatch = false;
  bool XPMenu = false;
  bool IEContextualMenu = false;
  bool AssociateVXC = false;
  bool AssociateACC = false;
  bool WSContextualMenu = false;
};

// `LookIn` members: the fields searched when `LookInAll` is off.
inline constexpr size_t liAccountNames = 0;
inline constexpr size_t liUsernames = 1;
inline constexpr size_t liPassphrases = 2;
inline constexpr size_t liNoteAndMemo = 3;

// The find settings; their keys and defaults are in a field table of options.cpp too.
struct TFindOptions {
  bool MatchCase = false;
  bool WrapAround = false;
  bool EntireScope = false;
  bool LookInAll = false;
  // Members 4 to 7 can come from the file but no search uses them.
  std::bitset<8> LookIn;
};

// Every field to its default. `browserProgram` is the program registered for web pages
// (platform::ProgramForExtension(".html", true)); the four integration switches are set on and
// applied at once through the registrar.
void SetDefaultOptions(TTallowinOptions& options, std::string_view browserProgram,
                       tw::IIntegrationRegistrar& registrar);
void SetDefaultFindOptions(TFindOptions& find);
// The generator settings made usable, at loading and when the generator opens: weights adding up
// to more than 98 all become 10, a maximum length below 2 becomes 10, and a minimum above the
// maximum becomes the maximum - 1.
void CorrectRndPass(TTallowinOptions& options);

// `LookIn` as four letters, "x" for a member present and "o" for one absent; reading adds the
// member for each "x" among the first eight letters and removes none.
std::string LookInToText(const std::bitset<8>& lookIn);
void AddLookInFromText(std::bitset<8>& lookIn, std::string_view text);

// Reads both records and the two fonts; a key that is absent or cannot be read leaves its field
// as it was, texts are taken verbatim, and the read values are corrected as the program needs
// them. The four integration switches are
// applied with their values. Nothing happens when the file does not exist.
void LoadOptions(const std::string& fileName, TTallowinOptions& options, TFindOptions& find,
                 tw::IIntegrationRegistrar& registrar);

// Writes both records and the two fonts (and applies the integration switches with the values
// written), then replaces the file in one step. Throws lx::Error "Unable to write to %s", leaving
// the file as it was.
void SaveOptions(const std::string& fileName, const TTallowinOptions& options,
                 const TFindOptions& find, tw::IIntegrationRegistrar& registrar);

} // namespace app::configuration
