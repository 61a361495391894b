/*
 * Runs the self-update state machine on the main thread. checkNow fetches the feed on the checks
 * queue and posts the reply back to handleFeed. handleFeed either settles on current, republishes,
 * or calls download to stage the release on the staging queue; finishStaging then moves the phase
 * to ready or back to available. Every phase change goes through setPhase, which publishes to the
 * listeners registered with observe. The single shared instance lives in a function-local slot,
 * which install replaces and shared fills lazily.
 */
#include "ZarvikUpdates.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "ToolRunner.h"
#include "UserDefaults.h"

namespace zarvik::app {

namespace fs = std::filesystem;

namespace {
std::unique_ptr<ZarvikUpdates>& instance() {
  static std::unique_ptr<ZarvikUpdates> updates;
  return updates;
}
constexpr const char* dismissedKey = "dismissedUpdate";
}  // namespace

void ZarvikUpdates::install(Context context) { instance() = std::make_unique<ZarvikUpdates>(std::move(context)); }

ZarvikUpdates& ZarvikUpdates::shared() {
  // Created with an empty Context when install has not run first; with no main scheduler, start
  // and checkNow then do nothing.
  if (!instance()) instance() = std::make_unique<ZarvikUpdates>(Context{});
  return *instance();
}

// The dismissed version is kept in the defaults, so a closed card stays closed across launches
// until a different version is offered.
ZarvikUpdates::ZarvikUpdates(Context context) : c_(std::move(context)) {
  if (c_.defaults)
    if (auto value = c_.defaults->object(dismissedKey); value && value->is_string())
      dismissed_ = value->get<std::string>();
}

void ZarvikUpdates::start() {
  if (!c_.main) return;
  if (c_.isInstalledCopy && c_.isInstalledCopy() && c_.installUpdateAgent) c_.installUpdateAgent();
  // Emptied before the first check can stage anything: staging waits on the
  // same queue.
  if (c_.staging && !c_.updatesDirectory.empty())
    c_.staging([folder = c_.updatesDirectory] {
      std::error_code ec;
      fs::remove_all(folder, ec);
    });
  checkNow();
  // Goes through shared() rather than this, so the hourly task reaches whichever instance install
  // has set.
  timer_ = c_.main->every(3600, [] { ZarvikUpdates::shared().checkNow(); });
}

void ZarvikUpdates::checkNow() {
  // Recorded even when no request is made below.
  lastCheck_ = c_.now ? c_.now() : 0;
  if (!c_.checks || !c_.main || !c_.siteURL) return;
  const std::string url = updates::feedAddress(c_.siteURL());
  if (!updates::addressAllowed(url)) return;
  // fetch and main are copied into the task, so only the posted reply touches this object's state,
  // and it does so on the main thread.
  c_.checks([this, url, fetch = c_.fetch, main = c_.main] {
    auto reply = fetch(url);
    main->post([this, reply = std::move(reply)] { handleFeed(reply); });
  });
}

void ZarvikUpdates::handleFeed(const updates::FetchResult& reply) {
  // A failed or non-200 reply, or an unreadable feed, leaves all state as it was.
  if (!reply.transferred || reply.status != 200) return;
  auto feed = updates::decodeFeed(reply.body);
  if (!feed) return;
  notes_ = feed->notes;
  const updates::Release& release = feed->release;
  // A feed that no longer names a newer version withdraws the offer, which also makes a pending
  // finishStaging ignore its result.
  if (!updates::isNewerVersion(release.version, c_.currentVersion)) {
    available_.reset();
    setPhase(Phase::current);
    return;
  }
  // The same version already downloading or ready only republishes. Any other case, including a
  // version whose staging failed, is staged again.
  if (available_ && available_->version == release.version && (phase_ == Phase::downloading || readyVersion())) {
    publish();
    return;
  }
  available_ = release;
  download(release);
}

void ZarvikUpdates::download(const updates::Release& release) {
  // A version that cannot name one plain folder is offered by hand only.
  if (!release.file || !release.sha256 || !updates::addressAllowed(*release.file) ||
      !updates::usableFolderName(release.version) || c_.updatesDirectory.empty() || !c_.staging) {
    setPhase(Phase::available);
    notifyLauncher(release, false);
    return;
  }
  setPhase(Phase::downloading);
  // Lowered because staging expects a lower-case digest.
  std::string digest = *release.sha256;
  std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
  // Each version stages into its own folder under the updates directory, named by the version that
  // usableFolderName has already vetted.
  updates::StageRequest request{*release.file, digest, release.version, c_.updatesDirectory / release.version,
                                c_.publicKey};
  // Request and release are copied into the task, so later feed changes cannot alter a staging run
  // in progress.
  c_.staging([this, request, release, stage = c_.stage, main = c_.main] {
    auto result = stage(request);
    main->post([this, release, result = std::move(result)] { finishStaging(release, result); });
  });
}

void ZarvikUpdates::finishStaging(const updates::Release& release, const updates::StageResult& result) {
  // A later check replaced or withdrew this release, or another run took
  // its folder: this run's result means nothing now.
  if (!available_ || available_->version != release.version) return;
  // Compares this run's generation with the folder's mark, so a result from a folder that a later
  // run has taken over is not offered.
  const bool ours = updates::stillOurs(c_.updatesDirectory / release.version, result.generation);
  if (result.bundle && ours) {
    setPhase(Phase::ready, *result.bundle);
    if (c_.refreshMenu) c_.refreshMenu();
    notifyLauncher(release, true);
    return;
  }
  if (c_.log && !result.error.empty()) c_.log("Zarvik update " + release.version + " not staged: " + result.error);
  setPhase(Phase::available);
  notifyLauncher(release, false);
}

void ZarvikUpdates::notifyLauncher(const updates::Release& release, bool ready) {
  std::error_code ec;
  // Notifying is best-effort: without a tool runner or an existing launcher file, nothing is sent.
  if (!c_.tools || c_.launcher.empty() || !fs::exists(c_.launcher, ec)) return;
  const std::string title = "Zarvik " + release.version + (ready ? " is ready" : " is here");
  const std::string body =
      (notes_ ? *notes_ + " " : std::string()) +
      (ready ? "Restart Zarvik to update: it takes a second." : "Open Zarvik to download the new version.");
  std::vector<std::string> argv = {c_.launcher.string(), "--notify", title, body, "--update-version", release.version};
  if (ready) argv.push_back("--update-ready");
  c_.tools->start(argv);
}

std::optional<std::string> ZarvikUpdates::readyVersion() const {
  if (phase_ == Phase::ready && available_) return available_->version;
  return std::nullopt;
}

// True while a release is offered and it is not the version last dismissed.
bool ZarvikUpdates::shouldShowCard() const { return available_ && (!dismissed_ || *dismissed_ != available_->version); }

void ZarvikUpdates::dismiss() {
  // Dismissing with no release on offer clears the stored choice.
  dismissed_ = available_ ? std::optional<std::string>(available_->version) : std::nullopt;
  if (c_.defaults) {
    if (dismissed_) c_.defaults->set(dismissedKey, *dismissed_);
    else c_.defaults->remove(dismissedKey);
  }
  publish();
}

void ZarvikUpdates::openDownloadPage() {
  if (!available_ || !c_.openUrl) return;
  const std::string& page = available_->download;
  // Only a web address goes to the browser: the feed is outside input.
  if (page.starts_with("https://") || page.starts_with("http://")) c_.openUrl(page);
}

void ZarvikUpdates::restartToUpdate() {
  // Starts the staged copy's own binary to install itself. If it cannot be started, the phase
  // falls back to available and the download page opens instead.
  if (phase_ == Phase::ready && staged_) {
    std::vector<std::string> argv = {(*staged_ / "bin/zarvik").string(), "--install", "--update"};
    if (c_.settingsWindowOpen && c_.settingsWindowOpen()) argv.push_back("--show-window");
    if (c_.tools && c_.tools->start(argv)) return;
    setPhase(Phase::available);
  }
  openDownloadPage();
}

void ZarvikUpdates::setPhase(Phase phase, std::optional<fs::path> staged) {
  phase_ = phase;
  // Every phase other than ready is set without a path, so staged_ is cleared whenever the phase
  // leaves ready.
  staged_ = std::move(staged);
  publish();
}

int ZarvikUpdates::observe(std::function<void()> listener) {
  listeners_[nextToken_] = std::move(listener);
  // Tokens start at 1 and increase by one per call.
  return nextToken_++;
}

void ZarvikUpdates::unobserve(int token) { listeners_.erase(token); }

void ZarvikUpdates::publish() {
  // Iterates a copy so a listener may observe or unobserve during the call; a listener removed
  // meanwhile is skipped by the count check.
  auto copy = listeners_;
  for (auto& [token, listener] : copy)
    if (listeners_.count(token)) listener();
}

}  // namespace zarvik::app
