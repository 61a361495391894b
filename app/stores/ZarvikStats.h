// Running statistics of the user's typing: Bangla words per local day,
// picks from the list and words the engine fixed. Saved to stats.json after
// every change (off the calling thread).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Composer.h"

namespace zarvik::platform {
class Clock;
class UserDefaults;
namespace files {
class FileWriter;
}
}  // namespace zarvik::platform

namespace zarvik::app {

struct StoredStats {
  std::map<std::string, int64_t> daily;
  int64_t fixes = 0;
  int64_t picks = 0;
  bool operator==(const StoredStats&) const = default;
};

struct StatsDecoding {
  // None when the bytes are not one JSON object.
  std::optional<StoredStats> record;
  // Members that were missing or of the wrong type; each comes from the
  // older user defaults alone.
  std::vector<std::string> missing;
  // Days whose count was not an integer; they are left out.
  int skippedDays = 0;
};

StatsDecoding decodeStats(std::string_view bytes);
std::string encodeStats(const StoredStats& record);

// "%04d-%02d-%02d" of the moment's local date, always in the Gregorian
// calendar, whatever calendar the user's locale prefers.
std::string dayKey(double moment);
// Bangla words in a committed text: pieces between white space that hold a
// scalar of the Bengali block.
int64_t banglaWordCount(std::string_view text);

class ZarvikStats {
 public:
  struct Context {
    std::filesystem::path dataFolder;
    platform::UserDefaults* defaults = nullptr;
    platform::files::FileWriter* writer = nullptr;
    platform::Clock* clock = nullptr;
  };

  explicit ZarvikStats(Context context);
  static void install(Context context);
  static ZarvikStats& shared();

  using Observer = std::function<void(std::string_view property)>;
  void observe(Observer observer) { observers_.push_back(std::move(observer)); }

  const std::map<std::string, int64_t>& daily() const { return values_.daily; }
  int64_t fixes() const { return values_.fixes; }
  int64_t picks() const { return values_.picks; }
  // Setting directly notifies but saves nothing.
  void setDaily(std::map<std::string, int64_t> daily);
  void setFixes(int64_t fixes);
  void setPicks(int64_t picks);

  void recordCommit(std::string_view text);
  void recordOutcome(const Composer::CommitInfo& info);
  int64_t totalWords() const;
  int64_t todayWords() const;
  int64_t streak() const;
  void save();

  std::filesystem::path file() const { return context_.dataFolder / "stats.json"; }

 private:
  void notify(std::string_view property);
  double now() const;
  Context context_;
  StoredStats values_;
  bool writable_ = true;
  std::vector<Observer> observers_;
};

}  // namespace zarvik::app
