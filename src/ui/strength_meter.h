// A small strength meter for passphrase fields: a bar, a word and the estimated bits. It advises
// and never blocks.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace ui {

class TStrengthMeter : public QWidget {
  Q_OBJECT
public:
  explicit TStrengthMeter(QWidget* parent = nullptr);

  // Rates the text; an empty one clears the meter.
  void SetPassphrase(const QString& passphrase);

  int Level() const;
  QString Text() const; // the word and the bits, as shown

private:
  QProgressBar* bar_;
  QLabel* label_;
};

} // namespace ui
