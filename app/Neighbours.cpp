#include "Neighbours.h"

namespace zarvik::app {}  // namespace zarvik::app
