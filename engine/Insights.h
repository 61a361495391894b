// Statistics over the typing history for the insights pages: every figure is
// computed afresh by the engine from the entries and the words-per-day map.
// Day keys use the Gregorian calendar in the local time zone, whatever
// calendar the user prefers, so they match the statistics store's keys.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "HistoryEntry.h"

namespace zarvik::Insights {

// The kinds of application, in their fixed order.
enum class AppCategory { ai, personal, work, email, documents, web, other };
inline constexpr std::array<AppCategory, 7> allCategories = {
    AppCategory::ai,        AppCategory::personal, AppCategory::work, AppCategory::email,
    AppCategory::documents, AppCategory::web,      AppCategory::other};
// The name that crosses the engine interface ("ai", "personal", …).
std::string_view rawValue(AppCategory c);
// "AI chats", "Personal messages", …
std::string_view title(AppCategory c);
// Exactly one of the seven names, or nothing.
std::optional<AppCategory> appCategory(std::string_view name);

// Words typed per day key.
using Daily = std::map<std::string, int64_t>;

struct Input {
  std::vector<HistoryEntry> entries;
  Daily daily;
  std::string today;
};

struct Summary {
  struct Row {
    AppCategory category = AppCategory::other;
    int64_t words = 0;
    int64_t entries = 0;
    // The Bangla words among `words`, the measure of the statistics' total.
    int64_t bangla = 0;
    bool operator==(const Row&) const = default;
  };
  struct Word {
    std::string word;
    int64_t count = 0;
    bool operator==(const Word&) const = default;
  };

  int64_t wpm = 0;
  std::string speedLevel;
  std::vector<Row> categories;
  int64_t apps = 0;
  int64_t bangla = 0;
  int64_t english = 0;
  std::vector<Word> topWords;
  int64_t uniqueWords = 0;
  std::optional<int64_t> busiestHour;
  int64_t currentStreak = 0;
  int64_t longestStreak = 0;

  bool operator==(const Summary&) const = default;
};

// {"entries":[…],"daily":{…},"today":…}; "null" when a text is not UTF-8.
std::string encode(const Input& in);
void from_json(const nlohmann::json& j, Summary& s);
void from_json(const nlohmann::json& j, Summary::Row& r);
void from_json(const nlohmann::json& j, Summary::Word& w);

// What stands in for an answer that cannot be read: all zero, no rows, and an
// empty speed level.
const Summary& emptySummary();

Moment now();

// The whole summary; never fails (the empty summary instead).
Summary summary(const std::vector<HistoryEntry>& entries, const Daily& daily, Moment now = Insights::now());

// "%04d-%02d-%02d" of the local Gregorian date of `date`.
std::string dayKey(Moment date);

// Single figures, each from a summary of just what it is given.
int64_t wpm(const std::vector<HistoryEntry>& entries);
std::vector<std::pair<std::string, int64_t>> topWords(const std::vector<HistoryEntry>& entries, int64_t limit);
int64_t uniqueWords(const std::vector<HistoryEntry>& entries);
// (Bangla words, English words)
std::pair<int64_t, int64_t> languageSplit(const std::vector<HistoryEntry>& entries);
std::optional<int64_t> busiestHour(const std::vector<HistoryEntry>& entries);
int64_t currentStreak(const Daily& daily, Moment now = Insights::now());
int64_t longestStreak(const Daily& daily);

struct Usage {
  struct Row {
    AppCategory category;
    int64_t words;
    int64_t entries;
  };
  std::vector<Row> rows;
  int64_t apps = 0;
};
Usage usage(const std::vector<HistoryEntry>& entries);

// The kind of application an identifier belongs to (other when unknown).
AppCategory category(const std::string& appID);
// A negative speed counts as 0.
std::string speedLabel(int64_t wordsPerMinute);
// A negative count counts as 0.
std::string lengthLabel(int64_t wordCount);

}  // namespace zarvik::Insights
