// The vector art of the suggestion window as Qt Quick items: the shapes
// (speech bubbles, cards, cells, highlights) with their soft shadow, and the
// animated crown mascot.
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QVariantMap>
#include <cmath>

#include "CandidateLayout.h"

namespace zarvik::app {

QColor qColor(const Rgba& c);
QVariantMap shapeSpec(const LaidShape& shape);
LaidShape shapeFromSpec(const QVariantMap& spec);
// A blur of the alpha channel (three box passes, close to a Gaussian).
void blurAlpha(QImage& image, int radius);
// The area a shape covers at its box: its body, its lip and its stroke.
QPainterPath shapeOutline(const LaidShape& shape);
// Draws the shape filling `area`, its lip and shadow reaching below and
// around it; `shadowOpacity` 0 draws none.
void paintShape(QPainter& painter, const LaidShape& shape, const QRectF& area, double shadowOpacity);

// A painted item that can hold its drawing only while it can be seen. Qt
// Quick's software renderer keeps every painted item's pixels (twice, once
// drawn and once shown) for as long as the item exists, hidden or not: the
// tray's tabs, drawn ahead once and then hidden, held tens of megabytes so.
// A lean item gives up its drawing while hidden and is drawn anew when
// shown; the others keep theirs, to show again at once.
class PaintedItem : public QQuickPaintedItem {
  Q_OBJECT
  Q_PROPERTY(bool lean READ lean WRITE setLean NOTIFY leanChanged)
 public:
  explicit PaintedItem(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {}
  bool lean() const { return lean_; }
  void setLean(bool lean);

 signals:
  void leanChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void holdDrawing(bool hold);
  bool lean_ = false;
};

class ShapeItem : public PaintedItem {
  Q_OBJECT
  Q_PROPERTY(QVariantMap spec READ spec WRITE setSpec NOTIFY specChanged)
  Q_PROPERTY(double shadowOpacity READ shadowOpacity WRITE setShadowOpacity NOTIFY specChanged)
 public:
  // Room kept on every side of the shape for its shadow and lip.
  static constexpr double bleed = 18;

  explicit ShapeItem(QQuickItem* parent = nullptr);
  QVariantMap spec() const { return spec_; }
  void setSpec(const QVariantMap& spec);
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double opacity);
  void paint(QPainter* painter) override;

 signals:
  void specChanged();

 private:
  QVariantMap spec_;
  LaidShape shape_;
  double shadowOpacity_ = 0;
};

// Redraws an item at an interval while it wants to and can be seen: never
// while the item or its window is hidden. Its item forwards its scene
// changes to it.
class SeenTicker {
 public:
  SeenTicker(QQuickItem* item, int intervalMs);
  // The item outlives its members: its last signals must not reach us.
  ~SeenTicker();
  SeenTicker(const SeenTicker&) = delete;
  SeenTicker& operator=(const SeenTicker&) = delete;
  void setWanted(bool wanted);
  void sceneChanged(QQuickWindow* window);
  bool running() const { return timer_.isActive(); }

 private:
  void refresh();
  QQuickItem* item_;
  QTimer timer_;
  bool wanted_ = false;
  QMetaObject::Connection windowVisibility_, itemVisibility_;
};

class CrownItem : public PaintedItem {
  Q_OBJECT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
  Q_PROPERTY(bool animated READ animated WRITE setAnimated NOTIFY changed)
  // Seconds since 1970 to draw the pose of; NaN follows the clock.
  Q_PROPERTY(double time READ time WRITE setTime NOTIFY changed)
 public:
  // Room on each side, as a share of the crown's size, for its sway and tilt.
  static constexpr double bleed = 0.15;

  explicit CrownItem(QQuickItem* parent = nullptr);
  QColor color() const { return color_; }
  void setColor(const QColor& c);
  bool animated() const { return animated_; }
  void setAnimated(bool a);
  double time() const { return time_; }
  void setTime(double t);
  void paint(QPainter* painter) override;
  // Whether the loops are running now (they never run unseen).
  bool running() const { return ticker_.running(); }

 signals:
  void changed();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  QColor color_{0, 74, 155};
  bool animated_ = false;
  double time_ = std::nan("");
  SeenTicker ticker_{this, 16};
};

// Makes ShapeItem and CrownItem known to QML as Zarvik.Window 1.0.
void registerWindowTypes();

}  // namespace zarvik::app
