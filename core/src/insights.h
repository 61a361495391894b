// Statistics over the typing history: speed, kinds of application, languages,
// top words, the busiest hour and streaks of active days. Everything is
// computed from the input of one call; nothing is kept.
//
// Dates are days of the Gregorian calendar; "today" and hours of the day are
// taken in the local time zone.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zarvik::insights {

// ---- Labels and categories ---------------------------------------------------

// In their fixed order, which breaks ties between rows with equal words.
enum class AppCategory : uint8_t { ai, personal, work, email, documents, web, other };
inline constexpr AppCategory kAllCategories[] = {AppCategory::ai,    AppCategory::personal,  AppCategory::work,
                                                 AppCategory::email, AppCategory::documents, AppCategory::web,
                                                 AppCategory::other};

std::string_view app_category_name(AppCategory c);
std::string_view app_category_title(AppCategory c);
// By the identifier lists, then the "chatgpt"/"claude"/"gemini" and "mail"
// substrings, after Unicode lower-casing.
AppCategory category_for_app(std::string_view app_id);

std::string_view speed_label(uint32_t wpm);
// "You've written 3 novels!" and the like.
std::string length_label(uint64_t words);

// ---- Words -------------------------------------------------------------------

// Pieces between runs of Unicode white space.
size_t raw_word_count(std::string_view text);
// The raw pieces without leading and trailing characters that are neither
// alphanumeric nor Bengali; pieces left empty are dropped.
std::vector<std::string_view> words(std::string_view text);

enum class Language : uint8_t { bangla, english, neither };
Language word_language(std::string_view cleaned_word);

// ---- Figures -----------------------------------------------------------------

using Date = std::chrono::year_month_day;
using Daily = std::unordered_map<std::string, uint64_t>;

// What the figures read of one history entry.
struct Session {
  double started = 0;
  double ended = 0;
  std::string_view app_id;
  std::string_view text;
};

// The input of one summary. The sessions' texts point into the JSON text
// that was read, or into `unescaped` for strings that held escapes, so the
// JSON text must outlive the input.
struct Input {
  std::vector<Session> entries;
  Daily daily;
  std::optional<std::string> today;
  std::deque<std::string> unescaped;
};
// {"entries":[HistoryEntry…],"daily":{day key: count},"today":day key or null},
// "daily" and "today" optional, other members ignored; or the same three as
// an array. Anything else, a member given twice, a negative or fractional
// count or text after the value: nothing.
std::optional<Input> read_input(std::string_view json_text);

// "2025-3-5" and "2025-03-05" read alike; nothing may follow the day.
std::optional<Date> parse_date(std::string_view text);
// "%04d-%02d-%02d"
std::string day_key(Date d);
Date local_today();

uint32_t words_per_minute(const std::vector<Session>& entries);

struct CategoryRow {
  AppCategory category;
  uint64_t words = 0;
  uint64_t entries = 0;
  // The Bangla words among them, the measure the statistics' total counts,
  // so that a page can set the categories beside that total.
  uint64_t bangla = 0;
};
// All seven rows, most words first, ties in the fixed order; and the number
// of distinct application identifiers.
std::vector<CategoryRow> category_rows(const std::vector<Session>& entries, uint64_t* apps = nullptr);

// (Bangla words, English words) over the cleaned words of all entries.
std::pair<uint64_t, uint64_t> language_counts(const std::vector<Session>& entries);
uint64_t unique_bangla_words(const std::vector<Session>& entries);
// Most frequent Bangla words first, equal counts in byte order of the word.
std::vector<std::pair<std::string, uint64_t>> top_words(const std::vector<Session>& entries, size_t limit);

// The local hour with the most words, earliest among equals; none without entries.
std::optional<int> busiest_hour(const std::vector<Session>& entries);

bool is_active_day(const Daily& daily, Date d);
uint32_t current_streak(const Daily& daily, Date today);
uint32_t longest_streak(const Daily& daily);

// The whole summary as compact JSON with its members in name order; "{}" for
// input that cannot be read. The text is valid UTF-8.
std::string summary(std::string_view input_json);
std::string summarise(const Input& input);

}  // namespace zarvik::insights
