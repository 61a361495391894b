/*
 * Runs the server's start-up steps in a fixed order, skipping every service left unset. Learned
 * words are seeded from the typing history once, the settings window opens on request or on the
 * first launch, and observers are registered for open commands and addresses.
 */
#include "LaunchSequence.h"

#include "OpenCommand.h"
#include "RunMode.h"
#include "TypingHistory.h"

namespace zarvik::app {

namespace {

// Lets LaunchServices leave any step unset.
void call(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

// Keeps argument order, so {"--show-window", "zarvik:x"} gives {"zarvik:x"}.
std::vector<std::string> urlArguments(const std::vector<std::string>& args) {
  std::vector<std::string> urls;
  for (const auto& a : args)
    if (a.starts_with("zarvik:")) urls.push_back(a);
  return urls;
}

void launchSequence(const LaunchServices& s, const std::vector<std::string>& args) {
  call(s.settings);
  call(s.restoreInputSource);
  call(s.refreshFonts);
  call(s.startUpdates);
  call(s.pingUsage);
  // Pinged once now, then every usageInterval, 10,800 s, for as long as the scheduler keeps the
  // timer.
  if (s.scheduler && s.pingUsage) s.scheduler->every(usageInterval, s.pingUsage);
  call(s.startAppWatcher);
  call(s.startClipboardHistory);
  call(s.startKeyTap);

  // Learned words come from the history once: only for an engine that has
  // not been seeded, with learning on, and when the history opened.
  if (s.engineIsSeeded && !s.engineIsSeeded() && s.learnFromTyping && s.learnFromTyping() && s.historyStore) {
    if (TypingHistory* store = s.historyStore()) {
      std::vector<std::string> texts;
      for (auto& entry : store->entries("", seedTextLimit, 0)) texts.push_back(std::move(entry.text));
      if (s.seedInBackground) s.seedInBackground(std::move(texts));
    }
  }

  if (hasArgument(args, "--show-window")) {
    if (s.showSettings) s.showSettings(ZarvikSection::home);
    call(s.activate);
  }
  // The flag is set before the window opens, so the welcome appears on the first launch only.
  if (s.defaults && !s.defaults->boolForKey("didShowWelcome")) {
    s.defaults->setBool("didShowWelcome", true);
    if (s.showSettings) s.showSettings(ZarvikSection::home);
  }
  if (s.bus && s.openCommand) s.bus->observe(openNotificationName, s.openCommand);
  if (s.openURL) {
    for (const auto& url : urlArguments(args)) s.openURL(url);
    if (s.bus)
      s.bus->observe(openURLNotificationName, [open = s.openURL](const platform::Notification& n) {
        if (n.object) open(*n.object);
      });
  }
}

}  // namespace zarvik::app
