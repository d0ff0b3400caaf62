// Small text operations shared across the program: quotes, folder names, file-dialog filters,
// prefix and suffix tests, number-text checks and list lookups.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lx/ansi_string.h"

namespace lx {

// Removes a matching pair of double or single quotation marks around the text; a lone quotation
// mark becomes empty. Anything else comes back unchanged.
std::string StripQuotes(std::string_view text);

// Strips quotes and, unless the result is empty, makes it end in the folder separator "/".
std::string IncludeTrailingSeparator(std::string_view folder);

// One file-dialog filter entry, "Text files (*.txt)|*.txt"; callers join entries with "|".
// An extension holding an asterisk is taken as the whole pattern.
std::string MakeFilterEntry(std::string_view description, std::string_view extension);

// Without case sensitivity both texts are compared lower-cased as Windows-1252.
bool StartsWithText(AnsiStringView text, AnsiStringView prefix, bool caseSensitive);
// Without case sensitivity only the case of A to Z is ignored.
bool EndsWithText(std::string_view text, std::string_view suffix, bool caseSensitive);

// The position, counted from 1, of the last c in text; 0 when there is none.
std::size_t LastCharPos(char c, std::string_view text);

// An optional leading minus sign followed by one or more digits and nothing else.
bool IsIntegerText(std::string_view text);
// A dollar sign followed by one or more of 0-9 and A-F (upper case only).
bool IsHexText(std::string_view text);

// The list's item at index, or fallback when the index is outside the list.
std::string ListItemOr(const std::vector<std::string>& list, int index, std::string_view fallback);

} // namespace lx
