// The displays, for placing floating windows beside the caret.
//
// Coordinates: everything above this interface uses one screen space in
// points with the origin at the bottom-left corner of the main screen and y
// growing upwards (a rectangle's y is its bottom edge). X11 and IBus give
// rectangles in device pixels from the top-left corner of the desktop with
// y growing downwards; fromClientPixels converts those, and toWindowRect
// turns a y-up rectangle into the top-left logical geometry a QWindow
// takes. These two functions are the only place the flip happens.
#pragma once

#include <vector>

namespace zarvik::platform {

class Screens {
 public:
  struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
  };
  struct Screen {
    Rect frame;
    Rect visibleFrame;  // without panels and docks
    bool operator==(const Screen&) const = default;
  };

  virtual ~Screens() = default;
  // The main screen first; empty when there is no screen at all.
  virtual std::vector<Screen> screens() const = 0;
  virtual Rect fromClientPixels(const Rect& pixels) const = 0;
  virtual Rect toWindowRect(const Rect& points) const = 0;
  // A top-left rectangle in the desktop's points (as Qt gives them, scaled
  // about each screen's origin) in device pixels, still top-left: how a
  // client in points and the screens are brought to the pixels IBus
  // speaks.
  virtual Rect pointsToPixels(const Rect& points) const { return points; }
};

// A y-up rectangle flipped about the bottom edge of the main screen
// (`mainBottom`, in top-left coordinates); its own inverse.
Screens::Rect flipVertically(const Screens::Rect& r, double mainBottom);

}  // namespace zarvik::platform
