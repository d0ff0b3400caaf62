// The collation of the user's locale, without regard to case, as the comparer of text keys.
#pragma once

#include <QLocale>

#include "core/text_compare.h"

namespace platform {

// Windows-1252 texts are converted at this edge; the comparer holds its own collator.
tw::TTextComparer LocaleTextComparer(const QLocale& locale = QLocale());
// Ranks in the same order, from one collation key per text.
tw::TTextRanker LocaleTextRanker(const QLocale& locale = QLocale());

} // namespace platform
