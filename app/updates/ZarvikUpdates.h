// The application's self-update: checks the feed at launch, hourly and when
// the settings window opens, stages a newer release in the background and
// offers it to the Home page's card and the restart menu items. Confined to
// the main thread; the fetch and the staging run on queues of their own, so
// no check ever waits on the thread that handles keys.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Scheduler.h"
#include "Staging.h"
#include "UpdateFeed.h"

namespace zarvik::platform {
class ToolRunner;
class UserDefaults;
}  // namespace zarvik::platform

namespace zarvik::app {

class ZarvikUpdates {
 public:
  enum class Phase { current, available, downloading, ready };

  struct Context {
    platform::Scheduler* main = nullptr;
    std::function<void(platform::Scheduler::Task)> checks;   // where feeds are fetched
    std::function<void(platform::Scheduler::Task)> staging;  // where releases are staged
    platform::UserDefaults* defaults = nullptr;
    platform::ToolRunner* tools = nullptr;
    std::function<std::string()> siteURL;
    std::string currentVersion;
    std::function<bool()> isInstalledCopy;
    std::function<void()> installUpdateAgent;
    std::filesystem::path updatesDirectory;  // $XDG_CACHE_HOME/<bundle id>/Updates
    std::filesystem::path launcher;          // bin/zarvik-keyboard of this copy
    std::function<double()> now;
    std::function<updates::FetchResult(const std::string&)> fetch = [](const std::string& url) {
      return updates::fetchText(url);
    };
    std::function<updates::StageResult(const updates::StageRequest&)> stage = updates::stage;
    std::vector<unsigned char> publicKey = updates::releasePublicKey();
    std::function<bool()> settingsWindowOpen;
    std::function<void()> refreshMenu;  // the settings window's restart item
    std::function<void(const std::string&)> openUrl;
    std::function<void(const std::string&)> log;
  };

  static void install(Context context);
  static ZarvikUpdates& shared();
  explicit ZarvikUpdates(Context context);

  void start();
  void checkNow();
  double lastCheck() const { return lastCheck_; }
  std::optional<std::string> readyVersion() const;
  bool shouldShowCard() const;
  void dismiss();
  void openDownloadPage();
  void restartToUpdate();

  const std::optional<updates::Release>& available() const { return available_; }
  const std::optional<std::string>& notes() const { return notes_; }
  Phase phase() const { return phase_; }
  const std::optional<std::filesystem::path>& stagedBundle() const { return staged_; }
  const std::optional<std::string>& dismissed() const { return dismissed_; }

  // Called after every published change; the token ends it.
  int observe(std::function<void()> listener);
  void unobserve(int token);

  // A reply to a check, on the main thread.
  void handleFeed(const updates::FetchResult& reply);

 private:
  void download(const updates::Release& release);
  void finishStaging(const updates::Release& release, const updates::StageResult& result);
  void notifyLauncher(const updates::Release& release, bool ready);
  void setPhase(Phase phase, std::optional<std::filesystem::path> staged = std::nullopt);
  void publish();

  Context c_;
  std::optional<updates::Release> available_;
  std::optional<std::string> notes_;
  Phase phase_ = Phase::current;
  std::optional<std::filesystem::path> staged_;
  std::optional<std::string> dismissed_;
  double lastCheck_ = -1e300;
  platform::Scheduler::Token timer_ = 0;
  std::map<int, std::function<void()>> listeners_;
  int nextToken_ = 1;
};

}  // namespace zarvik::app
