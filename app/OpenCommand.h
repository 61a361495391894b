// What other programs (and the on-screen keyboard) ask of the running input
// method through the open notification: show a settings page, start the
// share sheet, open the on-screen keyboard, or type keys.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Navigation.h"
#include "NotificationBus.h"

namespace zarvik::app {

inline constexpr const char* openNotificationName = "com.tovarin.zarvik.open";
inline constexpr std::array<std::string_view, 4> remoteKeyNames = {"space", "enter", "tab", "backspace"};

// Whoever types remote keys: the active input controller.
class RemoteKeyTarget {
 public:
  virtual ~RemoteKeyTarget() = default;
  // Either a text to type (name empty) or a named key with empty text.
  virtual void typeRemoteKey(const std::string& text, const std::string& name) = 0;
};

struct OpenCommandTargets {
  Navigation* navigation = nullptr;
  std::function<void(std::optional<ZarvikSection>)> showSettings;
  std::function<void()> showOnscreenKeyboard;
  // The active controller, looked up afresh for every key; null when none.
  std::function<RemoteKeyTarget*()> activeController;
};

// The card number of a "share…" object: the last non-empty piece after
// splitting at ":", as a decimal integer with an optional sign; 0 otherwise.
int64_t shareCardNumber(const std::string& object);

void handleOpenCommand(const platform::Notification& notification, const OpenCommandTargets& targets);

}  // namespace zarvik::app
