// The numbers behind the insights pages and the history list, kept apart
// from the views so that every rounding, share and calendar step is plain
// C++. Inputs come from stores a user can hand-edit and from the engine, so
// every function takes empty, negative or non-finite inputs and answers
// something drawable.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HistoryEntry.h"
#include "Insights.h"

namespace zarvik {
class TypingHistory;
}

namespace zarvik::app {

// ---- Wording ------------------------------------------------------------------

// "1 entry", "2 entries", "0 entries": the count in plain digits.
std::string counted(int64_t n, std::string_view one, std::string_view many);
// Half away from zero; non-finite values give 0.
int64_t roundHalfAway(double v);

// ---- The snapshot -----------------------------------------------------------------

struct InsightsData {
  // The summary's own rows, copied as they come.
  using Category = Insights::Summary::Row;
  using WordCount = Insights::Summary::Word;

  int64_t wpm = 0;
  int64_t totalWords = 0;
  int64_t currentStreak = 0;
  int64_t longestStreak = 0;
  int64_t fixes = 0;
  int64_t picks = 0;
  int64_t apps = 0;
  std::vector<Category> categories;
  int64_t bangla = 0;
  int64_t english = 0;
  std::vector<WordCount> topWords;
  int64_t uniqueWords = 0;
  std::optional<int64_t> busiestHour;
  std::map<std::string, int64_t> daily;

  bool operator==(const InsightsData&) const = default;

  static constexpr int64_t entryLimit = 100'000;
  static constexpr size_t topWordLimit = 24;
};

struct StatsFigures {
  std::map<std::string, int64_t> daily;
  int64_t fixes = 0;
  int64_t picks = 0;
};

// Joins the statistics with the engine's summary of the newest entries of
// the store (none without a store). Safe on any thread: the store has its
// own lock and the figures are copies.
InsightsData loadInsights(TypingHistory* store, const StatsFigures& stats, Moment now);
// The same from entries already read.
InsightsData insightsFrom(const std::vector<HistoryEntry>& entries, const StatsFigures& stats, Moment now);

// The figures with the engine's two texts for them (the speed and the
// length labels); safe on any thread, like loadInsights.
struct InsightsSnapshot {
  InsightsData data;
  std::string speedLabel;
  std::string lengthLabel;
};
InsightsSnapshot loadSnapshot(TypingHistory* store, const StatsFigures& stats, Moment now);

// ---- Ratio row --------------------------------------------------------------------

// Widths of n children sharing `width` by ratio after the gaps. Missing
// ratios count as 1; a negative or non-finite ratio counts as 0; when the
// ratios add up to nothing the children share equally.
std::vector<double> ratioWidths(size_t n, double width, const std::vector<double>& ratios, double spacing);

// ---- Speed gauge ------------------------------------------------------------------

struct GaugeGeometry {
  double diameter = 0;
  double frameHeight = 0;
  double radius = 0;
};
GaugeGeometry gaugeGeometry(double offeredWidth, double offeredHeight);
// Share of the half circle the speed fills: 0 … 1, a full track at 60.
double gaugeFraction(int64_t wpm);

// ---- Language and category bars ------------------------------------------------

// Width of the Bangla part of a language bar `barWidth` wide (before its
// 10 pt inset): at least 70 pt. Negative counts count as 0.
double banglaBarWidth(int64_t bangla, int64_t english, double barWidth);
// Share of Bangla among the words as a whole percentage (0 … 100).
int64_t banglaPercent(int64_t bangla, int64_t english);

struct CategoryBar {
  Insights::AppCategory category = Insights::AppCategory::other;
  int64_t words = 0;
  double share = 0;  // 0 … 1
  int64_t percent = 0;
  double width = 0;     // of the 120 pt track, at least 46
  bool strong = false;  // the darker colour, from a fifth up
};
std::vector<CategoryBar> categoryBars(const std::vector<InsightsData::Category>& rows);
// The rows as the applications card counts them: the Bangla words of each
// category (the measure of "Total Bangla words typed", so the categories
// never add up to more than that total), most first, equal counts in the
// summary's order.
std::vector<InsightsData::Category> banglaByCategory(std::vector<InsightsData::Category> rows);
// The name of the category's icon in the settings window's icon set.
std::string_view categorySymbol(Insights::AppCategory c);

// ---- Words tab --------------------------------------------------------------------

struct ChipBar {
  double width = 8;
  double opacity = 0.15;
};
// The bar of a word counted `count` times when the top word has `top`.
ChipBar chipBar(int64_t count, int64_t top);

// ---- Streak calendar ------------------------------------------------------------

// A day of the proleptic Gregorian calendar.
struct CivilDay {
  int year = 1970;
  int month = 1;
  int day = 1;
  bool operator==(const CivilDay&) const = default;
  auto operator<=>(const CivilDay&) const = default;
};
int64_t daysSinceEpoch(CivilDay d);
CivilDay civilDay(int64_t daysSinceEpoch);
CivilDay addDays(CivilDay d, int64_t days);
// 1 for Sunday … 7 for Saturday.
int weekday(CivilDay d);
// The local calendar day of a moment.
CivilDay localDay(Moment m);
std::string dayKey(CivilDay d);

enum class CellKind { future, empty, level };
struct StreakCell {
  CivilDay date;
  CellKind kind = CellKind::empty;
  int level = -1;  // 0 … 3 for a day with typing
  int64_t words = 0;
};
struct StreakWeek {
  CivilDay start;
  bool monthLabel = false;
  std::vector<StreakCell> days;  // Sunday first
};
// -1 for no typing; else 0 … 3 by the share of the busiest day.
int streakLevel(int64_t words, int64_t maxWords);
// `weeks` columns, oldest first, the page `page` pages back from the week
// holding `today`. A negative page or week count counts as 0.
std::vector<StreakWeek> streakWeeks(const std::map<std::string, int64_t>& daily, CivilDay today, int64_t weeks,
                                    int64_t page);

}  // namespace zarvik::app
