// One picture of several views: the light ones in a row on a light ground,
// the dark ones under them on a dark ground, laid out in points whatever
// the pictures' scale.
#pragma once

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace zarvik::app {

inline QImage composite(const std::vector<QImage>& light, const std::vector<QImage>& dark, double gap = 16) {
  auto size = [](const QImage& i) { return i.deviceIndependentSize(); };
  double width = gap, height = 0;
  for (size_t i = 0; i < light.size(); ++i) {
    width += std::max(size(light[i]).width(), size(dark[i]).width()) + gap;
    height = std::max({height, size(light[i]).height(), size(dark[i]).height()});
  }
  const double scale = light.empty() ? 1 : light[0].devicePixelRatio();
  QImage all(int(width * scale), int((2 * height + 3 * gap) * scale), QImage::Format_RGB32);
  all.setDevicePixelRatio(scale);
  all.fill(QColor(236, 238, 241));
  QPainter p(&all);
  p.fillRect(QRectF(0, height + 1.5 * gap, width, height + 1.5 * gap), QColor(40, 42, 48));
  double x = gap;
  for (size_t i = 0; i < light.size(); ++i) {
    p.drawImage(QPointF(x, 0.75 * gap), light[i]);
    p.drawImage(QPointF(x, height + 2.25 * gap), dark[i]);
    x += std::max(size(light[i]).width(), size(dark[i]).width()) + gap;
  }
  p.end();
  return all;
}

}  // namespace zarvik::app
