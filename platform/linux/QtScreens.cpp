#include "QtScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace zarvik::platform {

namespace {

double mainBottom() {
  const QScreen* main = QGuiApplication::primaryScreen();
  if (!main) return 0;
  const QRect g = main->geometry();
  return g.y() + g.height();
}

Screens::Rect rectOf(const QRect& r) { return {double(r.x()), double(r.y()), double(r.width()), double(r.height())}; }

}  // namespace

std::vector<Screens::Screen> QtScreens::screens() const {
  std::vector<Screen> result;
  if (!qGuiApp) return result;
  const double bottom = mainBottom();
  QList<QScreen*> all = QGuiApplication::screens();
  if (QScreen* main = QGuiApplication::primaryScreen()) {
    all.removeAll(main);
    all.prepend(main);
  }
  for (const QScreen* s : all)
    result.push_back(
        {flipVertically(rectOf(s->geometry()), bottom), flipVertically(rectOf(s->availableGeometry()), bottom)});
  return result;
}

Screens::Rect QtScreens::fromClientPixels(const Rect& pixels) const {
  Rect logical = pixels;
  if (qGuiApp) {
    // Qt keeps each screen's origin and divides the distance from it by the
    // screen's scale; the client's rectangle is in the undivided pixels.
    for (const QScreen* s : QGuiApplication::screens()) {
      const QRect g = s->geometry();
      const double scale = s->devicePixelRatio() > 0 ? s->devicePixelRatio() : 1.0;
      if (pixels.x >= g.x() && pixels.x < g.x() + g.width() * scale && pixels.y >= g.y() &&
          pixels.y < g.y() + g.height() * scale) {
        logical = {g.x() + (pixels.x - g.x()) / scale, g.y() + (pixels.y - g.y()) / scale, pixels.width / scale,
                   pixels.height / scale};
        break;
      }
    }
  }
  return flipVertically(logical, mainBottom());
}

Screens::Rect QtScreens::pointsToPixels(const Rect& points) const {
  if (!qGuiApp) return points;
  const QList<QScreen*> all = QGuiApplication::screens();
  for (const QScreen* s : all) {
    const QRect g = s->geometry();
    if (points.x >= g.x() && points.x < g.x() + g.width() && points.y >= g.y() && points.y < g.y() + g.height()) {
      const double scale = s->devicePixelRatio() > 0 ? s->devicePixelRatio() : 1.0;
      return {g.x() + (points.x - g.x()) * scale, g.y() + (points.y - g.y()) * scale, points.width * scale,
              points.height * scale};
    }
  }
  // Off every screen: the main one's scale.
  const double scale = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
  return {points.x * scale, points.y * scale, points.width * scale, points.height * scale};
}

Screens::Rect QtScreens::toWindowRect(const Rect& points) const { return flipVertically(points, mainBottom()); }

}  // namespace zarvik::platform
