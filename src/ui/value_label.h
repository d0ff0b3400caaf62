// Labels that show a value (a position, a date, a status text): a screen reader hears the value as
// the label's accessible name and what the value is as its description.
#pragma once

class QLabel;
class QString;

namespace ui {

// Makes `label` a value label described as `meaning` ("Position"). Its text is plain, so the name
// a screen reader hears is exactly what is drawn.
void MakeValueLabel(QLabel* label, const QString& meaning);

// Shows `text` in a value label and names the label by it; padding blanks are not part of the name.
void SetValueText(QLabel* label, const QString& text);

} // namespace ui
