#include "selections.h"

#include <algorithm>
#include <unordered_set>

#include "json.h"

namespace zarvik::suggest {

namespace fs = std::filesystem;

namespace {

struct Ranked {
  const std::string* key;
  uint64_t last;
  uint32_t uses;
};

// The keys past `limit` by the keeping rule: the most recent half first,
// then by uses, then by recency, then by key so that the choice is stable.
std::vector<std::string> to_drop(std::vector<Ranked> items, size_t limit) {
  std::vector<std::string> out;
  if (items.size() <= limit) return out;
  const size_t recent = limit / 2;
  auto newer = [](const Ranked& a, const Ranked& b) { return a.last != b.last ? a.last > b.last : *a.key < *b.key; };
  std::nth_element(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(recent), items.end(), newer);
  std::nth_element(items.begin() + static_cast<std::ptrdiff_t>(recent),
                   items.begin() + static_cast<std::ptrdiff_t>(limit), items.end(),
                   [&](const Ranked& a, const Ranked& b) { return a.uses != b.uses ? a.uses > b.uses : newer(a, b); });
  out.reserve(items.size() - limit);
  for (size_t i = limit; i < items.size(); ++i) out.push_back(*items[i].key);
  return out;
}

}  // namespace

SelectionStore::SelectionStore(std::optional<fs::path> path, SelectionMap entries) : path_(std::move(path)) {
  entries_.reserve(entries.size());
  for (auto& [core, word] : entries) entries_.emplace(core, Pick{std::move(word), 0, 0});
}

SelectionStore::~SelectionStore() {
  // The writer's thread uses the members above; it finishes before they go.
  writer_.reset();
}

std::optional<SelectionMap> parse_selections(std::string_view text) {
  return json::decode<SelectionMap>(text, [](json::Decoder& d, const json::Value& v) {
    SelectionMap m;
    d.object(v, [&](const std::string& core, const json::Value& word) { m[core] = d.string(word); });
    return m;
  });
}

SelectionStore load_selections(std::optional<fs::path> path) {
  if (!path) return SelectionStore(std::nullopt, {});
  files::remove_stale_temps(*path);
  auto file = files::read(*path);
  std::optional<SelectionMap> map;
  if (file.status == files::ReadStatus::Ok) map = parse_selections(file.bytes);
  if (map) files::tighten(*path);
  // A file that does not read stays where it is until the first save, which
  // reads it again and keeps it aside before replacing it.
  return SelectionStore(std::move(path), map.value_or(SelectionMap{}));
}

std::optional<std::string> lookup_selection(const SelectionStore& s, std::string_view roman_core) {
  std::lock_guard lock(s.mutex_);
  auto it = s.entries_.find(std::string(roman_core));
  if (it == s.entries_.end()) return std::nullopt;
  return it->second.word;
}

void record_selection(SelectionStore& s, std::string_view roman_core, std::string_view word) {
  if (roman_core.empty() || word.empty()) return;
  {
    std::lock_guard lock(s.mutex_);
    const uint64_t tick = ++s.tick_;
    auto [it, added] = s.entries_.try_emplace(std::string(roman_core));
    it->second.word.assign(word);
    it->second.last = tick;
    ++it->second.uses;
    if (s.path_) s.changes_.push_back({it->first, it->second.word, tick});
    if (added && s.entries_.size() > kMaxSelections + kSelectionSlack) {
      std::vector<Ranked> items;
      items.reserve(s.entries_.size());
      for (const auto& [core, pick] : s.entries_) items.push_back({&core, pick.last, pick.uses});
      for (const auto& core : to_drop(std::move(items), kMaxSelections)) s.entries_.erase(core);
    }
  }
  s.request_save();
}

void clear_selections(SelectionStore& s) {
  {
    std::lock_guard lock(s.mutex_);
    s.entries_.clear();
    s.changes_.clear();
    if (s.path_) s.changes_.push_back({});
  }
  s.request_save();
}

size_t selection_count(const SelectionStore& s) {
  std::lock_guard lock(s.mutex_);
  return s.entries_.size();
}

bool flush_selections(SelectionStore& s) {
  bool pending;
  {
    std::lock_guard lock(s.mutex_);
    pending = !s.changes_.empty();
  }
  // Changes that a failed save kept get one more try.
  if (pending) s.request_save();
  files::Writer* writer;
  {
    std::lock_guard lock(s.mutex_);
    writer = s.writer_.get();
  }
  return writer == nullptr || writer->flush();
}

void SelectionStore::request_save() {
  if (!path_) return;
  files::Writer* writer;
  {
    std::lock_guard lock(mutex_);
    if (!writer_) writer_ = std::make_unique<files::Writer>(path_->filename().string(), [this] { return save(); });
    writer = writer_.get();
  }
  writer->request();
}

bool SelectionStore::save() {
  std::vector<Change> changes;
  {
    std::lock_guard lock(mutex_);
    changes.swap(changes_);
  }
  if (changes.empty()) return true;
  auto put_back = [&] {
    // Kept for the next try, one change per core, so that a disk that stays
    // broken does not make the list grow with every pick.
    std::vector<Change> kept;
    std::unordered_set<std::string> seen;
    for (size_t i = changes.size(); i-- > 0;) {
      if (changes[i].core.empty()) {
        kept.push_back(std::move(changes[i]));
        break;
      }
      if (seen.insert(changes[i].core).second) kept.push_back(std::move(changes[i]));
    }
    std::reverse(kept.begin(), kept.end());
    std::lock_guard lock(mutex_);
    // A clear since then makes the failed changes moot.
    for (const auto& c : changes_) {
      if (c.core.empty()) return;
    }
    changes_.insert(changes_.begin(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
  };

  files::FileLock lock(*path_);
  SelectionMap map;
  auto file = files::read(*path_);
  if (file.status == files::ReadStatus::Missing) {
    // Gone from under us (or never written): memory's picks are all there
    // is. Picks made since the changes were taken come along; they are
    // written again with the next save, which changes nothing.
    std::lock_guard state(mutex_);
    map.reserve(entries_.size());
    for (const auto& [core, pick] : entries_) map.emplace(core, pick.word);
  } else {
    std::optional<SelectionMap> read;
    if (file.status == files::ReadStatus::Ok) read = parse_selections(file.bytes);
    // An empty file (a write cut short long ago) holds nothing to keep; a
    // clear forgets the file's picks anyway, but a damaged file still goes
    // aside rather than being overwritten.
    if (read) {
      map = std::move(*read);
    } else if (!(file.status == files::ReadStatus::Ok && file.bytes.empty()) && !files::keep_aside(*path_)) {
      put_back();
      return false;
    }
  }
  for (const auto& c : changes) {
    if (c.core.empty()) {
      map.clear();
      ranks_.clear();
      continue;
    }
    map.insert_or_assign(c.core, c.word);
    auto& rank = ranks_[c.core];
    rank.first = c.tick;
    ++rank.second;
  }
  if (map.size() > kMaxSelections) {
    std::vector<Ranked> items;
    items.reserve(map.size());
    for (const auto& [core, word] : map) {
      auto it = ranks_.find(core);
      items.push_back(it == ranks_.end() ? Ranked{&core, 0, 0} : Ranked{&core, it->second.first, it->second.second});
    }
    for (const auto& core : to_drop(std::move(items), kMaxSelections)) {
      map.erase(core);
      ranks_.erase(core);
    }
  }
  if (!files::write_atomic(*path_, serialize_selections(map))) {
    put_back();
    return false;
  }
  return true;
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
