// Where no compositing manager runs, the X server shows the see-through
// pixels of a window as black, so a floating window with a transparent
// margin (room for its shadow) would cover the text around the caret with
// a black box. There the window is drawn opaque on its own fill colour and
// cut, for drawing and for clicks, to the outline of what it draws; where a
// compositing manager runs it keeps its see-through margin. It follows the
// manager as it comes and goes.
#pragma once

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QRegion>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "Desktop.h"

class QQuickWindow;

namespace zarvik::app {

class WindowShape {
 public:
  // What the window draws, in its own coordinates (points, y down): the
  // parts' outlines, the colour behind them, and how long the parts take
  // to reach the places given (their old places stay inside meanwhile).
  struct Outline {
    std::vector<QPainterPath> parts;
    QColor fill;
    int settleMs = 0;
  };

  // Without `compositing` the window is taken to be composited.
  WindowShape(QQuickWindow& window, platform::Compositing* compositing, std::function<Outline()> outline);
  ~WindowShape();
  WindowShape(const WindowShape&) = delete;
  WindowShape& operator=(const WindowShape&) = delete;

  // The outline may have changed.
  void refresh();
  // Whether the window is cut to its outline now.
  bool cut() const { return cut_; }
  // The region the window is cut to, in device pixels (empty when not cut).
  const QRegion& region() const { return region_; }

  // The region of the parts in device pixels at `scale`.
  static QRegion regionOf(const std::vector<QPainterPath>& parts, double scale);

 private:
  void apply(const QRegion& region);
  void uncut();

  QQuickWindow& window_;
  platform::Compositing* compositing_;
  std::function<Outline()> outline_;
  std::unique_ptr<platform::Compositing::Subscription> following_;
  bool cut_ = false;
  QRegion region_;
  QRegion settled_;
  QTimer settle_;
  QColor clearColor_;
};

}  // namespace zarvik::app
