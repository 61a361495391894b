// A clipboard in memory: other applications' copies are `copy`, ours are
// `write`; both move the change count, as the desktop's would.
#pragma once

#include <algorithm>
#include <functional>
#include <map>

#include "../Clipboard.h"

namespace zarvik::platform {

class FakeClipboard final : public Clipboard {
 public:
  std::vector<Entry> contents;
  int64_t count = 0;
  bool refuseWrites = false;
  int writes = 0;

  int64_t changeCount() const override { return count; }
  std::vector<std::string> types() override {
    std::vector<std::string> t;
    for (const auto& e : contents) t.push_back(e.first);
    return t;
  }
  std::optional<std::string> text() override { return data("text/plain"); }
  std::optional<std::string> data(const std::string& type) override {
    auto it = std::find_if(contents.begin(), contents.end(), [&](const Entry& e) { return e.first == type; });
    if (it == contents.end() || it->second.empty()) return std::nullopt;
    return it->second;
  }
  // Reads by other applications of what we wrote, by type; none when
  // `countsReads` is off.
  std::map<std::string, int64_t> reads;
  bool countsReads = true;
  std::optional<int64_t> deliveries(const std::string& type) const override {
    if (!countsReads) return std::nullopt;
    auto it = reads.find(type);
    return it == reads.end() ? 0 : it->second;
  }
  bool write(const std::vector<Entry>& entries) override {
    if (refuseWrites) return false;
    reads.clear();
    contents = entries;
    ++count;
    ++writes;
    return true;
  }
  // Another application copies.
  void copy(std::vector<Entry> entries) {
    contents = std::move(entries);
    ++count;
  }
};

class FakeKeyPoster final : public KeyPoster {
 public:
  bool canPost = true;
  int posted = 0;
  // What the focused application does with the paste.
  std::function<void()> onPaste;
  bool available() override { return canPost; }
  bool postPaste() override {
    if (!canPost) return false;
    ++posted;
    if (onPaste) onPaste();
    return true;
  }
};

}  // namespace zarvik::platform
