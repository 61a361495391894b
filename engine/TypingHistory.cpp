/*
 * Wraps the core's history handle. Entries go in and out as engine JSON, counts and ids come back
 * as integers, and the store lives in the same data folder as the selection file.
 */
#include "TypingHistory.h"

#include <algorithm>

#include "DomainError.h"
#include "EngineBridge.h"
#include "SelectionMemory.h"

namespace zarvik {

namespace {

// Negative values become 0 and anything above UINT32_MAX becomes UINT32_MAX. So a limit of -5
// returns nothing, and an offset of INT64_MAX skips every row.
uint32_t clampToUInt32(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX)); }

}  // namespace

std::filesystem::path TypingHistory::defaultURL() {
  // This goes through SelectionMemory::defaultURL, so the same folder rules apply, and a process
  // with no absolute data folder aborts here.
  return SelectionMemory::defaultURL().parent_path() / "history.sqlite";
}

TypingHistory::TypingHistory(const std::optional<std::filesystem::path>& location)
    : handle_(core_history_open(location ? location->c_str() : nullptr)) {
  if (handle_ == nullptr) throw DomainError("Zarvik.TypingHistory", 1, "Couldn't open the history");
}

TypingHistory::~TypingHistory() { core_history_free(handle_); }

int64_t TypingHistory::add(const HistoryEntry& entry) {
  return core_history_add(handle_, encodeEngineJSON(entry).c_str());
}

std::vector<HistoryEntry> TypingHistory::entries(const std::string& query, int64_t limit, int64_t offset) const {
  return decodeEngineJSON<std::vector<HistoryEntry>>(
             core_history_search(handle_, query.c_str(), clampToUInt32(limit), clampToUInt32(offset)))
      .value_or(std::vector<HistoryEntry>{});
}

int64_t TypingHistory::count() const { return core_history_count(handle_); }

void TypingHistory::deleteEntry(int64_t id) { core_history_delete(handle_, id); }

void TypingHistory::deleteAll() { core_history_clear(handle_); }

void TypingHistory::prune(Moment cutoff) { core_history_prune(handle_, secondsSince1970(cutoff)); }

Insights::Summary TypingHistory::summary(int64_t limit, const Insights::Daily& daily, Moment now) const {
  // Only the daily counts and today's key go out; the entries member is left empty.
  const std::string input = Insights::encode(Insights::Input{{}, daily, Insights::dayKey(now)});
  return decodeEngineJSON<Insights::Summary>(core_history_summary(handle_, clampToUInt32(limit), input.c_str()))
      .value_or(Insights::emptySummary());
}

bool TypingHistory::recoveredFromDamage() const { return core_history_recovered(handle_) != 0; }

}  // namespace zarvik
