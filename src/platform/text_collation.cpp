// A QCollator behind the comparer of text keys.
#include "platform/text_collation.h"

#include <QCollator>
#include <memory>

#include "platform/qt_text.h"

namespace platform {

tw::TTextComparer LocaleTextComparer(const QLocale& locale) {
  auto collator = std::make_shared<QCollator>(locale);
  collator->setCaseSensitivity(Qt::CaseInsensitive);
  return [collator](std::string_view a, std::string_view b) {
    return collator->compare(FromAnsi(std::string(a)), FromAnsi(std::string(b)));
  };
}

} // namespace platform
