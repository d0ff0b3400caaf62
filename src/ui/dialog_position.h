// The screen position a dialog reports for keeping, and moving a dialog back to a kept one.
#pragma once

#include <utility>

class QWidget;

namespace ui {

// The client area's corner: a dialog moved before it is shown places its client area there on
// X11, so keeping the frame's corner would make the dialog creep up by the title bar at every
// opening.
std::pair<int, int> DialogPosition(const QWidget& dialog);
// Moves the dialog there, unless no screen shows that point: a position left from a screen that
// is gone would put the dialog out of reach.
void MoveDialogTo(QWidget& dialog, int left, int top);

} // namespace ui
