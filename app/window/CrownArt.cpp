#include "CrownArt.h"

#include <QPainter>
#include <QPainterPath>

namespace zarvik::app {

const QPainterPath& crownSilhouette() {
  static const QPainterPath path = [] {
    // A band wide enough for the eyes (their centres at 62 from the top),
    // three points above it with a pearl on each tip.
    QPainterPath body;
    body.moveTo(14, 84);
    body.lineTo(9, 30);
    body.lineTo(31, 47);
    body.lineTo(51, 17);
    body.lineTo(71, 47);
    body.lineTo(93, 30);
    body.lineTo(88, 84);
    body.quadTo(88, 90, 82, 90);
    body.lineTo(20, 90);
    body.quadTo(14, 90, 14, 84);
    body.closeSubpath();
    QPainterPath pearls;
    pearls.addEllipse(QPointF(9, 27), 6.5, 6.5);
    pearls.addEllipse(QPointF(51, 13), 7, 7);
    pearls.addEllipse(QPointF(93, 27), 6.5, 6.5);
    return body.united(pearls).simplified();
  }();
  return path;
}

void paintCrown(QPainter& p, const QRectF& square, const QColor& color, const CrownPose& pose, const QColor& eyes) {
  const double k = square.width() / 100.0;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Poses are y-up; the painter is y-down. Rotation acts about the centre.
  p.translate(square.center());
  p.translate(pose.motionX(), -pose.motionY());
  p.rotate(-pose.tiltDegrees);
  p.translate(-50 * k, -50 * k);
  p.scale(k, k);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPath(crownSilhouette());
  p.translate(pose.gazeX() / k, -pose.gazeY() / k);
  p.setBrush(eyes);
  for (const CrownEye& eye : crownEyes) {
    const double cy = 100 - eye.centreY;
    const double h = eye.height * pose.eyeScale;
    p.drawEllipse(QRectF(eye.centreX - eye.width / 2, cy - h / 2, eye.width, h));
  }
  p.restore();
}

void CrownArt::paint(QPainter& painter, const QPointF& topLeft) const {
  CrownPose pose;
  pose.eyeScale = blink;
  paintCrown(painter, QRectF(topLeft, QSizeF(size, size)), color, pose, eyes);
}

}  // namespace zarvik::app
