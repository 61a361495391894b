// The crown mascot drawn with QPainter: its silhouette in the 100-unit
// design square, in the crown colour, with two white eyes, at a pose.
#pragma once

#include <QColor>
#include <QRectF>

#include "CrownPose.h"

class QPainter;
class QPainterPath;

namespace zarvik::app {

// The silhouette in the design square, y down.
const QPainterPath& crownSilhouette();
// Draws the crown filling `square` (width and height equal).
void paintCrown(QPainter& painter, const QRectF& square, const QColor& color, const CrownPose& pose,
                const QColor& eyes = Qt::white);

// The still crown of the stickers and cards: any colour, any eye colour,
// eyes open (blink 1) to shut (0).
struct CrownArt {
  QColor color;
  double size = 60;
  QColor eyes = Qt::white;
  double blink = 1;
  // Fills the square of `size` whose top-left corner is at `topLeft`.
  void paint(QPainter& painter, const QPointF& topLeft) const;
};

}  // namespace zarvik::app
