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
void paintCrown(QPainter& painter, const QRectF& square, const QColor& color, const CrownPose& pose);

}  // namespace zarvik::app
