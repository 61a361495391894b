// The stores the history and insights pages work on, over a temporary data
// folder: settings, statistics and a history model on a real SQLite file,
// with a manual clock and queue, and desktop entries of its own.
#pragma once

#include <filesystem>
#include <optional>
#include <memory>
#include <string>

#include "Files.h"
#include "HistoryModel.h"
#include "TempFolder.h"
#include "UserDefaults.h"
#include "Workspace.h"
#include "ZarvikSettings.h"
#include "ZarvikStats.h"
#include "fakes/ManualScheduler.h"

namespace zarvik::testing {

class HistoryStores {
 public:
  explicit HistoryStores(double now) : clock(now), scheduler(clock), writes("test.history") {
    settings = std::make_unique<app::ZarvikSettings>(app::ZarvikSettings::Context{tmp.path(),
                                                                                  &defaults,
                                                                                  &writer,
                                                                                  {},
                                                                                  [this] {
                                                                                    if (model) model->prune();
                                                                                  },
                                                                                  {}});
    stats = std::make_unique<app::ZarvikStats>(app::ZarvikStats::Context{tmp.path(), &defaults, &writer, &clock});
  }
  ~HistoryStores() {
    writes.drain();
    model.reset();
  }

  // Opens the history (none when its file cannot be opened) with the
  // applications the workspace finds.
  void openHistory(platform::Workspace* workspace) {
    model = std::make_unique<app::HistoryModel>(app::HistoryModel::Context{
        [this]() -> std::unique_ptr<TypingHistory> {
          try {
            return std::make_unique<TypingHistory>(historyFile());
          } catch (const std::exception&) { return nullptr; }
        },
        [this]() -> const app::ZarvikSettings& { return *settings; }, &scheduler, &clock, workspace, &writes});
    settleHistory();
  }
  std::filesystem::path historyFile() const { return historyAt ? *historyAt : tmp / "history.sqlite"; }
  std::optional<std::filesystem::path> historyAt;  // another place for the history file
  // Lets the background writes finish and their reloads run.
  void settleHistory() {
    writes.drain();
    scheduler.runPending();
  }
  void addEntry(double ended, const std::string& text, const std::string& app, const std::string& name) {
    model->store()->add(HistoryEntry{0, momentAt(ended - 60), momentAt(ended), app, name, text});
  }

  TempFolder tmp;
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  platform::ManualClock clock;
  platform::ManualScheduler scheduler;
  platform::SerialQueue writes;
  std::unique_ptr<app::ZarvikSettings> settings;
  std::unique_ptr<app::ZarvikStats> stats;
  std::unique_ptr<app::HistoryModel> model;
};

}  // namespace zarvik::testing
