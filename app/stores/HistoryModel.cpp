/*
 * Owns the process-wide typing history. On construction it opens the store, applies retention and
 * loads the newest entries and the total, then prunes again daily through the scheduler. The
 * recorder hands finished entries to storeFinished, which checks the settings and queues the write
 * on the serial write queue. Each write or prune posts a reload, which tells observers about
 * recent and total. Deferred callbacks hold self_ weakly and do nothing once the model is gone,
 * and installed-application lookups are cached per identifier for names, icons and keys.
 */
#include "HistoryModel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Clock.h"
#include "ProcessWide.h"
#include "Workspace.h"
#include "ZarvikSettings.h"

namespace zarvik::app {

namespace {

// The password managers the excluded list starts with are named without a
// lookup, as their makers name them, even where they are not installed; a
// program name and a window class differ only in letter case.
const std::map<std::string, std::string>& knownNames() {
  // Keys are lower case and are matched against foldedCase(appID), so Seahorse and seahorse both
  // give Passwords and Keys.
  static const std::map<std::string, std::string> names = {
      {"seahorse", "Passwords and Keys"}, {"keepassxc", "KeePassXC"}, {"1password", "1Password"},
      {"bitwarden", "Bitwarden"},         {"secrets", "Secrets"},     {"kwalletmanager5", "KWalletManager"}};
  return names;
}

// Folds byte by byte; the cast to unsigned char keeps bytes above 127 from reaching std::tolower
// as negative values.
std::string foldedCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

void HistoryModel::install(Context context) { ProcessWide<HistoryModel>::install(std::move(context)); }

HistoryModel& HistoryModel::shared() { return ProcessWide<HistoryModel>::shared("history"); }

bool HistoryModel::sharedExists() { return ProcessWide<HistoryModel>::exists(); }

// self_ is set in the initializer list so the callbacks made below can already hold it weakly;
// prune queues its delete and a later reload, while the direct reload fills recent and total at
// once.
HistoryModel::HistoryModel(Context context)
    : context_(std::move(context)), self_(std::make_shared<HistoryModel*>(this)) {
  if (context_.openStore) store_ = context_.openStore();
  prune();
  reload();
  if (context_.scheduler) {
    std::weak_ptr<HistoryModel*> weak = self_;
    dailyPrune_ = context_.scheduler->every(pruneInterval, [weak] {
      if (auto self = weak.lock()) (*self)->prune();
    });
  }
}

// Timers are cancelled and self_ released first, so later callbacks find no model; draining last
// lets queued writes, which hold a raw pointer to the store, finish while store_ still exists.
HistoryModel::~HistoryModel() {
  if (context_.scheduler) {
    if (idleFlush_) context_.scheduler->cancel(*idleFlush_);
    if (dailyPrune_) context_.scheduler->cancel(*dailyPrune_);
  }
  self_.reset();
  flushWrites();
}

void HistoryModel::notify(std::string_view property) {
  for (const auto& observer : observers_) observer(property);
}

void HistoryModel::onWriteQueue(std::function<void()> work) {
  if (context_.writes) context_.writes->async(std::move(work));
  else work();
}

void HistoryModel::flushWrites() {
  if (context_.writes) context_.writes->drain();
}

// Made on first use; its callback holds self_ weakly, so an entry that finishes after the model is
// gone is dropped.
HistoryRecorder& HistoryModel::recorder() {
  if (!recorder_) {
    std::weak_ptr<HistoryModel*> weak = self_;
    recorder_ = std::make_unique<HistoryRecorder>([weak](const HistoryEntry& entry) {
      if (auto self = weak.lock()) (*self)->storeFinished(entry);
    });
    recorder_->setIdleLimit(idleLimit);
  }
  return *recorder_;
}

bool HistoryModel::shouldRecord(const std::string& appID) const {
  if (!context_.settings) return false;
  const auto& settings = context_.settings();
  if (!settings.saveHistory()) return false;
  const auto& excluded = settings.excludedApps();
  // Exact, case-sensitive match, which is why the default list carries both seahorse and Seahorse.
  return std::find(excluded.begin(), excluded.end(), appID) == excluded.end();
}

void HistoryModel::storeFinished(const HistoryEntry& entry) {
  if (!shouldRecord(entry.appID)) return;
  if (!store_) return;
  std::weak_ptr<HistoryModel*> weak = self_;
  TypingHistory* store = store_.get();
  auto* scheduler = context_.scheduler;
  onWriteQueue([store, entry, weak, scheduler, unsaved = unsaved_] {
    // What failed before goes first, so that entries keep their order.
    unsaved->entries.push_back(entry);
    size_t written = 0;
    while (written < unsaved->entries.size() && store->add(unsaved->entries[written]) != 0) ++written;
    unsaved->entries.erase(unsaved->entries.begin(), unsaved->entries.begin() + static_cast<ptrdiff_t>(written));
    // Keeps only the newest maxUnsaved: at 1003 waiting, the first 3 are dropped.
    if (unsaved->entries.size() > maxUnsaved)
      unsaved->entries.erase(unsaved->entries.begin(), unsaved->entries.end() - static_cast<ptrdiff_t>(maxUnsaved));
    const bool failing = !unsaved->entries.empty();
    // exchange returns the previous state, so a message is printed only when failing turns on or
    // off.
    if (unsaved->failing.exchange(failing) != failing) {
      // Once per streak, naming the file and never what was typed.
      if (failing)
        std::fprintf(stderr,
                     "Zarvik: could not save the typing history to history.sqlite; "
                     "kept in memory until it can be written\n");
      else std::fprintf(stderr, "Zarvik: the typing history is saved to history.sqlite again\n");
    }
    auto reload = [weak] {
      if (auto self = weak.lock()) (*self)->reload();
    };
    if (scheduler) scheduler->post(reload);
    else reload();
  });
}

void HistoryModel::scheduleIdleFlush() {
  if (!context_.scheduler) return;
  // Each call restarts the delay, so the flush comes idleFlushDelay seconds after the last call.
  if (idleFlush_) context_.scheduler->cancel(*idleFlush_);
  std::weak_ptr<HistoryModel*> weak = self_;
  idleFlush_ = context_.scheduler->after(idleFlushDelay, [weak] {
    auto self = weak.lock();
    if (!self) return;
    (*self)->idleFlush_.reset();
    (*self)->recorder().flush();
  });
}

void HistoryModel::prune() {
  const int64_t seconds = context_.settings ? context_.settings().retentionSeconds() : 0;
  // A retention of zero or less keeps everything and returns without reloading; with no store,
  // reload just empties the lists.
  if (seconds <= 0) return;
  if (store_) {
    // Without a clock now is 0, so the cutoff is minus the retention in seconds.
    const double now = context_.clock ? context_.clock->now() : 0;
    const double cutoff = now - static_cast<double>(seconds);
    TypingHistory* store = store_.get();
    std::weak_ptr<HistoryModel*> weak = self_;
    auto* scheduler = context_.scheduler;
    onWriteQueue([store, cutoff, weak, scheduler] {
      store->prune(momentAt(cutoff));
      auto reload = [weak] {
        if (auto self = weak.lock()) (*self)->reload();
      };
      if (scheduler) scheduler->post(reload);
      else reload();
    });
    return;
  }
  reload();
}

void HistoryModel::reload() {
  if (store_) {
    recent_ = store_->entries("", recentCount, 0);
    notify("recent");
    total_ = store_->count();
    notify("total");
  } else {
    recent_.clear();
    notify("recent");
    total_ = 0;
    notify("total");
  }
}

// Misses are cached too, as an empty optional, so an unknown identifier is looked up once; the
// returned reference stays valid because std::map nodes do not move.
const std::optional<platform::InstalledApplication>& HistoryModel::installed(const std::string& appID) {
  if (auto it = installed_.find(appID); it != installed_.end()) return it->second;
  std::optional<platform::InstalledApplication> app;
  if (context_.workspace) app = context_.workspace->installedApplication(appID);
  return installed_.emplace(appID, std::move(app)).first->second;
}

std::string HistoryModel::appDisplayName(const std::string& appID) {
  // Known password managers win over the installed name, which wins over the raw identifier.
  if (auto it = knownNames().find(foldedCase(appID)); it != knownNames().end()) return it->second;
  if (const auto& app = installed(appID); app && !app->name.empty()) return app->name;
  return appID;
}

std::optional<std::string> HistoryModel::appIcon(const std::string& appID) {
  if (const auto& app = installed(appID); app && !app->icon.empty()) return app->icon;
  return std::nullopt;
}

std::string HistoryModel::appKey(const std::string& appID) {
  if (const auto& app = installed(appID); app && !app->id.empty()) return "desktop:" + app->id;
  // With no installed application, Seahorse gives name:seahorse, the same key as seahorse.
  return "name:" + foldedCase(appID);
}

HistoryModel::StoreTrouble HistoryModel::storeTrouble() const {
  // No store counts as unavailable only when an opener was given; unsaved entries outrank damage
  // recovery.
  if (!store_) return context_.openStore ? StoreTrouble::unavailable : StoreTrouble::none;
  if (unsaved_->failing) return StoreTrouble::notSaving;
  return store_->recoveredFromDamage() ? StoreTrouble::damaged : StoreTrouble::none;
}

}  // namespace zarvik::app
