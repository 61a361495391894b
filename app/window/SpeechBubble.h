// The outline of a speech bubble: a rounded body with a small tail on its
// leading or top side. Built as plain path steps in a y-down rectangle so
// the points can be checked without drawing; toPainterPath draws them.
#pragma once

#include <vector>

class QPainterPath;

namespace zarvik::app {

struct PathPoint {
  double x = 0, y = 0;
  bool operator==(const PathPoint&) const = default;
};

struct PathStep {
  enum Kind { move, line, quad, cornerArc, close } kind;
  // line/move: to; quad: control then to; cornerArc: the arc of `radius`
  // tangent to the lines current->corner and corner->towards.
  PathPoint a, b;
  double radius = 0;
};

struct BubbleRect {
  double x = 0, y = 0, width = 0, height = 0;
};

struct SpeechBubble {
  enum class Edge { leading, top };
  Edge edge = Edge::leading;
  double radius = 12;
  double tail = 12;
  double tailAt = 0;

  // Where the tail's centre ends up along its side after clamping: x for a
  // top tail, y for a leading one.
  double tailCentre(const BubbleRect& r) const;
  std::vector<PathStep> steps(const BubbleRect& r) const;

  bool operator==(const SpeechBubble&) const = default;
};

// The same steps as a QPainterPath.
QPainterPath toPainterPath(const std::vector<PathStep>& steps);
// A rounded rectangle, for the cards, cells and highlights.
QPainterPath roundedRectPath(const BubbleRect& r, double radius);

}  // namespace zarvik::app
