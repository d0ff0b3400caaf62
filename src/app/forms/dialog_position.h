// Where a dialog was last closed, kept as "Left" and "Top" in a section of the MRU file, and the
// dialog side that reports and takes that position.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace app::forms {

// A dialog whose position is remembered between runs.
class IPositionedDialog {
public:
  virtual ~IPositionedDialog() = default;
  virtual std::pair<int, int> Position() const = 0;
  virtual void MoveTo(int left, int top) = 0;
};

// Moves the dialog to the kept position. Nothing happens when `mruFileName` is empty, either key
// is missing, or the file cannot be read: the dialog then opens where it would anyway.
void RestoreDialogPosition(const std::string& mruFileName, std::string_view section,
                           IPositionedDialog& dialog);
// Keeps the dialog's position. Nothing happens when `mruFileName` is empty; a file that cannot be
// written only loses the position, as no message is worth it after the dialog has closed.
void SaveDialogPosition(const std::string& mruFileName, std::string_view section,
                        const IPositionedDialog& dialog);

} // namespace app::forms
