/*
 * Draws laid-out shapes and the crown as Qt Quick painted items, and carries shapes between C++
 * and QML as variant maps. A shape's outline follows its kind; paintShape lays shadow, lip, fill
 * and stroke in that order, the shadow cut from cached blurred tiles. PaintedItem can give up its
 * node while hidden, and SeenTicker repaints CrownItem only while the item and its window are
 * shown, the crown taking its pose from the clock at each paint.
 */
#include "PaintedItems.h"

#include "TrayIcons.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QQuickWindow>
#include <QtQml>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "CrownArt.h"
#include "CrownPose.h"
#include "PictureItems.h"

namespace zarvik::app {

QColor qColor(const Rgba& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)); }

namespace {

QVariantList rgba(const Rgba& c) { return {c.r, c.g, c.b, c.a}; }
// Anything but a four-element list becomes fully transparent, which the alpha tests in paintShape
// then skip.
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
    // A capsule's radius is half its shorter side.
    case LaidShape::Kind::capsule: return roundedRectPath(r, std::min(a.width(), a.height()) / 2);
    case LaidShape::Kind::none: break;
  }
  return {};
}

// A running-sum box filter of width 2r + 1 whose ends repeat the edge values; the result is
// swapped into `line`, leaving `out` as scratch. E.g. r = 1 on {0, 0, 9} gives {0, 3, 6}.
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

// A blurred rounded rectangle made once per radius, opacity and scale and
// drawn in nine stretched pieces, so a growing window never blurs again.
void paintShadow(QPainter& p, const QRectF& body, double radius, double opacity) {
  constexpr double spread = 15;  // how far the blur of 10 reaches
  const double scale = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const double corner = std::ceil(radius) + spread;  // logical size of a corner piece
  // Two corners plus two units of middle to stretch.
  const double side = 2 * corner + 2;
  struct Key {
    int radius, opacity, scale;
    bool operator<(const Key& o) const {
      return std::tie(radius, opacity, scale) < std::tie(o.radius, o.opacity, o.scale);
    }
  };
  static std::map<Key, QImage> tiles;
  // Radius rounds up and opacity and scale round to hundredths, so close values share a tile; e.g.
  // opacity 0.14 keys as 14.
  const Key key{int(std::ceil(radius)), int(std::lround(opacity * 100)), int(std::lround(scale * 100))};
  auto it = tiles.find(key);
  if (it == tiles.end()) {
    // The cache is bounded by emptying it whole once it holds more than 32 tiles.
    if (tiles.size() > 32) tiles.clear();
    QImage tile(QSize(int(std::ceil(side * scale)), int(std::ceil(side * scale))), QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
      QPainter tp(&tile);
      tp.setRenderHint(QPainter::Antialiasing);
      tp.scale(scale, scale);
      tp.setPen(Qt::NoPen);
      tp.setBrush(QColor(0, 0, 0, int(255 * opacity)));
      tp.drawRoundedRect(QRectF(spread, spread, side - 2 * spread, side - 2 * spread), radius, radius);
    }
    // The blur radius is in device pixels so it looks the same at any scale.
    blurAlpha(tile, int(10 * scale));
    it = tiles.emplace(key, std::move(tile)).first;
  }
  const QImage& tile = it->second;
  const QRectF out = body.adjusted(-spread, -spread, spread, spread);
  // Too small for nine pieces: the whole tile is stretched over it.
  if (out.width() < 2 * corner || out.height() < 2 * corner) {
    p.drawImage(out, tile);
    return;
  }
  // Source and target columns and rows: corner, stretched middle, corner.
  const double sc = corner * scale, sm = tile.width() - 2 * sc;
  const double xs[] = {out.left(), out.left() + corner, out.right() - corner};
  const double ws[] = {corner, out.width() - 2 * corner, corner};
  const double ys[] = {out.top(), out.top() + corner, out.bottom() - corner};
  const double hs[] = {corner, out.height() - 2 * corner, corner};
  const double sxs[] = {0, sc, sc + sm};
  const double sws[] = {sc, sm, sc};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      p.drawImage(QRectF(xs[col], ys[row], ws[col], hs[row]), tile, QRectF(sxs[col], sxs[row], sws[col], sws[row]));
}

}  // namespace

QVariantMap shapeSpec(const LaidShape& s) {
  return {{"kind", int(s.kind)},
          {"edge", int(s.bubble.edge)},
          {"radius", s.radius},
          {"tail", s.bubble.tail},
          {"tailAt", s.bubble.tailAt},
          {"fill", rgba(s.fill)},
          {"stroke", rgba(s.stroke)},
          {"strokeWidth", s.strokeWidth},
          {"lip", rgba(s.lip)},
          {"lipOffset", s.lipOffset},
          {"shadow", s.shadow},
          {"x", s.box.x},
          {"y", s.box.y},
          {"width", s.box.width},
          {"height", s.box.height}};
}

// Missing keys read as 0, false or transparent; the single radius is copied to the bubble as well.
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
  // E.g. radius 10 gives r = 5, boxes 11 wide, three passes along rows then three along columns.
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

QPainterPath shapeOutline(const LaidShape& s) {
  const QRectF area(s.box.x, s.box.y, s.box.width, s.box.height);
  QPainterPath path = outline(s, area);
  // The lip is the body repeated lipOffset lower.
  if (s.lip.a > 0 && s.lipOffset != 0) path.addPath(path.translated(0, s.lipOffset));
  if (s.strokeWidth > 0 && s.stroke.a > 0) {
    QPainterPathStroker pen;
    pen.setWidth(s.strokeWidth);
    path.addPath(pen.createStroke(outline(s, area)));
  }
  return path;
}

void paintShape(QPainter& p, const LaidShape& s, const QRectF& area, double shadowOpacity) {
  // Absent shapes and empty areas draw nothing.
  if (!s.present() || area.width() <= 0 || area.height() <= 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath path = outline(s, area);
  if (s.shadow && shadowOpacity > 0) {
    // The body's shadow: black at the given opacity, blurred by 10 and
    // dropped by 4 (the tail's own is too small to see).
    QRectF body = area;
    // A bubble's shadow follows its body without the tail: taken off the top for a top edge, off
    // the left otherwise.
    if (s.kind == LaidShape::Kind::bubble) {
      body = s.bubble.edge == SpeechBubble::Edge::top ? area.adjusted(0, s.bubble.tail, 0, 0)
                                                      : area.adjusted(s.bubble.tail, 0, 0, 0);
    }
    const double radius = s.kind == LaidShape::Kind::capsule ? std::min(body.width(), body.height()) / 2 : s.radius;
    // The radius is kept within half the body's width and height and at least 0, so the tile's
    // corner fits the body.
    paintShadow(p, body.translated(0, 4), std::max(0.0, std::min({radius, body.width() / 2, body.height() / 2})),
                shadowOpacity);
  }
  // The lip goes first so the fill covers all but its offset part; the stroke goes last, over the
  // fill.
  if (s.lip.a > 0 && s.lipOffset != 0) p.fillPath(path.translated(0, s.lipOffset), qColor(s.lip));
  if (s.fill.a > 0) p.fillPath(path, qColor(s.fill));
  if (s.strokeWidth > 0 && s.stroke.a > 0) {
    QPen pen(qColor(s.stroke), s.strokeWidth, Qt::SolidLine, Qt::FlatCap,
             s.kind == LaidShape::Kind::bubble ? Qt::RoundJoin : Qt::MiterJoin);
    p.strokePath(path, pen);
  }
  p.restore();
}

void PaintedItem::setLean(bool lean) {
  if (lean == lean_) return;
  lean_ = lean;
  // Turning lean on keeps the drawing only while visible; turning it off always keeps it.
  holdDrawing(!lean_ || isVisible());
  emit leanChanged();
}

void PaintedItem::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickPaintedItem::itemChange(change, data);
  if (change == ItemVisibleHasChanged && lean_) holdDrawing(data.boolValue);
}

// An item whose contents changed and that has none now loses its node in
// the next sync, and the pixels with it (the change is marked first: an
// item without contents takes no update). With contents again it gets a
// new node, drawn afresh.
void PaintedItem::holdDrawing(bool hold) {
  // Already in the wanted state: no update is needed.
  if (flags().testFlag(ItemHasContents) == hold) return;
  if (hold) setFlag(ItemHasContents, true);
  update();
  if (!hold) setFlag(ItemHasContents, false);
}

ShapeItem::ShapeItem(QQuickItem* parent) : PaintedItem(parent) { setAntialiasing(true); }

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
  // The shape sits inset by bleed on every side, so the item is 36 larger than the shape each way.
  paintShape(*painter, shape_, QRectF(bleed, bleed, width() - 2 * bleed, height() - 2 * bleed), shadowOpacity_);
}

SeenTicker::SeenTicker(QQuickItem* item, int intervalMs) : item_(item) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(intervalMs);
  // The item is the context, so the connection ends with it.
  QObject::connect(&timer_, &QTimer::timeout, item, [item] { item->update(); });
  // Kept so the destructor can cut it before the item's own teardown.
  itemVisibility_ = QObject::connect(item, &QQuickItem::visibleChanged, item, [this] { refresh(); });
  // An item made with a parent already in a scene missed its scene change.
  sceneChanged(item->window());
}

SeenTicker::~SeenTicker() {
  QObject::disconnect(itemVisibility_);
  QObject::disconnect(windowVisibility_);
}

void SeenTicker::setWanted(bool wanted) {
  wanted_ = wanted;
  refresh();
}

void SeenTicker::sceneChanged(QQuickWindow* window) {
  // Each scene change replaces the old window connection; a null window leaves none and stops the
  // timer.
  QObject::disconnect(windowVisibility_);
  if (window) windowVisibility_ = QObject::connect(window, &QWindow::visibleChanged, item_, [this] { refresh(); });
  refresh();
}

void SeenTicker::refresh() {
  // Runs only when wanted, the item is visible and its window exists and is visible.
  const bool run = wanted_ && item_->isVisible() && item_->window() && item_->window()->isVisible();
  if (run && !timer_.isActive()) timer_.start();
  if (!run && timer_.isActive()) timer_.stop();
}

CrownItem::CrownItem(QQuickItem* parent) : PaintedItem(parent) { setAntialiasing(true); }

void CrownItem::setColor(const QColor& c) {
  if (c == color_) return;
  color_ = c;
  update();
  emit changed();
}

void CrownItem::setAnimated(bool a) {
  if (a == animated_) return;
  animated_ = a;
  ticker_.setWanted(a);
  update();
  emit changed();
}

void CrownItem::setTime(double t) {
  time_ = t;
  update();
  emit changed();
}

void CrownItem::itemChange(ItemChange change, const ItemChangeData& data) {
  PaintedItem::itemChange(change, data);
  if (change == ItemSceneChange) ticker_.sceneChanged(data.window);
}

void CrownItem::paint(QPainter* painter) {
  CrownPose pose;
  // Width is size × 1.3; e.g. width 78 gives size 60, with 9 of bleed each side.
  const double size = width() / (1 + 2 * bleed);
  if (animated_) {
    // NaN follows the clock: milliseconds since 1970 turned into seconds, then shifted to the
    // loops' epoch.
    const double now = std::isnan(time_) ? QDateTime::currentMSecsSinceEpoch() / 1000.0 : time_;
    pose = crownPose(crownEpochSeconds(now), size);
  }
  paintCrown(*painter, QRectF(bleed * size, bleed * size, size, size), color_, pose);
}

void registerWindowTypes() {
  static bool done = false;
  // Repeated calls register the types only once per process.
  if (done) return;
  done = true;
  qmlRegisterType<ShapeItem>("Zarvik.Window", 1, 0, "ShapeItem");
  qmlRegisterType<CrownItem>("Zarvik.Window", 1, 0, "CrownItem");
  qmlRegisterType<TrayIconItem>("Zarvik.Window", 1, 0, "TrayIconItem");
  registerPictureTypes();
}

}  // namespace zarvik::app
