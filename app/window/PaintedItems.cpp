#include "PaintedItems.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QtQml>
#include <algorithm>
#include <vector>

#include "CrownArt.h"
#include "CrownPose.h"

namespace zarvik::app {

QColor qColor(const Rgba& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)); }

namespace {

QVariantList rgba(const Rgba& c) { return {c.r, c.g, c.b, c.a}; }
Rgba rgbaOf(const QVariant& v) {
  const QVariantList l = v.toList();
  if (l.size() != 4) return {0, 0, 0, 0};
  return {l[0].toDouble(), l[1].toDouble(), l[2].toDouble(), l[3].toDouble()};
}

QPainterPath outline(const LaidShape& s, const QRectF& a) {
  const BubbleRect r{a.x(), a.y(), a.width(), a.height()};
  switch (s.kind) {
    case LaidShape::Kind::bubble: return toPainterPath(s.bubble.steps(r));
    case LaidShape::Kind::rounded: return roundedRectPath(r, s.radius);
    case LaidShape::Kind::capsule: return roundedRectPath(r, std::min(a.width(), a.height()) / 2);
    case LaidShape::Kind::none: break;
  }
  return {};
}

void boxPass(std::vector<int>& line, std::vector<int>& out, int r) {
  const int n = int(line.size());
  long sum = 0;
  for (int i = -r; i <= r; ++i) sum += line[std::clamp(i, 0, n - 1)];
  for (int i = 0; i < n; ++i) {
    out[i] = int(sum / (2 * r + 1));
    sum += line[std::min(i + r + 1, n - 1)] - line[std::max(i - r, 0)];
  }
  line.swap(out);
}

}  // namespace

QVariantMap shapeSpec(const LaidShape& s) {
  return {{"kind", int(s.kind)},         {"edge", int(s.bubble.edge)},  {"radius", s.radius},
          {"tail", s.bubble.tail},       {"tailAt", s.bubble.tailAt},   {"fill", rgba(s.fill)},
          {"stroke", rgba(s.stroke)},    {"strokeWidth", s.strokeWidth}, {"lip", rgba(s.lip)},
          {"lipOffset", s.lipOffset},    {"shadow", s.shadow},          {"x", s.box.x},
          {"y", s.box.y},                {"width", s.box.width},        {"height", s.box.height}};
}

LaidShape shapeFromSpec(const QVariantMap& m) {
  LaidShape s;
  s.kind = LaidShape::Kind(m.value("kind", 0).toInt());
  s.bubble.edge = SpeechBubble::Edge(m.value("edge", 0).toInt());
  s.radius = m.value("radius").toDouble();
  s.bubble.radius = s.radius;
  s.bubble.tail = m.value("tail").toDouble();
  s.bubble.tailAt = m.value("tailAt").toDouble();
  s.fill = rgbaOf(m.value("fill"));
  s.stroke = rgbaOf(m.value("stroke"));
  s.strokeWidth = m.value("strokeWidth").toDouble();
  s.lip = rgbaOf(m.value("lip"));
  s.lipOffset = m.value("lipOffset").toDouble();
  s.shadow = m.value("shadow").toBool();
  s.box = {m.value("x").toDouble(), m.value("y").toDouble(), m.value("width").toDouble(), m.value("height").toDouble()};
  return s;
}

void blurAlpha(QImage& image, int radius) {
  if (radius <= 0 || image.isNull()) return;
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = image.width(), h = image.height();
  const int r = std::max(1, radius / 2);
  std::vector<int> line, out;
  for (int y = 0; y < h; ++y) {
    auto* px = reinterpret_cast<QRgb*>(image.scanLine(y));
    line.assign(w, 0);
    out.assign(w, 0);
    for (int x = 0; x < w; ++x) line[x] = qAlpha(px[x]);
    for (int pass = 0; pass < 3; ++pass) boxPass(line, out, r);
    for (int x = 0; x < w; ++x) px[x] = qRgba(0, 0, 0, line[x]);
  }
  for (int x = 0; x < w; ++x) {
    line.assign(h, 0);
    out.assign(h, 0);
    for (int y = 0; y < h; ++y) line[y] = qAlpha(reinterpret_cast<QRgb*>(image.scanLine(y))[x]);
    for (int pass = 0; pass < 3; ++pass) boxPass(line, out, r);
    for (int y = 0; y < h; ++y) reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgba(0, 0, 0, line[y]);
  }
}

void paintShape(QPainter& p, const LaidShape& s, const QRectF& area, double shadowOpacity) {
  if (!s.present() || area.width() <= 0 || area.height() <= 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath path = outline(s, area);
  if (s.shadow && shadowOpacity > 0) {
    // Black at the given opacity, blurred by 10 and dropped by 4.
    const double scale = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QRectF bounds = path.boundingRect().adjusted(-14, -14, 14, 18);
    QImage shadow((bounds.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
      QPainter sp(&shadow);
      sp.setRenderHint(QPainter::Antialiasing);
      sp.scale(scale, scale);
      sp.translate(-bounds.topLeft() + QPointF(0, 4));
      sp.fillPath(path, QColor(0, 0, 0, int(255 * shadowOpacity)));
    }
    blurAlpha(shadow, int(10 * scale));
    shadow.setDevicePixelRatio(scale);
    p.drawImage(bounds.topLeft(), shadow);
  }
  if (s.lip.a > 0 && s.lipOffset != 0) p.fillPath(path.translated(0, s.lipOffset), qColor(s.lip));
  if (s.fill.a > 0) p.fillPath(path, qColor(s.fill));
  if (s.strokeWidth > 0 && s.stroke.a > 0) {
    QPen pen(qColor(s.stroke), s.strokeWidth, Qt::SolidLine, Qt::FlatCap,
             s.kind == LaidShape::Kind::bubble ? Qt::RoundJoin : Qt::MiterJoin);
    p.strokePath(path, pen);
  }
  p.restore();
}

ShapeItem::ShapeItem(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void ShapeItem::setSpec(const QVariantMap& spec) {
  LaidShape shape = shapeFromSpec(spec);
  // Only the drawing matters here: where the item sits is QML's business.
  LaidShape a = shape, b = shape_;
  a.box = b.box = {};
  spec_ = spec;
  shape_ = shape;
  if (!(a == b)) update();
  emit specChanged();
}

void ShapeItem::setShadowOpacity(double opacity) {
  if (opacity == shadowOpacity_) return;
  shadowOpacity_ = opacity;
  update();
  emit specChanged();
}

void ShapeItem::paint(QPainter* painter) {
  paintShape(*painter, shape_, QRectF(bleed, bleed, width() - 2 * bleed, height() - 2 * bleed), shadowOpacity_);
}

CrownItem::CrownItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, [this] { update(); });
  connect(this, &QQuickItem::visibleChanged, this, &CrownItem::updateTimer);
}

void CrownItem::setColor(const QColor& c) {
  if (c == color_) return;
  color_ = c;
  update();
  emit changed();
}

void CrownItem::setAnimated(bool a) {
  if (a == animated_) return;
  animated_ = a;
  updateTimer();
  update();
  emit changed();
}

void CrownItem::setTime(double t) {
  time_ = t;
  update();
  emit changed();
}

void CrownItem::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickPaintedItem::itemChange(change, data);
  if (change == ItemSceneChange) {
    disconnect(windowVisibility_);
    if (data.window)
      windowVisibility_ = connect(data.window, &QWindow::visibleChanged, this, &CrownItem::updateTimer);
    updateTimer();
  }
}

void CrownItem::updateTimer() {
  // Redraws only while someone can see them: no timer in a hidden window.
  const bool run = animated_ && isVisible() && window() && window()->isVisible();
  if (run && !timer_.isActive()) timer_.start();
  if (!run && timer_.isActive()) timer_.stop();
}

void CrownItem::paint(QPainter* painter) {
  CrownPose pose;
  const double size = width() / (1 + 2 * bleed);
  if (animated_) {
    const double now = std::isnan(time_) ? QDateTime::currentMSecsSinceEpoch() / 1000.0 : time_;
    pose = crownPose(crownEpochSeconds(now), size);
  }
  paintCrown(*painter, QRectF(bleed * size, bleed * size, size, size), color_, pose);
}

void registerWindowTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  qmlRegisterType<ShapeItem>("Zarvik.Window", 1, 0, "ShapeItem");
  qmlRegisterType<CrownItem>("Zarvik.Window", 1, 0, "CrownItem");
}

}  // namespace zarvik::app
