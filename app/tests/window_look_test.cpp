// The numbers of the suggestion window's looks: insets, curves, the bubble
// outline and the crown's pose over time.
#include <gtest/gtest.h>

#include <QPainterPath>
#include <cmath>

#include "CrownPose.h"
#include "Look.h"
#include "SpeechBubble.h"

namespace zarvik::app {
namespace {

TEST(WindowLook, InsetsPerStyle) {
  const struct {
    CandidateStyle style;
    double anchor18, tray18, anchor30;
  } cases[] = {
      {CandidateStyle::guided, 89.8, 53.8, 115},    {CandidateStyle::whisper, 74.8, 38.8, 94},
      {CandidateStyle::spotlight, 87.4, 51.4, 115}, {CandidateStyle::perched, 32, 0, 32},
      {CandidateStyle::cards, 80, 44, 104},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(anchorInset(c.style, 18), c.anchor18, 1e-9) << rawValue(c.style);
    EXPECT_NEAR(trayInset(c.style, 18), c.tray18, 1e-9) << rawValue(c.style);
    EXPECT_NEAR(anchorInset(c.style, 30), c.anchor30, 1e-9) << rawValue(c.style);
    EXPECT_GE(trayInset(c.style, 0), 0);
  }
}

TEST(WindowLook, PaletteAndCrownColours) {
  EXPECT_EQ(ZarvikPalette{false}.highlight().a, 1);
  EXPECT_EQ(ZarvikPalette{true}.highlight().a, 0.22);
  EXPECT_EQ(ZarvikPalette{false}.accent(), Rgba::bytes(0, 74, 156));
  EXPECT_EQ(crownColorValue(CrownColor::navy), Rgba::bytes(0, 74, 155));  // one less blue than the accent
  EXPECT_EQ(ZarvikPalette::nonStandard(), (Rgba{0.86, 0.15, 0.15, 1}));
  EXPECT_EQ(ZarvikPalette{true}.bubbleFill(), Rgba::bytes(25, 46, 63));
}

TEST(WindowLook, CurvesAndStagger) {
  for (const MotionCurve& c : {motion::entrance, motion::slide, motion::exit, motion::quickExit}) {
    EXPECT_EQ(c.progress(0), 0);
    EXPECT_EQ(c.progress(1), 1);
    double last = 0;
    for (int i = 1; i <= 20; ++i) {
      const double v = c.progress(i / 20.0);
      EXPECT_GE(v, last - 1e-9);
      last = v;
    }
  }
  // The entrance rises fast: most of the way after a third of the time.
  EXPECT_GT(motion::entrance.progress(1.0 / 3), 0.7);
  EXPECT_NEAR(motion::easeInOut.progress(0.5), 0.5, 1e-6);
  const struct {
    int64_t index;
    double delay;
  } stagger[] = {{0, 0}, {1, 0.04}, {5, 0.2}, {6, 0.24}, {7, 0.24}, {20, 0.24}, {-3, 0}};
  for (const auto& s : stagger) EXPECT_NEAR(motion::rowDelay(s.index), s.delay, 1e-12) << s.index;
}

// The tail's points of an outline, found by their kind and order.
std::vector<PathPoint> tailPoints(const SpeechBubble& b, const BubbleRect& r) {
  const auto steps = b.steps(r);
  for (size_t i = 0; i + 1 < steps.size(); ++i)
    if (steps[i].kind == PathStep::quad) return {steps[i - 1].a, steps[i].b, steps[i + 1].a};
  return {};
}

TEST(SpeechBubble, TailPositionsAndClamps) {
  using E = SpeechBubble::Edge;
  const struct {
    const char* what;
    SpeechBubble bubble;
    BubbleRect rect;
    std::vector<PathPoint> tail;  // base start, tip, base end
  } cases[] = {
      {"top, raised to r + 10", {E::top, 12, 10, 0}, {0, 0, 200, 60}, {{12, 10}, {19, 1.5}, {30, 10}}},
      {"top, lowered to width - r - 10", {E::top, 12, 10, 500}, {0, 0, 200, 60}, {{168, 10}, {175, 1.5}, {186, 10}}},
      {"top, narrow body: the upper bound wins", {E::top, 12, 10, 0}, {0, 0, 30, 60}, {{-2, 10}, {5, 1.5}, {16, 10}}},
      {"leading", {E::leading, 12, 12, 24}, {0, 0, 150, 80}, {{12, 30}, {1.5, 28}, {12, 14}}},
      {"leading, no tail depth: a notch", {E::leading, 12, 0, 24}, {0, 0, 150, 80}, {{0, 30}, {1.5, 28}, {0, 14}}},
      {"leading in an offset rectangle", {E::leading, 10, 12, 14}, {5, 7, 100, 40}, {{17, 31}, {6.5, 29}, {17, 15}}},
  };
  for (const auto& c : cases) EXPECT_EQ(tailPoints(c.bubble, c.rect), c.tail) << c.what;

  const auto steps = SpeechBubble{E::top, 12, 10, 0}.steps({0, 0, 200, 60});
  EXPECT_EQ(steps.front().kind, PathStep::move);
  EXPECT_EQ(steps.front().a, (PathPoint{12, 10}));  // body starts below the tail strip
  EXPECT_EQ(steps.back().kind, PathStep::close);
}

TEST(SpeechBubble, OutlineStaysInsideItsRectangle) {
  // Corners larger than a tiny body are held to it rather than turning the
  // outline inside out.
  const BubbleRect r{0, 0, 23, 10};
  const auto path = toPainterPath(SpeechBubble{SpeechBubble::Edge::leading, 16.2, 12, 20.2}.steps(r));
  const QRectF bounds = path.boundingRect();
  EXPECT_GE(bounds.left(), -1.0);
  EXPECT_LE(bounds.right(), 23.0 + 1e-9);
  EXPECT_FALSE(path.isEmpty());
}

TEST(CrownPose, KeyFramesAndLoops) {
  const double size = 100;
  // Ten-second multiples put every sine loop back at zero.
  const double cycle = 120;  // 8, 10 and 2.4 all divide it
  const CrownPose rest = crownPose(cycle, size);
  EXPECT_NEAR(rest.motionX(), 0, 1e-9);
  EXPECT_NEAR(rest.motionY(), 0, 1e-9);
  EXPECT_NEAR(rest.gazeX(), 0, 1e-9);
  EXPECT_NEAR(rest.gazeY(), 0, 1e-9);
  EXPECT_EQ(rest.eyeScale, 1);

  // The blink: 6 % at 43 % of the eight seconds.
  EXPECT_NEAR(crownPose(cycle + 0.43 * 8, size).eyeScale, 0.06, 1e-9);
  EXPECT_NEAR(crownPose(cycle + 0.445 * 8, size).eyeScale, 0.53, 1e-9);  // half way back up, eased
  // Looking left and leaning left at 29 %, right at 66 %.
  const CrownPose left = crownPose(cycle + 0.29 * 8, size);
  EXPECT_NEAR(left.lookX, -3 * 125.0 / 93.0, 1e-9);
  EXPECT_NEAR(left.tiltDegrees, 5, 1e-9);
  EXPECT_NEAR(left.glanceX, -4, 1e-9);
  const CrownPose right = crownPose(cycle + 0.66 * 8, size / 2);
  EXPECT_NEAR(right.lookX, 3 * 125.0 / 93.0 / 2, 1e-9);
  EXPECT_NEAR(right.tiltDegrees, -5, 1e-9);
  // A quarter of the ten-second sway and of the 2.4-second bob.
  EXPECT_NEAR(crownPose(cycle + 2.5, size).driftX, 500.0 / 93.0, 1e-9);
  EXPECT_NEAR(crownPose(cycle + 0.6, size).driftY, -375.0 / 93.0, 1e-9);
  EXPECT_NEAR(crownPose(cycle + 1.25, size).wanderY, -2.4, 1e-9);  // two swings per sway
  // The phase is the wall clock's: the same moment, the same pose.
  EXPECT_EQ(crownPose(1e9 + 0.3, 40), crownPose(1e9 + 0.3, 40));
  EXPECT_EQ(crownEpochSeconds(978307200.0), 0);
}

TEST(CrownPose, EyesInTheDesignSquare) {
  EXPECT_EQ(crownEyes[0].centreX, 36.2);
  EXPECT_EQ(crownEyes[1].centreX, 67);
  EXPECT_EQ(crownEyes[0].centreY, 38);
  EXPECT_EQ(crownEyes[0].width * 0.5, 7);  // a crown of 50 has eyes 7 x 12
  EXPECT_EQ(crownEyes[0].height * 0.5, 12);
}

}  // namespace
}  // namespace zarvik::app
