/*
 * Tests the candidate window's geometry: caret comparison, merging of caret rectangles, window
 * placement with its memory of the previous side, and the gap helper.
 */
#include "CandidateGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zarvik {
namespace {

using namespace CandidateGeometry;

TEST(CandidateGeometry, SameCaretAndSameLine) {
  const ScreenRect a{100, 500, 2, 20};
  // y and height each differ by 1.9 here, inside the tolerance. A difference of exactly 2 in x, y
  // or height fails, as does a NaN.
  EXPECT_TRUE(sameCaret(a, {101.9, 501.9, 2, 21.9}));
  EXPECT_FALSE(sameCaret(a, {102, 500, 2, 20}));  // exactly 2.0 apart
  EXPECT_FALSE(sameCaret(a, {100, 502, 2, 20}));
  EXPECT_FALSE(sameCaret(a, {100, 500, 2, 22}));
  EXPECT_FALSE(sameCaret(a, {std::nan(""), 500, 2, 20}));

  EXPECT_FALSE(sameLine(std::nullopt, a));
  EXPECT_TRUE(sameLine(a, {100, 502.9, 2, 20}));  // tops 2.9 apart
  EXPECT_FALSE(sameLine(a, {100, 503, 2, 20}));
  // A different x breaks sameLine even with equal tops.
  EXPECT_FALSE(sameLine(a, {98, 500, 2, 20}));
}

TEST(CandidateGeometry, MergeKeepsTheFirstLeftEdgeWhenTheyOverlapByHalf) {
  const ScreenRect first{10, 100, 4, 20};  // 100..120
  // Height 10 overlapping by 5: spans both.
  EXPECT_EQ(mergeCarets(first, {50, 115, 2, 10}), (ScreenRect{10, 100, 4, 25}));
  // Overlapping by 4.9: the newer one alone.
  EXPECT_EQ(mergeCarets(first, {50, 115.1, 2, 10}), (ScreenRect{50, 115.1, 2, 10}));
  // The newer rect spans 95..107 and overlaps 100..120 by 7 of its 12, more than half. So the
  // merge spans 95..120 (height 25) and keeps the first rect's x and width.
  EXPECT_EQ(mergeCarets(first, {50, 95, 2, 12}), (ScreenRect{10, 95, 4, 25}));  // reaching below the first
  EXPECT_EQ(mergeCarets(first, {50, 90, 2, 12}), (ScreenRect{50, 90, 2, 12}));  // overlapping by 2 of 6
}

TEST(CandidateGeometry, PlacementSidesAndClamps) {
  const ScreenRect screen{0, 0, 1000, 800};
  // Caret of height 20 (gap 6, so the window's top is 6 - 14 = -8 below it).
  const struct {
    const char* what;
    ScreenRect caret;
    double width, height;
    std::optional<bool> previous;
    Placement expected;
  } cases[] = {
      {"room below, first time", {300, 400, 2, 20}, 200, 150, std::nullopt, {300 - 50, 400 + 8 - 150, true}},
      {"near the bottom goes above", {300, 100, 2, 20}, 200, 150, std::nullopt, {250, 120 - 8, false}},
      {"previous above keeps above with room on both sides", {300, 400, 2, 20}, 200, 150, false, {250, 412, false}},
      {"previous above, no room above, room below", {300, 700, 2, 20}, 200, 150, false, {250, 558, true}},
      {"no room anywhere ends below", {300, 100, 2, 20}, 200, 900, false, {250, 100 + 8 - 900, true}},
      {"no room anywhere ends below (first time)", {300, 100, 2, 20}, 200, 900, std::nullopt, {250, -792, true}},
      {"right edge pushes left", {990, 400, 2, 20}, 200, 150, std::nullopt, {800, 258, true}},
      {"wider than the screen: left edge wins", {300, 400, 2, 20}, 1200, 150, std::nullopt, {0, 258, true}},
      {"left of the screen is pulled in", {10, 400, 2, 20}, 200, 150, std::nullopt, {0, 258, true}},
      {"tall caret, larger gap", {300, 400, 2, 50}, 200, 150, std::nullopt, {250, 400 + 4 - 150, true}},
  };
  // With the x offset of 50, caret x 300 gives window x 250. In the first case y is 400 + 8 - 150
  // = 258, so the window spans 258..408 inside the screen. At caret y 700, above would be 712 +
  // 150, past 800, so the window goes below at 558. At the right edge, 940 + 200 passes 1000, so x
  // becomes 800. For the tall caret, an offset of 4 instead of 8 means a gap of 10.
  for (const auto& c : cases)
    EXPECT_EQ(fits(c.caret, c.width, c.height, screen, 50, 14, c.previous), c.expected) << c.what;
}

TEST(CandidateGeometry, NonFiniteCaretHeightGivesTheMinimumGap) {
  // A NaN caret height still yields the 6.0 minimum, so such a height gives a usable gap.
  EXPECT_DOUBLE_EQ(gap(std::nan("")), 6.0);
  EXPECT_DOUBLE_EQ(gap(40), 8.0);
  EXPECT_FALSE((ScreenRect{0, std::nan(""), 1, 1}).finite());
  EXPECT_TRUE(ScreenRect::infinite().finite());
  EXPECT_TRUE(ScreenRect::infinite().contains(-1e300, 1e300));
}

}  // namespace
}  // namespace zarvik
