// The 30 built-in category icons of the standard set.
#pragma once

#include <array>

#include "core/account.h"
#include "core/icon.h"

namespace tw {

using TCategoryIcons = std::array<TIcon16, kCategoryCount>;

// Decoded from the pixel maps on first use. Throws lx::Error when a map is malformed.
const TCategoryIcons& BuiltInCategoryIcons();

} // namespace tw
