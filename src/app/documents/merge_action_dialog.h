// The merge-action dialog's texts, its choice and its rule for Escape; the UI shows them.
#pragma once

#include <string>
#include <vector>

#include "app/documents/merge.h"

namespace app::documents {

class TMergeActionDialogController {
public:
  static constexpr const char* kCaption = "Merge "; // with its trailing blank
  static constexpr const char* kHeading = "Merge";
  static constexpr const char* kSubHeading = "Choose merge action for duplicate accounts";
  static constexpr const char* kTextLine1 =
      "If the file which is being merged contains an account by the same";
  static constexpr const char* kTextLine2 =
      "name as an account in the file that is currently open, then:";

  // The captions of the action box, in the order of the actions.
  static std::vector<std::string> ActionCaptions();

  // The action box's choice; an index outside the actions is ignored. Skip at first.
  int Selected() const { return static_cast<int>(action_); }
  void Select(int index);
  TMergeAction Action() const { return action_; }

  // Escape cancels the dialog, except while the action box is dropped down: it then only closes
  // the box.
  static bool EscapeCancels(bool actionBoxDroppedDown) { return !actionBoxDroppedDown; }

private:
  TMergeAction action_ = TMergeAction::Skip;
};

} // namespace app::documents
