// The crown mascot's pose as a function of wall-clock time. Every loop
// takes its phase from the clock, so all crowns move in step and a rebuilt
// crown continues where it stood. Lengths are in points for a crown of the
// given size, in y-up terms (positive y is up); rotation is in degrees,
// positive leaning left (counter-clockwise).
#pragma once

namespace zarvik::app {

struct CrownPose {
  // The whole crown: look, tilt, sway and bob.
  double lookX = 0, tiltDegrees = 0, driftX = 0, driftY = 0;
  // The eyes together: glance and wander.
  double glanceX = 0, wanderX = 0, wanderY = 0;
  // Vertical scale of each eye about its centre.
  double eyeScale = 1;

  double motionX() const { return lookX + driftX; }
  double motionY() const { return driftY; }
  double gazeX() const { return glanceX + wanderX; }
  double gazeY() const { return wanderY; }
  bool operator==(const CrownPose&) const = default;
};

// Seconds since 2001-01-01 00:00 UTC, the epoch the loops are phased on.
double crownEpochSeconds(double unixSeconds);
CrownPose crownPose(double epochSeconds, double size);

// The eyes in the 100-unit design square, y up from the lower left.
struct CrownEye {
  double centreX, centreY, width, height;
};
inline constexpr CrownEye crownEyes[2] = {{36.2, 38, 14, 24}, {67, 38, 14, 24}};

}  // namespace zarvik::app
