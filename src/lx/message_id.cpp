// Message identifiers and the localisation hook.
#include "lx/message_id.h"

#include <exception>

namespace lx {

namespace {
// Built on first use, whatever order static objects are initialised in.
LocalizeHook& Hook() {
  static LocalizeHook hook;
  return hook;
}
} // namespace

void SetLocalizeHook(LocalizeHook hook) { Hook() = std::move(hook); }

std::string_view MessageIdentifier(std::string_view stored) {
  auto bar = stored.find('|');
  return bar == std::string_view::npos ? std::string_view{} : stored.substr(0, bar);
}

std::string MessageText(std::string_view stored) {
  auto bar = stored.find('|');
  std::string text(bar == std::string_view::npos ? stored : stored.substr(bar + 1));
  // No hook, or no bar to give an identifier: the stored text stands.
  if (!Hook() || bar == std::string_view::npos) return text;
  try {
    // For "save|Save file" the hook gets "save"; an empty answer keeps "Save file".
    if (auto replacement = Hook()(stored.substr(0, bar))) return *replacement;
    return text;
  } catch (const std::exception& e) {
    // A throwing hook leaves the text readable, with its reason appended between CR characters.
    return text + "\r [LOCALIZER ERROR: " + e.what() + "]\r";
  }
}

} // namespace lx
