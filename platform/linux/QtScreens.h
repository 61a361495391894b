// The screens Qt knows (X11 through xcb, or none when offscreen).
#pragma once

#include "../Screens.h"

namespace zarvik::platform {

class QtScreens final : public Screens {
 public:
  std::vector<Screen> screens() const override;
  Rect fromClientPixels(const Rect& pixels) const override;
  Rect toWindowRect(const Rect& points) const override;
  Rect pointsToPixels(const Rect& points) const override;
};

}  // namespace zarvik::platform
