// A QCollator behind the collation of text keys.
#include "platform/text_collation.h"

#include <QCollator>
#include <array>
#include <memory>

#include "lx/ansi_case.h"
#include "lx/charset.h"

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
// Every text of a sort passes here, so the fold and the conversion to UTF-16 are one table
// (each Windows-1252 byte is one character of the Basic Multilingual Plane).
void Fold(lx::AnsiStringView text, QString& into) {
  static const std::array<char16_t, 256> folded = [] {
    std::array<char16_t, 256> table{};
    for (size_t c = 0; c < table.size(); ++c)
      table[c] = static_cast<char16_t>(
          lx::AnsiToCodePoint(static_cast<unsigned char>(lx::AnsiLowerChar(static_cast<char>(c)))));
    return table;
  }();
  into.resize(static_cast<qsizetype>(text.size()));
  QChar* out = into.data();
  for (char c : text)
    *out++ = QChar(folded[static_cast<unsigned char>(c)]);
}

QString Folded(lx::AnsiStringView text) {
  QString result;
  Fold(text, result);
  return result;
}

} // namespace

tw::TTextComparer LocaleTextComparer(const QLocale& locale) {
  auto collator = Collator(locale);
  return [collator](lx::AnsiStringView a, lx::AnsiStringView b) {
    return collator->compare(Folded(a), Folded(b));
  };
}

tw::TTextRanker LocaleTextRanker(const QLocale& locale) {
  auto collator = Collator(locale);
  return [collator](const std::vector<lx::AnsiStringView>& texts) {
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    QString folded; // one buffer for all the texts
    for (lx::AnsiStringView text : texts) {
      Fold(text, folded);
      keys.push_back(collator->sortKey(folded));
    }
    return tw::RankBy(keys.size(), [&](int a, int b) { return keys[a].compare(keys[b]); });
  };
}

} // namespace platform
