// Watches which application comes to the front and whether keys typed in it
// reach the input method, and asks for a repair of the application's text
// input connection where they may not. The rules are the platform's own
// business; the repairs are an interface. On Linux the watcher is fed by
// IBus focus changes (the application owning the focused window) and by the
// user switching input methods; an IBus client connects its input context
// itself at each focus, so the fault the repairs answer does not occur and
// no repair action is given. Nothing calls the missed-key check there:
// every key of the focused client reaches the engine, so no key is seen
// outside it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Scheduler.h"

namespace zarvik::app {

struct WatchedApplication {
  pid_t pid = 0;
  std::string identifier;              // empty when unknown
  std::optional<double> launchUptime;  // when it started, in uptime seconds
};

class AppWatcher {
 public:
  struct Services {
    platform::Scheduler* scheduler = nullptr;  // main queue
    std::function<double()> uptime;
    std::function<std::optional<WatchedApplication>()> frontmost;
    std::function<bool()> ownInputSourceSelected;
    std::function<const std::set<int32_t>&()> servedProcesses;
    std::function<double()> lastKeyUptime;
    // Runs off the main thread where the platform can block; answers
    // whether a text field of the process has the focus.
    std::function<bool(pid_t)> textInputFocused;
    std::function<void(const WatchedApplication&)> repair;
    std::function<void()> inputSourceLeft;
    std::string ownIdentifier;
    pid_t ownPid = 0;
  };

  explicit AppWatcher(Services services) : s_(std::move(services)) {}

  // Registers the first check, 1.5 s from now.
  void start();
  void onAppActivated(const WatchedApplication& app);
  void onInputSourceChanged();
  void scheduleMissedKeyCheck(double uptime);

  const std::set<pid_t>& repaired() const { return repaired_; }

 private:
  void scheduleRepair(const WatchedApplication& app);
  void checkMissedKey(double uptime);

  Services s_;
  std::optional<double> referenceTime_;
  std::set<pid_t> repaired_;
  std::map<pid_t, double> missedKeyChecks_;
};

}  // namespace zarvik::app
