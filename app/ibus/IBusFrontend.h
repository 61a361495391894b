// The input method as an IBus engine: connects to the session's
// ibus-daemon, serves the engine "zarvik" (one input controller per input
// context) and owns the bus name of the component.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ZarvikInputController.h"

namespace zarvik::app {

inline constexpr const char* ibusComponentName = "com.tovarin.inputmethod.Zarvik";
inline constexpr const char* ibusEngineName = "zarvik";

class IBusFrontend {
 public:
  // Services for each new controller; `display` is filled in per engine.
  using ServicesFactory = std::function<ZarvikInputController::Services()>;

  struct Hooks {
    // Runs at every focus-in, before the controller activates: answers the
    // application whose window has the focus (used for clients that do not
    // name themselves).
    std::function<std::optional<std::string>()> focused;
    // The user selected this input method (true) or another one (false).
    std::function<void(bool)> selected;
    // The daemon went away.
    std::function<void()> disconnected;
    // A caret given in the desktop's points (top-left origin) in the
    // desktop's pixels; none leaves it as it is.
    std::function<Rect(const Rect&)> pointsToPixels;
  };

  // False (and nothing running) when no daemon answers. The engine is
  // served at once, but takes nothing in hand until `ready`.
  static bool start(ServicesFactory services, Hooks hooks = {});
  // Whether this process serves the engine on a daemon now: connected, and
  // the owner of the component's name there.
  static bool serving();
  // The suggestion engine can answer: what the daemon sent meanwhile is
  // handled now, in the order it came. Until then keys are taken (so that
  // none reaches the field ahead of an earlier one) and kept; a kept key
  // the controller does not want goes back to the application.
  static void ready();
  static bool isReady();
  // Steps kept while not ready (for tests of the start).
  static size_t waiting();
};

}  // namespace zarvik::app
