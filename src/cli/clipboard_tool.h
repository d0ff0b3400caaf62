// The desktop's own clipboard programs, for tallowin-cli clip when Tallowin is not running:
// wl-copy and wl-paste under Wayland, xclip or xsel under X11. Text goes to them on standard
// input and comes back on their standard output, never in their arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lx/environment.h"

namespace cli {

struct ClipboardTool {
  std::string Name; // as the user knows it: "wl-copy", "xclip", "xsel"
  // Full paths, found on PATH.
  std::string CopyProgram, PasteProgram;
  std::vector<std::string> CopyArgs, PasteArgs;
  // Empties the clipboard; none for a tool that does it by copying no text.
  std::vector<std::string> ClearArgs;
};

// The tool for the session `env` describes, found on its PATH: wl-copy with wl-paste when
// WAYLAND_DISPLAY is set, else (or when they are missing) xclip or xsel when DISPLAY is set.
// Nothing when there is none; `why` then says what is missing.
std::optional<ClipboardTool> FindClipboardTool(const lx::Environment& env, std::string& why);

// Puts `text` on the clipboard; false, with the tool's reason in `why`, when it failed. The
// tools stay behind in the background to hand the text out, in a process group of their own, so
// that Ctrl+C at the terminal reaches only tallowin-cli.
bool CopyWithTool(const ClipboardTool& tool, std::string_view text, std::string& why);

// Whether the clipboard still holds exactly `text`; false when it holds anything else, nothing,
// or cannot be read. No more of the clipboard than `text` could match is kept, and that is wiped.
bool ClipboardHolds(const ClipboardTool& tool, std::string_view text);

// Empties the clipboard; false, with the reason in `why`, when it failed.
bool ClearWithTool(const ClipboardTool& tool, std::string& why);

} // namespace cli
