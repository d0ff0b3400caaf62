// Messages stored as "identifier|text": the shown text, and the process-wide localisation hook.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lx {

// Receives a message identifier; may return a replacement text. May throw.
using LocalizeHook = std::function<std::optional<std::string>(std::string_view identifier)>;

void SetLocalizeHook(LocalizeHook hook);

// The identifier part of a stored message (empty when it has no bar).
std::string_view MessageIdentifier(std::string_view stored);

// The text to show for a stored message: the text after the first bar (the whole string when
// there is none), or the hook's replacement.
std::string MessageText(std::string_view stored);

} // namespace lx
