// Padlocks drawn with QPainter on a 32-unit grid and scaled to each size.
#include "ui/main_window_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ui {
namespace {

enum class Lock { Hollow, Closed, Open, Searching };

const QColor kOutline(20, 24, 32);
const QColor kRim(250, 250, 250);

void DrawShackle(QPainter& p, bool open) {
  QPainterPath shackle;
  // Open: the right leg lifted out of the body.
  const qreal lift = open ? 5 : 0;
  shackle.moveTo(9, 15);
  shackle.lineTo(9, 10 - lift);
  shackle.arcTo(QRectF(9, 3 - lift, 14, 14), 180, -180);
  shackle.lineTo(23, open ? 9 - lift : 15);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kOutline, 6, Qt::SolidLine, Qt::FlatCap));
  p.drawPath(shackle);
  p.setPen(QPen(QColor(200, 204, 212), 3, Qt::SolidLine, Qt::FlatCap));
  p.drawPath(shackle);
}

void DrawBody(QPainter& p, const QColor& fill, bool hollow) {
  const QRectF body(4, 14, 24, 16);
  p.setPen(QPen(kOutline, 2));
  p.setBrush(hollow ? QColor(235, 235, 235) : fill);
  p.drawRoundedRect(body, 3, 3);
  p.setPen(QPen(kRim, 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(body.adjusted(2, 2, -2, -2), 2, 2);
  // Keyhole.
  p.setPen(Qt::NoPen);
  p.setBrush(hollow ? QColor(120, 120, 120) : kRim);
  p.drawEllipse(QPointF(16, 20.5), 2.5, 2.5);
  p.drawRect(QRectF(15, 21, 2, 5));
}

void DrawLens(QPainter& p) {
  p.setPen(QPen(kOutline, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(24, 24), QPointF(30, 30));
  p.setPen(QPen(QColor(255, 200, 40), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(24, 24), QPointF(30, 30));
  p.setPen(QPen(kOutline, 2));
  p.setBrush(QColor(255, 214, 80));
  p.drawEllipse(QPointF(20, 20), 7, 7);
  p.setPen(QPen(kRim, 1.5));
  p.setBrush(QColor(255, 244, 200));
  p.drawEllipse(QPointF(20, 20), 4, 4);
}

QPixmap Draw(Lock lock, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  switch (lock) {
  case Lock::Hollow:
    DrawShackle(p, false);
    DrawBody(p, {}, true);
    break;
  case Lock::Closed:
    DrawShackle(p, false);
    DrawBody(p, QColor(30, 130, 60), false);
    break;
  case Lock::Open:
    DrawShackle(p, true);
    DrawBody(p, QColor(200, 60, 30), false);
    break;
  case Lock::Searching:
    DrawShackle(p, false);
    DrawBody(p, QColor(40, 90, 170), false);
    DrawLens(p);
    break;
  }
  return pixmap;
}

QIcon Icon(Lock lock) {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48})
    icon.addPixmap(Draw(lock, size));
  return icon;
}

} // namespace

QIcon TrayImage(int index) {
  switch (index) {
  case 1: return Icon(Lock::Closed);
  case 2: return Icon(Lock::Searching);
  default: return Icon(Lock::Hollow);
  }
}

QIcon EncryptionImage(bool encrypted) { return Icon(encrypted ? Lock::Closed : Lock::Open); }

} // namespace ui
