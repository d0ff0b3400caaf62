// The category icons as Qt images, at the UI edge.
#pragma once

#include <QIcon>
#include <QImage>

#include "core/icon.h"

namespace platform {

QImage ToQImage(const tw::TIcon16& icon);
// Scaled to 16 × 16 when the image has another size; transparent pixels become 0.
tw::TIcon16 FromQImage(const QImage& image);
// Needs the application object, as every pixmap does.
QIcon ToQIcon(const tw::TIcon16& icon);

} // namespace platform
