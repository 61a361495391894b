// Screens a test sets up by hand, already in y-up points; the main screen's
// top-left-coordinate bottom edge is `mainBottom`.
#pragma once

#include "../Screens.h"

namespace zarvik::platform {

class FakeScreens final : public Screens {
 public:
  std::vector<Screen> list;
  double mainBottom = 0;

  std::vector<Screen> screens() const override { return list; }
  Rect fromClientPixels(const Rect& pixels) const override { return flipVertically(pixels, mainBottom); }
  Rect toWindowRect(const Rect& points) const override { return flipVertically(points, mainBottom); }
};

}  // namespace zarvik::platform
