// What the input method does once its event loop runs: the launch steps in
// their order, the reopen request, and listening for the open command.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Navigation.h"
#include "NotificationBus.h"
#include "Scheduler.h"
#include "UserDefaults.h"

namespace zarvik {
class TypingHistory;
}

namespace zarvik::app {

// The neighbours the launch calls, each absorbing its own failures.
struct LaunchServices {
  std::function<void()> settings;  // obtains the settings store
  std::function<void()> restoreInputSource;
  std::function<void()> refreshFonts;
  std::function<void()> startUpdates;
  std::function<void()> pingUsage;
  std::function<void()> startAppWatcher;
  std::function<void()> startClipboardHistory;
  std::function<void()> startKeyTap;
  std::function<bool()> engineIsSeeded;
  std::function<bool()> learnFromTyping;
  std::function<TypingHistory*()> historyStore;  // makes the history model on first use
  std::function<void(std::vector<std::string>)> seedInBackground;
  std::function<void(std::optional<ZarvikSection>)> showSettings;
  std::function<void()> activate;
  std::function<void(const platform::Notification&)> openCommand;
  // Each address the program is asked to open (the browser's return from
  // sign-in): given on the command line or passed on by a later start.
  std::function<void(const std::string&)> openURL;
  platform::UserDefaults* defaults = nullptr;
  platform::Scheduler* scheduler = nullptr;
  platform::NotificationBus* bus = nullptr;
};

// A later start of the program hands its addresses to the running one as
// this notification, the address as its object.
inline constexpr const char* openURLNotificationName = "com.tovarin.zarvik.openURL";

// The arguments that are addresses for the program to open.
std::vector<std::string> urlArguments(const std::vector<std::string>& args);

inline constexpr double usageInterval = 10'800;
inline constexpr int64_t seedTextLimit = 20'000;

// Runs on the main thread, once per server process. The usage timer and the
// observation of the open command last for the life of the process.
void launchSequence(const LaunchServices& services, const std::vector<std::string>& args);

}  // namespace zarvik::app
