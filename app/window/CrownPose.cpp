/*
 * Computes the crown's pose at a moment by reading three loops off the clock: an eight-second loop
 * for look, tilt, glance and blink through eased key frames, a ten-second loop for sway and eye
 * wander, and a 2.4-second loop for the bob, the last two through sampled sines. Amounts are
 * authored for a 100-unit crown and scaled by size/100.
 */
#include "CrownPose.h"

#include <cmath>
#include <iterator>

#include "Look.h"

namespace zarvik::app {

namespace {

struct Frame {
  double time, look, tilt, glance, eye;
};
constexpr Frame frames[] = {
    {0, 0, 0, 0, 1},    {0.12, 0, 0, 0, 1},    {0.2, 0, 0, -4, 1}, {0.29, -3, -5, -4, 1},
    {0.38, 0, 0, 0, 1}, {0.43, 0, 0, 0, 0.06}, {0.46, 0, 0, 0, 1}, {0.57, 0, 0, 4, 1},
    {0.66, 3, 5, 4, 1}, {0.79, 0, 0, 0, 1},    {1, 0, 0, 0, 1},
};

// std::fmod keeps the sign of t, so a negative remainder is moved up by one duration; e.g. t = -1
// with duration 8 gives 7, so phase 0.875.
double phase(double t, double duration) {
  double p = std::fmod(t, duration);
  if (p < 0) p += duration;
  return p / duration;
}

// The eight-second key frames, eased between each pair.
template <class Field>
double keyframed(double fraction, Field field) {
  for (size_t i = 1; i < std::size(frames); ++i) {
    if (fraction <= frames[i].time) {
      const Frame& a = frames[i - 1];
      const Frame& b = frames[i];
      // Times rise strictly, so the span is never zero; f runs 0..1 within the pair.
      const double f = (fraction - a.time) / (b.time - a.time);
      return a.*field + (b.*field - a.*field) * motion::easeInOut.progress(f);
    }
  }
  // Reached only for a fraction past the last key time.
  return frames[std::size(frames) - 1].*field;
}

// A sine sampled at 49 even steps and joined by straight lines, as the
// loops were authored; `turns` is how many periods fit the loop.
double sampledSine(double fraction, double turns) {
  const double x = fraction * 48;
  // Capping i at 47 keeps i + 1 within the 49 samples; e.g. fraction 0.5 gives x = 24, i = 24,
  // exactly sample 24.
  const int i = std::min(47, static_cast<int>(x));
  auto value = [turns](int j) { return std::sin(turns * 2 * M_PI * j / 48.0); };
  return value(i) + (value(i + 1) - value(i)) * (x - i);
}

}  // namespace

double crownEpochSeconds(double unixSeconds) { return unixSeconds - 978307200.0; }

CrownPose crownPose(double t, double size) {
  const double k = size / 100;
  const double eight = phase(t, 8), ten = phase(t, 10), bob = phase(t, 2.4);
  CrownPose p;
  p.lookX = keyframed(eight, &Frame::look) * (125.0 / 93.0) * k;
  p.tiltDegrees = -keyframed(eight, &Frame::tilt);
  p.glanceX = keyframed(eight, &Frame::glance) * k;
  p.eyeScale = keyframed(eight, &Frame::eye);
  p.driftX = sampledSine(ten, 1) * (500.0 / 93.0) * k;
  p.driftY = sampledSine(bob, 1) * (-375.0 / 93.0) * k;
  p.wanderX = sampledSine(ten, 1) * 4 * k;
  p.wanderY = sampledSine(ten, 2) * -2.4 * k;
  return p;
}

}  // namespace zarvik::app
