// User templates: file lines with file placeholders, and one marked block repeated for every
// exported account with the account placeholders.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "exchange/export_run.h"

namespace tw {

inline constexpr std::string_view msgTemplateSectionNotDefined =
    "WARNING: Bad template format - <ACCOUNT> section not defined!";
inline constexpr std::string_view msgTemplateSectionNotFound =
    "WARNING: The <ACCOUNT> section was not found in template file. Account information was not "
    "exported. Please refer to the documentation and carefully check the template format.";
inline constexpr std::string_view kBadTemplateCaption = "Bad template format";

// Placeholders and their values, in the order they are replaced.
using TPlaceholderValues = std::vector<std::pair<std::string_view, lx::AnsiString>>;

// Replaces the placeholders one after another; each occurrence is searched behind the value put
// in for the one before, so a value never brings back its own placeholder, while later
// placeholders are replaced inside earlier values too.
void ReplacePlaceholders(lx::AnsiString& text, const TPlaceholderValues& values);

// The file placeholders of the run (the exported count as it stands now). With html the comment
// is escaped.
TPlaceholderValues FilePlaceholderValues(const TExportRun& run, bool html);
// The account placeholders of one written account.
TPlaceholderValues AccountPlaceholderValues(const TExportRun& run, const TAccount& account,
                                            bool html);

} // namespace tw
