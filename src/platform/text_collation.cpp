// A QCollator behind the comparer of text keys.
#include "platform/text_collation.h"

#include <QCollator>
#include <memory>

#include "platform/qt_text.h"

namespace platform {

namespace {
std::shared_ptr<QCollator> Collator(const QLocale& locale) {
  auto collator = std::make_shared<QCollator>(locale);
  collator->setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}
} // namespace

tw::TTextComparer LocaleTextComparer(const QLocale& locale) {
  auto collator = Collator(locale);
  return [collator](std::string_view a, std::string_view b) {
    return collator->compare(FromAnsi(std::string(a)), FromAnsi(std::string(b)));
  };
}

tw::TTextRanker LocaleTextRanker(const QLocale& locale) {
  auto collator = Collator(locale);
  return [collator](const std::vector<std::string_view>& texts) {
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (std::string_view text : texts)
      keys.push_back(collator->sortKey(FromAnsi(std::string(text))));
    return tw::RankBy(keys.size(), [&](size_t a, size_t b) { return keys[a].compare(keys[b]); });
  };
}

} // namespace platform
