// The looks the suggestion window shares: palette, fixed colours, the
// per-style insets, the crown colours and the motion curves. Plain values,
// so every number here is checked without a display.
#pragma once

#include <cstdint>

#include "SettingsRecord.h"

namespace zarvik::app {

// sRGB with straight alpha, components 0..1.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
  static constexpr Rgba bytes(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
  bool operator==(const Rgba&) const = default;
};

struct ZarvikPalette {
  bool dark = false;

  Rgba muted() const;
  Rgba accent() const;
  Rgba highlight() const;
  Rgba text() const;
  Rgba border() const;
  // Struck-through candidates, the same in both appearances.
  static Rgba nonStandard();

  // Colours of the window's own bubbles and selections.
  Rgba bubbleFill() const;
  Rgba bubbleOutline() const;
  static Rgba selectionBlue();
  Rgba selectedCandidate() const;
  Rgba candidateText() const;
  // Opacity of the drop shadow under the drawn content.
  double shadowOpacity() const { return dark ? 0.45 : 0.14; }
};

Rgba crownColorValue(CrownColor c);

// How far left of the first candidate's leading edge the window starts, at
// suggestion font size s (the transparent margin included).
double anchorInset(CandidateStyle style, double s);
// Leading inset of the rows that stand beside the suggestions; never negative.
double trayInset(CandidateStyle style, double s);

// A cubic timing curve over a duration, as the view's animations use it.
struct MotionCurve {
  double x1, y1, x2, y2;
  double duration;  // seconds
  // Progress (0..1) at a fraction (0..1) of the duration.
  double progress(double fraction) const;
};

namespace motion {
inline constexpr MotionCurve entrance{0.22, 0.61, 0.36, 1.0, 0.36};
inline constexpr MotionCurve shortEntrance{0.22, 0.61, 0.36, 1.0, 0.28};
inline constexpr MotionCurve slide{0.42, 0.0, 0.22, 1.0, 0.4};
inline constexpr MotionCurve shortSlide{0.42, 0.0, 0.22, 1.0, 0.24};
inline constexpr MotionCurve exit{0.42, 0.0, 0.58, 1.0, 0.16};
inline constexpr MotionCurve quickExit{0.42, 0.0, 1.0, 1.0, 0.14};
// The ease-in-ease-out of the crown's key frames.
inline constexpr MotionCurve easeInOut{0.42, 0.0, 0.58, 1.0, 1.0};

// Rows arriving together come in one after another; from the seventh on
// they start together.
double rowDelay(int64_t index);
}  // namespace motion

}  // namespace zarvik::app
