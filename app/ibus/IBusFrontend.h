// The input method as an IBus engine: connects to the session's
// ibus-daemon, serves the engine "zarvik" (one input controller per input
// context) and owns the bus name of the component.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "input/ZarvikInputController.h"

namespace zarvik::app {

inline constexpr const char* ibusComponentName = "com.tovarin.inputmethod.Zarvik";
inline constexpr const char* ibusEngineName = "zarvik";

class IBusFrontend {
 public:
  // Services for each new controller; `display` is filled in per engine.
  using ServicesFactory = std::function<ZarvikInputController::Services()>;

  // The application behind a client that does not name itself.
  using Identify = std::function<std::optional<std::string>()>;

  // False (and nothing running) when no daemon answers.
  // `disconnected` runs when the daemon goes away.
  static bool start(ServicesFactory services, Identify identify = {}, std::function<void()> disconnected = {});
};

}  // namespace zarvik::app
