// The parts of the program that the start-up calls but that are not built
// yet: each keeps its place in the launch order and does nothing so far.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zarvik::app {

// Keys while next-word predictions show.
inline void startKeyTap() {}

}  // namespace zarvik::app
