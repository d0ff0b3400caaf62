// Small text operations shared across the program: quotes, folder names, file-dialog filters,
// prefix and suffix tests, number-text checks and list lookups.
#pragma once

#include <string>
#include <string_view>

namespace lx {

// Removes a matching pair of double or single quotation marks around the text; a lone quotation
// mark becomes empty. Anything else comes back unchanged.
std::string StripQuotes(std::string_view text);

} // namespace lx
