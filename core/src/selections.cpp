#include "selections.h"

#include "files.h"
#include "json.h"

namespace zarvik::suggest {

namespace fs = std::filesystem;

SelectionStore::SelectionStore(std::optional<fs::path> path, SelectionMap entries, bool file_unreadable)
    : path_(std::move(path)), entries_(std::move(entries)), keep_aside_(file_unreadable) {}

SelectionStore load_selections(std::optional<fs::path> path) {
  if (!path) return SelectionStore(std::nullopt, {}, false);
  auto file = files::read(*path);
  if (file.status == files::ReadStatus::Missing) return SelectionStore(std::move(path), {}, false);
  std::optional<SelectionMap> map;
  if (file.status == files::ReadStatus::Ok) {
    map = json::decode<SelectionMap>(file.bytes, [](json::Decoder& d, const json::Value& v) {
      SelectionMap m;
      d.object(v, [&](const std::string& core, const json::Value& word) { m[core] = d.string(word); });
      return m;
    });
  }
  // An empty file (a write cut short long ago) holds nothing to keep.
  const bool unreadable = !map && !(file.status == files::ReadStatus::Ok && file.bytes.empty());
  return SelectionStore(std::move(path), map.value_or(SelectionMap{}), unreadable);
}

std::optional<std::string> lookup_selection(const SelectionStore& s, std::string_view roman_core) {
  std::lock_guard lock(s.mutex_);
  auto it = s.entries_.find(std::string(roman_core));
  if (it == s.entries_.end()) return std::nullopt;
  return it->second;
}

void record_selection(SelectionStore& s, std::string_view roman_core, std::string_view word) {
  if (roman_core.empty() || word.empty()) return;
  {
    std::lock_guard lock(s.mutex_);
    s.entries_.insert_or_assign(std::string(roman_core), std::string(word));
    ++s.version_;
  }
  s.save();
}

void clear_selections(SelectionStore& s) {
  {
    std::lock_guard lock(s.mutex_);
    s.entries_.clear();
    ++s.version_;
  }
  s.save();
}

size_t selection_count(const SelectionStore& s) {
  std::lock_guard lock(s.mutex_);
  return s.entries_.size();
}

void SelectionStore::save() {
  if (!path_) return;
  std::lock_guard saving(save_mutex_);
  SelectionMap copy;
  uint64_t version;
  {
    std::lock_guard lock(mutex_);
    if (version_ == saved_version_) return;  // a save that ran meanwhile already wrote this state
    copy = entries_;
    version = version_;
  }
  if (keep_aside_) {
    if (!files::keep_aside(*path_)) return;
    keep_aside_ = false;
  }
  if (save_selections(path_, copy)) saved_version_ = version;
}

std::string serialize_selections(const SelectionMap& map) {
  std::string out = "{";
  for (const auto& [core, word] : map) {
    if (out.size() > 1) out.push_back(',');
    json::append_string(out, core);
    out.push_back(':');
    json::append_string(out, word);
  }
  out.push_back('}');
  return out;
}

bool save_selections(const std::optional<fs::path>& path, const SelectionMap& map) {
  if (!path) return true;
  return files::write_atomic(*path, serialize_selections(map));
}

}  // namespace zarvik::suggest
