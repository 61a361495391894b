/*
 * Fixes the window's colours, crown colours, per-style insets and timing curves as plain numbers.
 * Each palette method picks one of two fixed colours on `dark`; the static ones give the same
 * colour in both appearances.
 */
#include "Look.h"

#include <algorithm>
#include <cmath>

namespace zarvik::app {

Rgba ZarvikPalette::muted() const { return dark ? Rgba::bytes(141, 162, 181) : Rgba::bytes(147, 166, 184); }
Rgba ZarvikPalette::accent() const { return dark ? Rgba::bytes(124, 200, 245) : Rgba::bytes(0, 74, 156); }
Rgba ZarvikPalette::highlight() const { return dark ? Rgba::bytes(18, 163, 234, 0.22) : Rgba::bytes(211, 241, 250); }
Rgba ZarvikPalette::text() const { return dark ? Rgba::bytes(237, 245, 255) : Rgba::bytes(10, 33, 64); }
Rgba ZarvikPalette::border() const { return dark ? Rgba::bytes(43, 68, 89) : Rgba::bytes(203, 216, 228); }
Rgba ZarvikPalette::nonStandard() { return {0.86, 0.15, 0.15, 1}; }
Rgba ZarvikPalette::bubbleFill() const { return dark ? Rgba::bytes(25, 46, 63) : Rgba::bytes(255, 255, 255); }
Rgba ZarvikPalette::bubbleOutline() const { return dark ? Rgba::bytes(43, 68, 89) : Rgba::bytes(229, 229, 229); }
Rgba ZarvikPalette::selectionBlue() { return Rgba::bytes(18, 163, 234); }
Rgba ZarvikPalette::selectedCandidate() const { return dark ? Rgba::bytes(255, 255, 255) : Rgba::bytes(0, 74, 156); }
Rgba ZarvikPalette::candidateText() const { return dark ? Rgba::bytes(237, 245, 255) : Rgba::bytes(75, 75, 75); }

Rgba crownColorValue(CrownColor c) {
  switch (c) {
    case CrownColor::navy: return Rgba::bytes(0, 74, 155);
    case CrownColor::sky: return Rgba::bytes(79, 184, 240);
    case CrownColor::leaf: return Rgba::bytes(46, 158, 91);
    case CrownColor::grape: return Rgba::bytes(123, 79, 214);
    case CrownColor::coral: return Rgba::bytes(229, 87, 75);
    case CrownColor::ink: return Rgba::bytes(26, 26, 26);
  }
  // Reached only for a value outside the enum.
  return Rgba::bytes(0, 74, 155);
}

double anchorInset(CandidateStyle style, double s) {
  // Summed in this order: the margin, then what stands left of the first
  // candidate in each style.
  switch (style) {
    // E.g. at s = 16: 33.6 + 14 + 8 + 20 + 10 = 85.6.
    case CandidateStyle::guided: return s * 2.1 + 14 + 8 + 20 + 10;
    case CandidateStyle::whisper: return s * 1.6 + 14 + 6 + 17 + 9;
    case CandidateStyle::spotlight: return s * 2.3 + 14 + 8 + 24;
    case CandidateStyle::perched: return 32;
    case CandidateStyle::cards: return s + s + 14 + 8 + 12 + 10;
  }
  return 0;
}

double trayInset(CandidateStyle style, double s) {
  // Takes 36 off the anchor inset; e.g. guided at s = 16 gives 49.6, while perched gives 32 - 36 =
  // -4, clamped to 0 below.
  const double inset = anchorInset(style, s) + -14 + -22;
  return inset >= 0 ? inset : 0;
}

double MotionCurve::progress(double fraction) const {
  // Written as a negated comparison so NaN also yields 0.
  if (!(fraction > 0)) return 0;
  if (fraction >= 1) return 1;
  // x(u) is monotonic for control x in 0..1: bisect, then refine.
  auto bezier = [](double u, double p1, double p2) {
    const double v = 1 - u;
    return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
  };
  // Bisection on the curve parameter u until x(u) is within 1e-9 of the fraction or 40 halvings
  // are done; y at that u is the progress. For easeInOut at 0.5 the first guess u = 0.5 already
  // gives x = 0.5, and y = 0.5.
  double lo = 0, hi = 1, u = fraction;
  for (int i = 0; i < 40; ++i) {
    u = (lo + hi) / 2;
    const double x = bezier(u, x1, x2);
    if (std::fabs(x - fraction) < 1e-9) break;
    (x < fraction ? lo : hi) = u;
  }
  return bezier(u, y1, y2);
}

// Index 3 waits 0.12 s; 10 is clamped to 6 and waits 0.24 s; negatives wait 0.
double motion::rowDelay(int64_t index) { return static_cast<double>(std::clamp<int64_t>(index, 0, 6)) * 0.04; }

}  // namespace zarvik::app
