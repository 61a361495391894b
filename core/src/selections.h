// The selection memory: for each typed roman word, the Bangla word the user
// committed for it last, mirrored to selections.json.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files.h"

namespace zarvik::suggest {

using SelectionMap = std::unordered_map<std::string, std::string>;

// The memory keeps at most this many picks (in memory it may run this far
// over between two trims). What stays: the half most recently picked, then
// the most often picked of the rest; picks read from the file count as
// older and less used than any pick made since.
inline constexpr size_t kMaxSelections = 20000;
inline constexpr size_t kSelectionSlack = 1000;

class SelectionStore {
 public:
  SelectionStore(std::optional<std::filesystem::path> path, SelectionMap entries);
  ~SelectionStore();
  SelectionStore(const SelectionStore&) = delete;
  SelectionStore& operator=(const SelectionStore&) = delete;

  const std::optional<std::filesystem::path>& path() const { return path_; }

 private:
  friend std::optional<std::string> lookup_selection(const SelectionStore&, std::string_view);
  friend void record_selection(SelectionStore&, std::string_view, std::string_view);
  friend void clear_selections(SelectionStore&);
  friend size_t selection_count(const SelectionStore&);
  friend bool flush_selections(SelectionStore&);

  struct Pick {
    std::string word;
    uint64_t last = 0;  // tick of the latest pick; 0 for one read from the file
    uint32_t uses = 0;  // picks since the file was read
  };
  // One change since the last save; an empty core is a clear.
  struct Change {
    std::string core, word;
    uint64_t tick = 0;
  };

  void request_save();
  // Runs on the writer: re-reads the file under its lock and applies the
  // changes to it, so picks that other processes saved stay.
  bool save();

  const std::optional<std::filesystem::path> path_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Pick> entries_;
  uint64_t tick_ = 0;
  std::vector<Change> changes_;

  // The writer's own view of recency and use, for trimming the file.
  std::unordered_map<std::string, std::pair<uint64_t, uint32_t>> ranks_;
  std::unique_ptr<files::Writer> writer_;  // last, so that it stops first
};

// A missing, unreadable or malformed file gives an empty memory; an
// unreadable one is kept aside before the first save replaces it.
SelectionStore load_selections(std::optional<std::filesystem::path> path);
std::optional<std::string> lookup_selection(const SelectionStore& store, std::string_view roman_core);
// An empty core or word is not remembered. The file is written in the
// background.
void record_selection(SelectionStore& store, std::string_view roman_core, std::string_view word);
void clear_selections(SelectionStore& store);
size_t selection_count(const SelectionStore& store);
// Waits until the file holds every change made so far (changes that an
// earlier save failed to write are tried again); false when that failed.
bool flush_selections(SelectionStore& store);

// Compact JSON object of the map.
std::string serialize_selections(const SelectionMap& map);
std::optional<SelectionMap> parse_selections(std::string_view text);
bool save_selections(const std::optional<std::filesystem::path>& path, const SelectionMap& map);

}  // namespace zarvik::suggest
