/*
 * Turns a SpeechBubble's settings and an outer rectangle into a list of path steps, and replays
 * such steps as a QPainterPath. The tail takes a band of `tail` units off the top or leading side,
 * leaving the body. tailCentre clamps where the tail sits along that side, and steps walks the
 * body's outline clockwise on screen from the top-left corner, splicing the tail into the top or
 * left edge. toPainterPath draws each cornerArc as a line to its tangent point plus an arc, and
 * roundedRectPath builds plain rounded rectangles separately.
 */
#include "SpeechBubble.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace zarvik::app {

namespace {

// The body is the rectangle less the tail's band: the top strip for a top tail, the left strip
// otherwise. For example, r = {0, 0, 100, 40} with tail 12 and a top edge gives {0, 12, 100, 28}.
BubbleRect body(const SpeechBubble& b, const BubbleRect& r) {
  if (b.edge == SpeechBubble::Edge::top) return {r.x, r.y + b.tail, r.width, r.height - b.tail};
  return {r.x + b.tail, r.y, r.width - b.tail, r.height};
}

}  // namespace

double SpeechBubble::tailCentre(const BubbleRect& r) const {
  const BubbleRect B = body(*this, r);
  // The upper bound wins when the body is too small for both.
  if (edge == Edge::top) {
    // The tail is kept at least radius + 10 from the body's left end, so its reach of 10 to the
    // left stays off the rounded corner. With radius 12 and tailAt 5, p becomes 22; with a body 30
    // wide the upper bound of 30 − 12 − 10 = 8 then wins.
    double p = tailAt <= radius + 10 ? radius + 10 : tailAt;
    p = std::min(p, B.width - radius - 10);
    return B.x + p;
  }
  // A leading tail uses a margin of 8 instead, measured down from the body's top.
  double p = tailAt <= radius + 8 ? radius + 8 : tailAt;
  p = std::min(p, B.height - radius - 8);
  return B.y + p;
}

std::vector<PathStep> SpeechBubble::steps(const BubbleRect& r) const {
  const BubbleRect B = body(*this, r);
  const double minX = B.x, minY = B.y, maxX = B.x + B.width, maxY = B.y + B.height;
  const double c = tailCentre(r);
  // Corners never larger than the body, which would turn the outline inside out.
  const double k = std::max(0.0, std::min({radius, B.width / 2, B.height / 2}));
  auto pt = [](double x, double y) { return PathPoint{x, y}; };
  std::vector<PathStep> s;
  // A bubble has ten steps plus three for its single tail, which makes 13.
  s.reserve(13);
  s.push_back({PathStep::move, pt(minX + k, minY), {}, 0});
  if (edge == Edge::top) {
    // The top tail runs to 10 left of the centre. It curves up into the removed band, with its
    // control point 1 above the outer top and its end 1.5 below it, and then comes back down to
    // the body at 8 right of the centre.
    s.push_back({PathStep::line, pt(c - 10, minY), {}, 0});
    s.push_back({PathStep::quad, pt(c - 6, r.y - 1), pt(c - 3, r.y + 1.5), 0});
    s.push_back({PathStep::line, pt(c + 8, minY), {}, 0});
  }
  s.push_back({PathStep::line, pt(maxX - k, minY), {}, 0});
  // Each cornerArc names the corner and the point it heads towards. toPainterPath derives the
  // tangent points from these, so the preceding line ending at maxX − k only has to arrive on that
  // edge.
  s.push_back({PathStep::cornerArc, pt(maxX, minY), pt(maxX, minY + k), k});
  s.push_back({PathStep::line, pt(maxX, maxY - k), {}, 0});
  s.push_back({PathStep::cornerArc, pt(maxX, maxY), pt(maxX - k, maxY), k});
  s.push_back({PathStep::line, pt(minX + k, maxY), {}, 0});
  s.push_back({PathStep::cornerArc, pt(minX, maxY), pt(minX, maxY - k), k});
  if (edge == Edge::leading) {
    // The leading tail is drawn while going up the left edge: it leaves 6 below the centre,
    // reaches into the band at the outer rectangle's left, and rejoins the body 10 above the
    // centre.
    s.push_back({PathStep::line, pt(minX, c + 6), {}, 0});
    s.push_back({PathStep::quad, pt(r.x - 1, c + 6.5), pt(r.x + 1.5, c + 4), 0});
    s.push_back({PathStep::line, pt(minX, c - 10), {}, 0});
  }
  s.push_back({PathStep::line, pt(minX, minY + k), {}, 0});
  s.push_back({PathStep::cornerArc, pt(minX, minY), pt(minX + k, minY), k});
  s.push_back({PathStep::close, {}, {}, 0});
  return s;
}

QPainterPath toPainterPath(const std::vector<PathStep>& steps) {
  QPainterPath path;
  // A tail that meets the body inside a rounded corner crosses the outline;
  // the crossing still belongs to the bubble.
  path.setFillRule(Qt::WindingFill);
  // current tracks the pen position, because a cornerArc needs the direction it arrives from.
  QPointF current;
  for (const auto& step : steps) {
    switch (step.kind) {
      case PathStep::move:
        path.moveTo(step.a.x, step.a.y);
        current = {step.a.x, step.a.y};
        break;
      case PathStep::line:
        path.lineTo(step.a.x, step.a.y);
        current = {step.a.x, step.a.y};
        break;
      case PathStep::quad:
        path.quadTo(step.a.x, step.a.y, step.b.x, step.b.y);
        current = {step.b.x, step.b.y};
        break;
      case PathStep::cornerArc: {
        const QPointF corner(step.a.x, step.a.y), towards(step.b.x, step.b.y);
        auto unit = [](QPointF v) {
          const double n = std::hypot(v.x(), v.y());
          return n > 0 ? v / n : QPointF();
        };
        // u1 points from the corner back along the incoming edge and u2 along the outgoing one, so
        // t1 and t2 are the tangent points r from the corner. A zero-length edge yields a zero
        // vector.
        const QPointF u1 = unit(current - corner), u2 = unit(towards - corner);
        const double r = step.radius;
        const QPointF t1 = corner + u1 * r, t2 = corner + u2 * r;
        // Axis-aligned corners: the centre lies r along both edges.
        const QPointF centre = corner + (u1 + u2) * r;
        path.lineTo(t1);
        if (r > 0) {
          // The y difference is negated so that angles run counter-clockwise on screen in degrees,
          // as arcTo takes them in y-down space.
          auto angle = [&](QPointF p) { return std::atan2(-(p.y() - centre.y()), p.x() - centre.x()) * 180 / M_PI; };
          // The sweep is folded into (−180, 180] so the arc takes the short way round.
          double sweep = angle(t2) - angle(t1);
          while (sweep > 180) sweep -= 360;
          while (sweep <= -180) sweep += 360;
          // Take corner (100, 0), current (88, 0), towards (100, 12) and r = 12. The centre is
          // (88, 12), t1 is at 90°, t2 at 0°, and the sweep is −90, a clockwise quarter turn.
          path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), angle(t1), sweep);
        }
        current = t2;
        break;
      }
      case PathStep::close: path.closeSubpath(); break;
    }
  }
  return path;
}

QPainterPath roundedRectPath(const BubbleRect& r, double radius) {
  QPainterPath path;
  // The radius is clamped as in steps: at most half the shorter side and never negative, so 20×10
  // with radius 12 gives 5.
  const double k = std::max(0.0, std::min({radius, r.width / 2, r.height / 2}));
  path.addRoundedRect(QRectF(r.x, r.y, r.width, r.height), k, k);
  return path;
}

}  // namespace zarvik::app
