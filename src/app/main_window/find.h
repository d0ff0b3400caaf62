// Finding accounts: the search text and the account test, the find dialog's rules and texts, and
// the find commands of the main window ("&Find...", "Find &Next", "Find &All").
#pragma once

#include "app/configuration/options.h"
#include "app/main_window/main_controller.h"
#include "core/account.h"
#include "lx/ansi_string.h"
#include "lx/ask.h"

namespace app::main_window {

// A search text as accounts are compared with it: without MatchCase both sides are lower-cased
// by the file character set's letters.
class TSearchText {
public:
  TSearchText(lx::AnsiStringView text, bool matchCase);
  bool FoundIn(lx::AnsiStringView field) const;

private:
  lx::AnsiString text_;
  bool matchCase_;
};

// With LookInAll, name, user name, passphrase, note, URL, e-mail and memo are searched; otherwise
// only the LookIn members present (URL and e-mail never).
bool AccountMatches(const tw::TAccount& account, const TSearchText& text,
                    const configuration::TFindOptions& options);

// How the find dialog ended.
enum class TFindDialogEnd { Close, Find, FindAll };

// The find dialog's values and rules; the dialog shows them.
class TFindDialogController {
public:
  static constexpr const char* kCaption = "Find account";
  static constexpr const char* kTextLabel = "&Text to find:";
  static constexpr const char* kEntireScope = "&Entire scope";
  static constexpr const char* kWrapAround = "&Wrap around";
  static constexpr const char* kMatchCase = "&Match case";
  static constexpr const char* kSearchAll = "&Search all fields";
  static constexpr const char* kSpecificFields = "Search specific fields:";
  // The LookIn members 0 to 3.
  static constexpr const char* kLookIn[4] = {"Account &names", "&User names", "&Passphrases",
                                             "N&ote and memo"};
  static constexpr const char* kFind = "&Find";
  static constexpr const char* kFindAll = "Find &All";
  static constexpr const char* kClose = "&Close";

  TFindDialogController(lx::AnsiString text, const configuration::TFindOptions& options)
      : Text(std::move(text)), Options(options) {}

  // "&Find" and "Find &All" need a text.
  bool FindEnabled() const { return !Text.empty(); }
  // The four field boxes count only while not all fields are searched.
  bool FieldBoxesEnabled() const { return !Options.LookInAll; }

  lx::AnsiString Text;
  configuration::TFindOptions Options;
};

// The find dialog, modal, on copies: `text` and `options` are changed only when it ends with
// "&Find" or "Find &All".
class IFindDialog {
public:
  virtual ~IFindDialog() = default;
  virtual TFindDialogEnd Run(lx::AnsiString& text, configuration::TFindOptions& options) = 0;
};

// The main window's find commands and their state (memory only; the options are the program's).
class TFinder {
public:
  TFinder(TMainController& main, configuration::TFindOptions& options, lx::IAsk& ask,
          IFindDialog& dialog)
      : main_(main), options_(options), ask_(ask), dialog_(dialog) {}

  // "&Find..."
  void OpenFindDialog();
  // "Find &Next": FindNext, or the dialog when there is nothing to continue.
  void FindNextCommand();
  void FindNext();
  void FindAll();

  const lx::AnsiString& FindText() const { return findText_; }
  int FindPosition() const { return findPosition_; }
  bool FindRestart() const { return findRestart_; }

private:
  // False when the search stops here.
  bool AdvanceFindPosition();
  void Message(const std::string& text, const char* caption, lx::MsgKind kind);

  TMainController& main_;
  configuration::TFindOptions& options_;
  lx::IAsk& ask_;
  IFindDialog& dialog_;
  lx::AnsiString findText_;
  int findPosition_ = 0;
  bool findRestart_ = true;
};

} // namespace app::main_window
