/*
 * Geometry helpers over ScreenRect: tolerant comparison of caret rectangles, merging two caret
 * rectangles, and placing the suggestion window below or above a caret. Only the gap comes from
 * the core; the rest is plain arithmetic.
 */
#include "CandidateGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zarvik/core.h"

namespace zarvik {

bool ScreenRect::finite() const {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
}

ScreenRect ScreenRect::infinite() {
  // A quarter of the largest double keeps 2 * big and maxX() = -big + 2 * big finite.
  const double big = std::numeric_limits<double>::max() / 4;
  return {-big, -big, 2 * big, 2 * big};
}

namespace CandidateGeometry {

double gap(double caretHeight) { return core_caret_gap(caretHeight); }

bool sameCaret(const ScreenRect& a, const ScreenRect& b) {
  // Written so that a NaN difference answers false.
  return std::fabs(a.minX() - b.minX()) < 2.0 && std::fabs(a.minY() - b.minY()) < 2.0 &&
         std::fabs(a.height - b.height) < 2.0;
}

bool sameLine(const std::optional<ScreenRect>& previous, const ScreenRect& current) {
  if (!previous) return false;
  return std::fabs(current.minX() - previous->minX()) < 2.0 && std::fabs(current.maxY() - previous->maxY()) < 3.0;
}

ScreenRect mergeCarets(const ScreenRect& first, const ScreenRect& second) {
  const double overlap = std::min(second.maxY(), first.maxY()) - std::max(first.minY(), second.minY());
  // The negated comparison makes a NaN overlap also return second. For example, first spanning y
  // 0..20 and second spanning 10..40 overlap by 10, which is at least 0.5 × 20, so the result
  // spans 0..40.
  if (!(overlap >= 0.5 * std::min(second.height, first.height))) return second;
  const double y = std::min(second.minY(), first.minY());
  return {first.minX(), y, first.width, std::max(first.maxY(), second.maxY()) - y};
}

Placement fits(const ScreenRect& caret, double width, double height, const ScreenRect& screen, double inset,
               double margin, std::optional<bool> previousBelow) {
  // The margin narrows the gap on both sides of the caret.
  const double g = gap(caret.height) - margin;
  const double belowY = caret.minY() - g - height;
  const double aboveY = caret.maxY() + g;
  const bool belowFits = belowY >= screen.minY();
  const bool aboveOverflows = aboveY + height > screen.maxY();
  const bool wantBelow = previousBelow.value_or(true);
  // With previousBelow false and both sides fitting, the window goes above. When above overflows,
  // it goes below even if below does not fit either.
  const bool below = belowFits ? (wantBelow || aboveOverflows) : aboveOverflows;
  // The right-edge clamp is applied first and the left-edge clamp last, so a window wider than the
  // screen starts at screen.minX().
  const double x = std::max(screen.minX(), std::min(screen.maxX() - width, caret.minX() - inset));
  return {x, below ? belowY : aboveY, below};
}

}  // namespace CandidateGeometry
}  // namespace zarvik
