// Where the suggestion window goes beside a caret, and whether two caret
// rectangles describe the same caret or the same line. Rectangles are in
// screen coordinates with y growing upwards (minY is the bottom edge), the
// one space every caller of these functions works in; platform/Screens
// converts the desktop's top-left-origin rectangles into it.
#pragma once

#include <optional>

namespace zarvik {

struct ScreenRect {
  double x = 0, y = 0, width = 0, height = 0;

  double minX() const { return x; }
  double minY() const { return y; }
  double maxX() const { return x + width; }
  double maxY() const { return y + height; }
  bool contains(double px, double py) const { return px >= x && px < maxX() && py >= y && py < maxY(); }
  // Every coordinate finite: the only rectangles a placement may use.
  bool finite() const;
  static ScreenRect infinite();

  bool operator==(const ScreenRect&) const = default;
};

struct Placement {
  double x = 0, y = 0;
  bool below = true;

  bool operator==(const Placement&) const = default;
};

namespace CandidateGeometry {

// Vertical distance between a caret of this height and the visible card.
double gap(double caretHeight);
// Left edges, bottom edges and heights each within 2.0.
bool sameCaret(const ScreenRect& a, const ScreenRect& b);
// Left edges within 2.0 and top edges within 3.0; false without a previous.
bool sameLine(const std::optional<ScreenRect>& previous, const ScreenRect& current);
// Two rectangles overlapping vertically by half the smaller height become
// one spanning both with the first one's horizontal extent; otherwise the
// second.
ScreenRect mergeCarets(const ScreenRect& first, const ScreenRect& second);
// The window's origin below or above the caret. It keeps its previous side
// (none: below) while it fits there, moves above when it fits only there,
// and stays below when it fits nowhere. x keeps the window on the screen,
// its left edge winning over its right; y is never clamped.
Placement fits(const ScreenRect& caret, double width, double height, const ScreenRect& screen, double inset,
               double margin, std::optional<bool> previousBelow);

}  // namespace CandidateGeometry
}  // namespace zarvik
