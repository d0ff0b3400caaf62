// Finding accounts in the account view, one match at a time or all at once.
#include "app/main_window/find.h"

#include <algorithm>
#include <array>

#include "app/main_window/dialog_guard.h"
#include "lx/ansi_case.h"
#include "lx/charset.h"

namespace app::main_window {
namespace {

using lx::MsgButtons;
using lx::MsgKind;

// A table instead of a call per character: all fields of a large file are compared.
const std::array<char, 256>& LowerTable() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    for (int i = 0; i < 256; ++i)
      t[static_cast<std::size_t>(i)] = lx::AnsiLowerChar(static_cast<char>(i));
    return t;
  }();
  return table;
}

std::string Quoted(const lx::AnsiString& text) { return "\"" + lx::AnsiToUtf8(text) + "\""; }

} // namespace

TSearchText::TSearchText(lx::AnsiStringView text, bool matchCase)
    : text_(matchCase ? lx::AnsiString(text) : lx::AnsiLowerCase(text)), matchCase_(matchCase) {}

bool TSearchText::FoundIn(lx::AnsiStringView field) const {
  if (text_.empty()) return true;
  if (matchCase_) return field.find(text_) != lx::AnsiStringView::npos;
  const auto& lower = LowerTable();
  return std::search(field.begin(), field.end(), text_.begin(), text_.end(), [&](char f, char t) {
           return lower[static_cast<unsigned char>(f)] == t;
         }) != field.end();
}

bool AccountMatches(const tw::TAccount& a, const TSearchText& text,
                    const configuration::TFindOptions& options) {
  if (options.LookInAll)
    return text.FoundIn(a.Name) || text.FoundIn(a.Username) || text.FoundIn(a.Passphrase) ||
           text.FoundIn(a.Note) || text.FoundIn(a.URL) || text.FoundIn(a.Email) ||
           text.FoundIn(a.Memo);
  const std::bitset<8>& in = options.LookIn;
  return (in[configuration::liAccountNames] && text.FoundIn(a.Name)) ||
         (in[configuration::liUsernames] && text.FoundIn(a.Username)) ||
         (in[configuration::liPassphrases] && text.FoundIn(a.Passphrase)) ||
         (in[configuration::liNoteAndMemo] && (text.FoundIn(a.Note) || text.FoundIn(a.Memo)));
}

void TFinder::Message(const std::string& text, const char* caption, MsgKind kind) {
  TDialogGuard guard(main_);
  ask_.Show(text, caption, kind, MsgButtons::Ok);
}

void TFinder::OpenFindDialog() {
  main_.ResetIdle();
  if (!main_.CheckState(true, false, true)) return;
  lx::AnsiString text = findText_;
  configuration::TFindOptions options = options_;
  TFindDialogEnd end;
  {
    TDialogGuard guard(main_);
    end = dialog_.Run(text, options);
  }
  if (end == TFindDialogEnd::Close) return;
  findText_ = std::move(text);
  options_ = options;
  if (findText_.empty()) return;
  if (end == TFindDialogEnd::Find) {
    FindNext();
  } else {
    main_.ClearCategoryFilter();
    FindAll();
  }
}

void TFinder::FindNextCommand() {
  if (findRestart_ || findText_.empty())
    OpenFindDialog();
  else
    FindNext();
}

bool TFinder::AdvanceFindPosition() {
  if (++findPosition_ < main_.ViewCount()) return true;
  findPosition_ = 0;
  return options_.WrapAround;
}

void TFinder::FindNext() {
  main_.ResetIdle();
  if (findText_.empty() || !main_.CheckState(true, false, true)) return;
  const TSearchText text(findText_, options_.MatchCase);
  bool searching = true;
  if (!findRestart_)
    searching = AdvanceFindPosition();
  else if (options_.EntireScope)
    findPosition_ = 0;
  else
    findPosition_ = std::max(main_.SelectedPosition(), 0);
  // The last view may have been longer than this one.
  if (findPosition_ >= main_.ViewCount()) findPosition_ = 0;
  const std::vector<const tw::TAccount*>& shown = main_.Shown();
  const int limit = main_.ViewCount() + 1;
  for (int examined = 0; searching && examined < limit; ++examined) {
    if (AccountMatches(*shown[static_cast<std::size_t>(findPosition_)], text, options_)) {
      findRestart_ = false;
      main_.SelectPosition(findPosition_);
      return;
    }
    searching = AdvanceFindPosition();
  }
  findRestart_ = true;
  Message("Text not found: " + Quoted(findText_), "Information", MsgKind::Information);
}

void TFinder::FindAll() {
  findRestart_ = true;
  const TSearchText text(findText_, options_.MatchCase);
  const std::vector<const tw::TAccount*>& shown = main_.Shown();
  // The flags change only when something matched, so that a failed search leaves a filtered
  // view as it was.
  std::vector<char> matches(shown.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < shown.size(); ++i)
    count += matches[i] = AccountMatches(*shown[i], text, options_);
  if (count == 0) {
    Message("Could not find any records matching: " + Quoted(findText_), "Error", MsgKind::Error);
    return;
  }
  findRestart_ = false;
  // The view holds the open list's own accounts.
  for (std::size_t i = 0; i < shown.size(); ++i)
    const_cast<tw::TAccount*>(shown[i])->Visible = matches[i] != 0;
  main_.ShowVisibleAccounts();
}

} // namespace app::main_window
