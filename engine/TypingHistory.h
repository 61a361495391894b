// The typing history store: one entry per typing session, kept in
// `history.sqlite` in the data folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "HistoryEntry.h"
#include "Insights.h"

struct CoreHistory;

namespace zarvik {

class TypingHistory {
 public:
  // The data folder plus "history.sqlite".
  static std::filesystem::path defaultURL();

  // Opens the store at the location (none: in memory). Throws DomainError
  // ("Zarvik.TypingHistory", 1, "Couldn't open the history") when it cannot.
  explicit TypingHistory(const std::optional<std::filesystem::path>& location = std::nullopt);
  ~TypingHistory();
  TypingHistory(const TypingHistory&) = delete;
  TypingHistory& operator=(const TypingHistory&) = delete;

  // The new row id; 0 when the entry was not stored.
  int64_t add(const HistoryEntry& entry);
  // Newest first. A blank query lists everything; limit and offset are
  // clamped to what the engine takes.
  std::vector<HistoryEntry> entries(const std::string& query, int64_t limit, int64_t offset) const;
  int64_t count() const;
  void deleteEntry(int64_t id);
  void deleteAll();
  // Deletes every entry that ended before the cut-off.
  void prune(Moment cutoff);
  // The insights summary of the newest `limit` entries with the words per
  // day, read inside the engine without copying the entries out; the empty
  // summary when the answer cannot be read.
  Insights::Summary summary(int64_t limit, const Insights::Daily& daily, Moment now) const;
  // A damaged file was kept aside and a new history started.
  bool recoveredFromDamage() const;

 private:
  CoreHistory* handle_;
};

}  // namespace zarvik
