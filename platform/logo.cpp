#include "platform/logo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quilm {

Picture ProgramLogo(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor(24, 52, 110));
  sky.setColorAt(1, QColor(70, 130, 200));
  p.fillRect(image.rect(), sky);
  // A quill across the left of the picture.
  QPainterPath feather;
  const qreal h = height;
  feather.moveTo(18, h - 10);
  feather.cubicTo(30, h * 0.45, 50, h * 0.15, 78, 8);
  feather.cubicTo(70, h * 0.35, 52, h * 0.6, 22, h - 12);
  feather.closeSubpath();
  p.setPen(QPen(QColor(250, 250, 255), 1.5));
  p.setBrush(QColor(235, 240, 250));
  p.drawPath(feather);
  p.drawLine(QPointF(14, h - 4), QPointF(60, h * 0.3));
  QFont font("Liberation Serif");
  font.setPixelSize(static_cast<int>(h * 0.55));
  font.setBold(true);
  font.setItalic(true);
  p.setFont(font);
  p.setPen(QColor(255, 255, 255));
  p.drawText(QRectF(80, 0, width - 88, h), Qt::AlignVCenter | Qt::AlignLeft, "Quilm");
  return Picture(image);
}

Picture OkButtonPicture(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(24, 52, 110), 2));
  QFont font("Liberation Sans");
  font.setPixelSize(height - 6);
  font.setBold(true);
  p.setFont(font);
  p.drawText(image.rect(), Qt::AlignCenter, "OK");
  return Picture(image);
}

}  // namespace quilm
