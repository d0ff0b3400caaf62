// The collation of the user's locale, without regard to case, as the collation of text keys.
#pragma once

#include <QLocale>

#include "core/text_compare.h"

namespace platform {

// Windows-1252 texts are converted at this edge; the comparer holds its own collator. Texts
// equal up to case always compare equal; so may texts the collation doesn't tell apart (a soft
// hyphen or a control character is ignored), which tw::CompareText then tells apart.
tw::TTextComparer LocaleTextComparer(const QLocale& locale = QLocale());
// Ranks in the same order, from one collation key per text.
tw::TTextRanker LocaleTextRanker(const QLocale& locale = QLocale());

} // namespace platform
