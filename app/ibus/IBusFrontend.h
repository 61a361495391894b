// The input method as an IBus engine: connects to the session's
// ibus-daemon, serves the engine "zarvik" (one input controller per input
// context) and owns the bus name of the component.
#pragma once

#include <functional>
#include <memory>

#include "input/ZarvikInputController.h"

namespace zarvik::app {

inline constexpr const char* ibusComponentName = "com.tovarin.inputmethod.Zarvik";
inline constexpr const char* ibusEngineName = "zarvik";

class IBusFrontend {
 public:
  // Services for each new controller; `display` is filled in per engine.
  using ServicesFactory = std::function<ZarvikInputController::Services()>;

  // False (and nothing running) when no daemon answers.
  static bool start(ServicesFactory services);
};

}  // namespace zarvik::app
