// The merge-action dialog's choice.
#include "app/documents/merge_action_dialog.h"

namespace app::documents {

// The captions come out in enum order, so a choice box filled from them has each action at the
// index Select expects.
std::vector<std::string> TMergeActionDialogController::ActionCaptions() {
  std::vector<std::string> captions;
  for (int i = 0; i < kMergeActionCount; ++i)
    captions.emplace_back(MergeActionCaption(static_cast<TMergeAction>(i)));
  return captions;
}

void TMergeActionDialogController::Select(int index) {
  // An index outside 0 to kMergeActionCount-1 (such as -1 with no item chosen) leaves the previous
  // action unchanged.
  if (index >= 0 && index < kMergeActionCount) action_ = static_cast<TMergeAction>(index);
}

} // namespace app::documents
