// A QCollator behind the collation of text keys.
#include "platform/text_collation.h"

#include <QCollator>
#include <memory>

#include "lx/ansi_case.h"
#include "platform/qt_text.h"

namespace platform {

namespace {

std::shared_ptr<QCollator> Collator(const QLocale& locale) {
  auto collator = std::make_shared<QCollator>(locale);
  collator->setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

// The collator sees texts already folded by the Windows-1252 table: not every collator can
// ignore case (under the C locale Qt's sort keys keep it), and texts equal up to case must reach
// it identical so that it finds them equal, keys and comparisons alike.
QString Folded(std::string_view text) { return FromAnsi(lx::AnsiLowerCase(text)); }

} // namespace

tw::TTextComparer LocaleTextComparer(const QLocale& locale) {
  auto collator = Collator(locale);
  return [collator](std::string_view a, std::string_view b) {
    return collator->compare(Folded(a), Folded(b));
  };
}

tw::TTextRanker LocaleTextRanker(const QLocale& locale) {
  auto collator = Collator(locale);
  return [collator](const std::vector<std::string_view>& texts) {
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (std::string_view text : texts)
      keys.push_back(collator->sortKey(Folded(text)));
    return tw::RankBy(keys.size(), [&](size_t a, size_t b) { return keys[a].compare(keys[b]); });
  };
}

} // namespace platform
