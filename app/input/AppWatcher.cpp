/*
 * Decides when to ask for a repair of the frontmost application's text input connection.
 * Activations come from the delayed first check or a switch to this input method and reach
 * onAppActivated, which waits 0.3 s; scheduleRepair then rechecks its conditions, and repaired_
 * limits each process to one such repair. A missed-key check runs 0.25 s after a key and repairs
 * only if no key reached the engine since, at most once per three seconds per process.
 */
#include "AppWatcher.h"

namespace zarvik::app {

void AppWatcher::start() {
  if (!s_.scheduler) return;
  s_.scheduler->after(1.5, [this] {
    if (auto app = s_.frontmost ? s_.frontmost() : std::nullopt) onAppActivated(*app);
  });
}

void AppWatcher::onInputSourceChanged() {
  if (s_.ownInputSourceSelected && s_.ownInputSourceSelected()) {
    if (auto app = s_.frontmost ? s_.frontmost() : std::nullopt) onAppActivated(*app);
  } else if (s_.inputSourceLeft) {
    s_.inputSourceLeft();
  }
}

void AppWatcher::onAppActivated(const WatchedApplication& app) {
  if (app.identifier.empty() || app.identifier == s_.ownIdentifier) return;
  if (!app.launchUptime) return;
  // The reference is taken once, at the first activation. With it at 100 s, an app launched at
  // 97.5 passes and one launched at 99 is skipped.
  if (!referenceTime_) referenceTime_ = s_.uptime ? s_.uptime() : 0;
  if (!(*app.launchUptime < *referenceTime_ - 2.0)) return;
  if (repaired_.count(app.pid)) return;
  if (s_.scheduler) s_.scheduler->after(0.3, [this, app] { scheduleRepair(app); });
}

void AppWatcher::scheduleRepair(const WatchedApplication& app) {
  if (!s_.ownInputSourceSelected || !s_.ownInputSourceSelected()) return;
  if (s_.servedProcesses && s_.servedProcesses().count(app.pid)) return;
  auto front = s_.frontmost ? s_.frontmost() : std::nullopt;
  if (!front || front->pid != app.pid) return;
  if (!repaired_.insert(app.pid).second) return;
  if (s_.repair) s_.repair(app);
}

void AppWatcher::scheduleMissedKeyCheck(double uptime) {
  if (s_.scheduler) s_.scheduler->after(0.25, [this, uptime] { checkMissedKey(uptime); });
}

void AppWatcher::checkMissedKey(double uptime) {
  // A key that reached the engine at or after the given time means nothing was missed.
  if (!(uptime > (s_.lastKeyUptime ? s_.lastKeyUptime() : 0))) return;
  if (!s_.ownInputSourceSelected || !s_.ownInputSourceSelected()) return;
  auto front = s_.frontmost ? s_.frontmost() : std::nullopt;
  if (!front || front->pid == s_.ownPid) return;
  const double now = s_.uptime ? s_.uptime() : 0;
  auto it = missedKeyChecks_.find(front->pid);
  if (!((it == missedKeyChecks_.end() ? now : now - it->second) > 3.0)) return;
  missedKeyChecks_[front->pid] = now;
  if (s_.textInputFocused && s_.textInputFocused(front->pid) && s_.repair) s_.repair(*front);
}

}  // namespace zarvik::app
