// Value labels: the text shown is also the accessible name, the meaning the description.
#include "ui/value_label.h"

#include <QLabel>

namespace ui {

void MakeValueLabel(QLabel* label, const QString& meaning) {
  label->setTextFormat(Qt::PlainText);
  label->setAccessibleDescription(meaning);
  SetValueText(label, label->text());
}

void SetValueText(QLabel* label, const QString& text) {
  label->setText(text);
  // A fixed name would hide the value; setting it also tells the screen reader that it changed.
  label->setAccessibleName(text.trimmed());
}

} // namespace ui
