// Conversion between the 16 × 16 category icons and QImage.
#include "platform/icon_image.h"

#include <QPixmap>

namespace platform {

QImage ToQImage(const tw::TIcon16& icon) {
  QImage image(tw::TIcon16::kSize, tw::TIcon16::kSize, QImage::Format_ARGB32);
  for (int y = 0; y < tw::TIcon16::kSize; ++y)
    for (int x = 0; x < tw::TIcon16::kSize; ++x)
      image.setPixel(x, y, icon.Pixel(x, y));
  return image;
}

tw::TIcon16 FromQImage(const QImage& image) {
  QImage source = image;
  if (source.width() != tw::TIcon16::kSize || source.height() != tw::TIcon16::kSize)
    source = source.scaled(tw::TIcon16::kSize, tw::TIcon16::kSize, Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
  source = source.convertToFormat(QImage::Format_ARGB32);
  tw::TIcon16 icon;
  for (int y = 0; y < tw::TIcon16::kSize; ++y)
    for (int x = 0; x < tw::TIcon16::kSize; ++x) {
      const QRgb p = source.pixel(x, y);
      icon.SetPixel(x, y, qAlpha(p) == 0 ? 0 : p);
    }
  return icon;
}

QIcon ToQIcon(const tw::TIcon16& icon) { return QIcon(QPixmap::fromImage(ToQImage(icon))); }

} // namespace platform
