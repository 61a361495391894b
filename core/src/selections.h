// The selection memory: for each typed roman word, the Bangla word the user
// committed for it last, mirrored to selections.json.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zarvik::suggest {

using SelectionMap = std::unordered_map<std::string, std::string>;

class SelectionStore {
 public:
  SelectionStore(std::optional<std::filesystem::path> path, SelectionMap entries, bool file_unreadable);
  SelectionStore(const SelectionStore&) = delete;
  SelectionStore& operator=(const SelectionStore&) = delete;

  const std::optional<std::filesystem::path>& path() const { return path_; }

 private:
  friend std::optional<std::string> lookup_selection(const SelectionStore&, std::string_view);
  friend void record_selection(SelectionStore&, std::string_view, std::string_view);
  friend void clear_selections(SelectionStore&);
  friend size_t selection_count(const SelectionStore&);

  void save();

  const std::optional<std::filesystem::path> path_;
  mutable std::mutex mutex_;
  SelectionMap entries_;
  uint64_t version_ = 0;  // bumped by every change, under `mutex_`

  // Saves run one at a time and always write the newest state, so a late
  // save can never bring back picks that a clear removed.
  std::mutex save_mutex_;
  uint64_t saved_version_ = 0;
  // The file existed at load but did not read: it goes aside before the
  // first write replaces it.
  bool keep_aside_ = false;
};

// A missing, unreadable or malformed file gives an empty memory.
SelectionStore load_selections(std::optional<std::filesystem::path> path);
std::optional<std::string> lookup_selection(const SelectionStore& store, std::string_view roman_core);
// An empty core or word is not remembered.
void record_selection(SelectionStore& store, std::string_view roman_core, std::string_view word);
void clear_selections(SelectionStore& store);
size_t selection_count(const SelectionStore& store);

// Compact JSON object of the map.
std::string serialize_selections(const SelectionMap& map);
bool save_selections(const std::optional<std::filesystem::path>& path, const SelectionMap& map);

}  // namespace zarvik::suggest
