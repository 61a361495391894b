// A map from text that keeps at most a fixed number of entries, dropping the
// least recently used one when it is full. The engine's search caches live
// for the whole process, which can run for weeks; they must not grow with
// every spelling ever typed.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace zarvik::suggest {

template <class V>
class LruCache {
 public:
  explicit LruCache(size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

  // The value under `key`, marking it as just used.
  const V* find(std::string_view key) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second.position);
    return &it->second.value;
  }

  void store(std::string key, V value) {
    auto it = map_.find(key);
    if (it != map_.end()) {
      it->second.value = std::move(value);
      order_.splice(order_.begin(), order_, it->second.position);
      return;
    }
    if (map_.size() >= capacity_) {
      map_.erase(map_.find(*order_.back()));
      order_.pop_back();
    }
    auto [at, inserted] = map_.emplace(std::move(key), Entry{std::move(value), {}});
    order_.push_front(&at->first);
    at->second.position = order_.begin();
  }

  // Drops every entry; the table keeps its buckets.
  void clear() {
    map_.clear();
    order_.clear();
  }

  size_t size() const { return map_.size(); }
  size_t capacity() const { return capacity_; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Entry {
    V value;
    typename std::list<const std::string*>::iterator position;
  };

  size_t capacity_;
  // Map nodes never move, so the order list can point at their keys.
  std::unordered_map<std::string, Entry, Hash, std::equal_to<>> map_;
  std::list<const std::string*> order_;  // most recently used first
};

}  // namespace zarvik::suggest
