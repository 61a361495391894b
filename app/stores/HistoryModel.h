// The application's owner of the typing history: the store, the recorder
// that cuts typing into entries, which applications may be recorded, the
// idle flush, retention, and the newest entries for the history pages.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HistoryRecorder.h"
#include "Scheduler.h"
#include "TypingHistory.h"
#include "Workspace.h"

namespace zarvik::platform {
class Clock;
}  // namespace zarvik::platform

namespace zarvik::app {

class ZarvikSettings;

class HistoryModel {
 public:
  struct Context {
    // Opens the store; null when it cannot be opened.
    std::function<std::unique_ptr<TypingHistory>()> openStore;
    std::function<const ZarvikSettings&()> settings;
    platform::Scheduler* scheduler = nullptr;
    platform::Clock* clock = nullptr;
    platform::Workspace* workspace = nullptr;
    // Where entries are written and old ones deleted, away from the keys.
    platform::SerialQueue* writes = nullptr;
  };

  static constexpr double idleLimit = 60;
  static constexpr double idleFlushDelay = 60;
  static constexpr int64_t recentCount = 150;
  // Retention is applied again once a day for a process that runs for weeks.
  static constexpr double pruneInterval = 86'400;

  explicit HistoryModel(Context context);
  ~HistoryModel();
  HistoryModel(const HistoryModel&) = delete;
  HistoryModel& operator=(const HistoryModel&) = delete;

  static void install(Context context);
  static HistoryModel& shared();
  // Whether shared() has been made (it is made on first use only).
  static bool sharedExists();

  using Observer = std::function<void(std::string_view property)>;
  void observe(Observer observer) { observers_.push_back(std::move(observer)); }

  TypingHistory* store() const { return store_.get(); }
  platform::Workspace* workspace() const { return context_.workspace; }
  const std::vector<HistoryEntry>& recent() const { return recent_; }
  int64_t total() const { return total_; }

  HistoryRecorder& recorder();
  bool shouldRecord(const std::string& appID) const;
  void scheduleIdleFlush();
  void prune();
  void reload();
  std::string appDisplayName(const std::string& appID);
  // An icon name or file, as the application's desktop entry gives it;
  // looked up once per application (a list asks for every row).
  std::optional<std::string> appIcon(const std::string& appID);
  // What tells one application from another: an installed application's
  // desktop id, else the identifier without letter case (a program name and
  // a window class differ only in case, as seahorse and Seahorse do).
  std::string appKey(const std::string& appID);
  // Why the history is not what was stored before: the file could not be
  // opened at all, it was damaged and a new one was started, or the last
  // entries could not be written (a full disk) and wait in memory.
  enum class StoreTrouble { none, unavailable, damaged, notSaving };
  StoreTrouble storeTrouble() const;
  void storeFinished(const HistoryEntry& entry);
  // Waits for entries and deletions still being written.
  void flushWrites();

 private:
  void notify(std::string_view property);
  void onWriteQueue(std::function<void()> work);

  // Entries that could not be written, kept (up to a bound) and written
  // before the next one; only the write queue touches them.
  struct Unsaved {
    std::vector<HistoryEntry> entries;
    std::atomic<bool> failing{false};
  };
  static constexpr size_t maxUnsaved = 1000;

  Context context_;
  std::unique_ptr<TypingHistory> store_;
  std::shared_ptr<Unsaved> unsaved_ = std::make_shared<Unsaved>();
  std::vector<HistoryEntry> recent_;
  int64_t total_ = 0;
  std::unique_ptr<HistoryRecorder> recorder_;
  std::optional<platform::Scheduler::Token> idleFlush_;
  std::optional<platform::Scheduler::Token> dailyPrune_;
  // The installed application each identifier names, looked up once.
  const std::optional<platform::InstalledApplication>& installed(const std::string& appID);
  std::map<std::string, std::optional<platform::InstalledApplication>> installed_;
  std::vector<Observer> observers_;
  // Work queued elsewhere holds this weakly and does nothing once it is gone.
  std::shared_ptr<HistoryModel*> self_;
};

}  // namespace zarvik::app
