/*
 * Cuts an X11 window, for both drawing and clicks, to the outline of what it draws while no
 * compositing manager is active, and removes that cut otherwise, using the XCB shape extension.
 * refresh() makes the choice: when the window is composited, or there is no xcb connection, it
 * uncuts. Otherwise it fetches the outline, paints the window in the outline's opaque fill and
 * applies the settled region. If the parts are still moving, it first applies that region widened
 * by the last one; the single-shot settle timer then applies the settled region alone. apply()
 * records the region and sets cut_, and uncut() clears both and restores the colour saved at
 * construction.
 */
#include "WindowShape.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTransform>
#include <vector>

namespace zarvik::app {

namespace {

// Returns null off the xcb platform or without the native interface, so refresh() then takes the
// uncut branch and apply() and uncut() send nothing.
xcb_connection_t* qtConnection() {
  if (QGuiApplication::platformName() != "xcb") return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

WindowShape::WindowShape(QQuickWindow& window, platform::Compositing* compositing, std::function<Outline()> outline)
    : window_(window), compositing_(compositing), outline_(std::move(outline)) {
  // Saved because refresh() replaces the window colour with the outline's opaque fill, and uncut()
  // must put this one back.
  clearColor_ = window_.color();
  settle_.setSingleShot(true);
  // Checks cut_ so that a timeout arriving after an uncut does not cut the window again.
  QObject::connect(&settle_, &QTimer::timeout, [this] {
    if (cut_) apply(settled_);
  });
  // The bool is ignored because refresh() reads active() again itself; the subscription stays
  // alive as long as following_ holds it.
  if (compositing_) following_ = compositing_->follow([this](bool) { refresh(); });
  refresh();
}

WindowShape::~WindowShape() { settle_.stop(); }

QRegion WindowShape::regionOf(const std::vector<QPainterPath>& parts, double scale) {
  QRegion region;
  const QTransform toPixels = QTransform::fromScale(scale, scale);
  for (const QPainterPath& part : parts) {
    // Each closed piece on its own: the parts never have holes, and
    // whole polygons give the region without any union of paths.
    for (const QPolygonF& polygon : toPixels.map(part).toSubpathPolygons()) {
      // Fewer than three points enclose no area, so such polygons add nothing to the region.
      if (polygon.size() < 3) continue;
      region += QRegion(polygon.toPolygon(), Qt::WindingFill);
    }
  }
  return region;
}

void WindowShape::refresh() {
  const bool composited = !compositing_ || compositing_->active();
  if (composited || !qtConnection()) {
    if (cut_) uncut();
    return;
  }
  const Outline o = outline_();
  // Alpha is dropped on purpose: the cut window is drawn opaque, since see-through pixels would
  // show black here.
  if (o.fill.isValid()) window_.setColor(QColor(o.fill.red(), o.fill.green(), o.fill.blue()));
  // For example, at a device pixel ratio of 2, a part 10 points wide becomes 20 pixels wide in the
  // region.
  settled_ = regionOf(o.parts, window_.devicePixelRatio());
  // While the parts move, the places they leave stay inside the window so
  // nothing is cut off on the way; the final outline follows when they
  // have arrived.
  if (cut_ && o.settleMs > 0 && !region_.isEmpty()) {
    apply(region_.united(settled_));
    settle_.start(o.settleMs);
  } else {
    settle_.stop();
    apply(settled_);
  }
}

void WindowShape::apply(const QRegion& region) {
  xcb_connection_t* c = qtConnection();
  if (!c) return;
  std::vector<xcb_rectangle_t> rects;
  rects.reserve(size_t(region.rectCount()));
  for (const QRect& r : region)
    rects.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
  const auto window = xcb_window_t(window_.winId());
  // The same rectangles set both the bounding shape (what is shown) and the input shape (where
  // clicks land), so clicks outside the outline reach what lies below.
  for (xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT})
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, uint32_t(rects.size()),
                         rects.data());
  xcb_flush(c);
  region_ = region;
  cut_ = true;
}

void WindowShape::uncut() {
  settle_.stop();
  if (xcb_connection_t* c = qtConnection()) {
    const auto window = xcb_window_t(window_.winId());
    for (xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT})
      xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, window, 0, 0, XCB_PIXMAP_NONE);
    xcb_flush(c);
  }
  window_.setColor(clearColor_);
  region_ = QRegion();
  cut_ = false;
}

}  // namespace zarvik::app
