// The strength meter over the strength estimate.
#include "ui/strength_meter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "lx/secure_wipe.h"
#include "tools/strength.h"

namespace ui {

namespace {
// The bar's colour for each level, weakest first.
const char* const kColours[] = {"#c0392b", "#e67e22", "#d4ac0d", "#7cb342", "#2e7d32"};
} // namespace

TStrengthMeter::TStrengthMeter(QWidget* parent) : QWidget(parent) {
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 5); // even "very weak" shows a piece of bar
  bar_->setTextVisible(false);
  bar_->setMaximumHeight(10);
  bar_->setAccessibleName("Passphrase strength");
  label_ = new QLabel(this);
  label_->setAccessibleName("Passphrase strength estimate");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar_, 1);
  layout->addWidget(label_);
  SetPassphrase({});
}

void TStrengthMeter::SetPassphrase(const QString& passphrase) {
  QByteArray utf8 = passphrase.toUtf8();
  const tools::TStrength s = tools::EstimateStrength({utf8.constData(), size_t(utf8.size())});
  lx::SecureWipe(utf8.data(), static_cast<std::size_t>(utf8.size()));
  const bool empty = passphrase.isEmpty();
  bar_->setValue(empty ? 0 : s.Level + 1);
  bar_->setStyleSheet(QString("QProgressBar::chunk { background: %1; }").arg(kColours[s.Level]));
  label_->setText(empty ? QString() : QString("%1, %2 bits").arg(s.Word).arg(int(s.Bits)));
  bar_->setAccessibleDescription(label_->text());
  setProperty("level", empty ? -1 : s.Level);
}

int TStrengthMeter::Level() const { return property("level").toInt(); }

QString TStrengthMeter::Text() const { return label_->text(); }

} // namespace ui
