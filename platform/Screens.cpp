/*
 * Flipping y=10, height=5 about mainBottom 100 gives y=85.
 */
#include "Screens.h"

namespace zarvik::platform {

Screens::Rect flipVertically(const Screens::Rect& r, double mainBottom) {
  return {r.x, mainBottom - (r.y + r.height), r.width, r.height};
}

}  // namespace zarvik::platform
