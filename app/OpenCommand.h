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
#include "Scheduler.h"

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

// A text handed over for a page is cut to this many bytes (at a character
// boundary): more is no typing of anyone's, and would hold the window (and
// the keys it shares a thread with) while it is laid out.
inline constexpr size_t maxIncomingTextBytes = 32 * 1024;

void handleOpenCommand(const platform::Notification& notification, const OpenCommandTargets& targets);

// Open commands as they arrive: keys for the on-screen keyboard at once,
// every other command coalesced to the newest one, handled once the
// commands waiting on the main queue are read. A burst of them opens one
// page, once.
class OpenCommandQueue {
 public:
  OpenCommandQueue(platform::Scheduler& mainQueue, OpenCommandTargets targets);
  void receive(const platform::Notification& notification);

 private:
  platform::Scheduler& mainQueue_;
  OpenCommandTargets targets_;
  std::optional<platform::Notification> pending_;
};

}  // namespace zarvik::app
