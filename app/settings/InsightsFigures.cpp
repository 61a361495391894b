/*
 * Turns the typing history and the statistics into what the Insights page draws. It joins the
 * engine's summary with the daily figures into one snapshot with speed and length labels. Plain
 * helpers then size the ratio row, the speed gauge, the language and category bars and the word
 * chips; they treat non-finite or negative input as zero. The calendar helpers convert civil dates
 * to day counts from 1970-01-01 and back, which lets the streak grid step through whole weeks and
 * look up each day's count by its dayKey string.
 */
#include "InsightsFigures.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "TypingHistory.h"

namespace zarvik::app {

std::string counted(int64_t n, std::string_view one, std::string_view many) {
  std::string out = std::to_string(n);
  out.push_back(' ');
  // Only exactly 1 takes the singular: 1 gives "1 entry", and 0 or -1 take the plural.
  out.append(n == 1 ? one : many);
  return out;
}

int64_t roundHalfAway(double v) {
  if (!std::isfinite(v)) return 0;
  const double r = std::round(v);  // std::round rounds halves away from zero
  // Rounded values past about ±9.2e18 saturate at the int64 limits, because casting a double
  // outside the int64 range is undefined.
  if (r >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (r <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

// ---- The snapshot -----------------------------------------------------------------

namespace {

InsightsData join(const Insights::Summary& summary, const StatsFigures& stats) {
  InsightsData d;
  d.wpm = summary.wpm;
  d.currentStreak = summary.currentStreak;
  d.longestStreak = summary.longestStreak;
  d.apps = summary.apps;
  d.bangla = summary.bangla;
  d.english = summary.english;
  d.uniqueWords = summary.uniqueWords;
  d.busiestHour = summary.busiestHour;
  d.categories = summary.categories;
  // Only the first topWordLimit words of the summary are kept.
  const size_t top = std::min(summary.topWords.size(), InsightsData::topWordLimit);
  d.topWords.assign(summary.topWords.begin(), summary.topWords.begin() + static_cast<std::ptrdiff_t>(top));
  d.daily = stats.daily;
  d.fixes = stats.fixes;
  d.picks = stats.picks;
  int64_t total = 0;
  for (const auto& [day, words] : stats.daily) {
    // A hand-edited file cannot wrap the total round.
    if (words > 0 && total > std::numeric_limits<int64_t>::max() - words) total = std::numeric_limits<int64_t>::max();
    else total += words;
  }
  // totalWords is the sum of the daily counts, not the summary's own figures.
  d.totalWords = total;
  return d;
}

}  // namespace

InsightsData insightsFrom(const std::vector<HistoryEntry>& entries, const StatsFigures& stats, Moment now) {
  // The engine's summary keys days as the statistics store does.
  return join(Insights::summary(entries, stats.daily, now), stats);
}

InsightsData loadInsights(TypingHistory* store, const StatsFigures& stats, Moment now) {
  // The newest entries go from the store to the summary inside the engine:
  // copying 100,000 of them out and back in would cost more than the summary.
  if (!store) return insightsFrom({}, stats, now);
  // The entry count given to the store's summary is capped at entryLimit.
  return join(store->summary(InsightsData::entryLimit, stats.daily, now), stats);
}

InsightsSnapshot loadSnapshot(TypingHistory* store, const StatsFigures& stats, Moment now) {
  InsightsSnapshot s;
  s.data = loadInsights(store, stats, now);
  s.speedLabel = Insights::speedLabel(s.data.wpm);
  s.lengthLabel = Insights::lengthLabel(s.data.totalWords);
  return s;
}

// ---- Ratio row --------------------------------------------------------------------

std::vector<double> ratioWidths(size_t n, double width, const std::vector<double>& ratios, double spacing) {
  std::vector<double> widths;
  if (n == 0) return widths;
  if (!std::isfinite(spacing) || spacing < 0) spacing = 0;
  // The gaps take spacing between each pair of items. With n=3, width 100 and spacing 4, 92 is
  // left to share.
  double available = std::isfinite(width) ? width - spacing * static_cast<double>(n - 1) : 0;
  if (!(available > 0)) available = 0;
  std::vector<double> used(n, 1.0);
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    // A missing ratio counts as 1, and a non-finite or non-positive one counts as 0.
    if (i < ratios.size()) used[i] = std::isfinite(ratios[i]) && ratios[i] > 0 ? ratios[i] : 0;
    sum += used[i];
  }
  // When no ratio is positive, the items share the width equally. Ratios {2, 1} over an available
  // 96 give 64 and 32.
  if (!(sum > 0) || !std::isfinite(sum)) {
    std::fill(used.begin(), used.end(), 1.0);
    sum = static_cast<double>(n);
  }
  widths.reserve(n);
  for (double r : used) widths.push_back(r * available / sum);
  return widths;
}

// ---- Speed gauge ------------------------------------------------------------------

GaugeGeometry gaugeGeometry(double offeredWidth, double offeredHeight) {
  auto held = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
  GaugeGeometry g;
  // The gauge is a half circle, so its diameter is capped by the width and by twice the height.
  // For example, 300 by 100 gives diameter 200, frame height 112 and radius 90.
  g.diameter = std::min(held(offeredWidth), 2 * held(offeredHeight));
  g.frameHeight = g.diameter / 2 + 12;
  g.radius = std::max(0.0, g.diameter / 2 - 10);
  return g;
}

double gaugeFraction(int64_t wpm) {
  if (wpm <= 0) return 0;
  // 60 wpm or more fills the gauge; 30 gives 0.5.
  return std::min(static_cast<double>(wpm) / 60.0, 1.0);
}

// ---- Language and category bars ------------------------------------------------

namespace {

double counts(int64_t v) { return v > 0 ? static_cast<double>(v) : 0.0; }

}  // namespace

double banglaBarWidth(int64_t bangla, int64_t english, double barWidth) {
  const double total = std::max(counts(bangla) + counts(english), 1.0);
  const double track = std::isfinite(barWidth) ? std::max(barWidth - 4, 0.0) : 0.0;
  // The track is the bar minus 4, and the result never drops below 70. For example, 300 Bangla
  // words out of 400 on a 204-wide bar give 150.
  return std::max(counts(bangla) * track / total, 70.0);
}

int64_t banglaPercent(int64_t bangla, int64_t english) {
  const double total = std::max(counts(bangla) + counts(english), 1.0);
  // For example, 1 out of 3 gives 33.33, which rounds to 33. With no words, the total is held at 1
  // and the result is 0.
  return roundHalfAway(counts(bangla) / total * 100);
}

std::vector<CategoryBar> categoryBars(const std::vector<InsightsData::Category>& rows) {
  double total = 0;
  for (const auto& r : rows) total += counts(r.words);
  total = std::max(total, 1.0);
  std::vector<CategoryBar> bars;
  bars.reserve(rows.size());
  for (const auto& r : rows) {
    CategoryBar b;
    b.category = r.category;
    b.words = r.words;
    b.share = counts(r.words) / total;
    b.percent = roundHalfAway(b.share * 100);
    // Each share is 120 wide per whole share, with a floor of 46, so a 10% row gets 46 rather than
    // 12. A row counts as strong from a 20% share.
    b.width = std::max(120 * b.share, 46.0);
    b.strong = b.share >= 0.2;
    bars.push_back(b);
  }
  return bars;
}

std::vector<InsightsData::Category> banglaByCategory(std::vector<InsightsData::Category> rows) {
  // The Bangla count is put in words, so categoryBars draws Bangla shares. The stable sort keeps
  // the input order among ties.
  for (auto& r : rows) r.words = r.bangla;
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.words > b.words; });
  return rows;
}

std::string_view categorySymbol(Insights::AppCategory c) {
  using C = Insights::AppCategory;
  switch (c) {
    case C::ai: return "sparkles";
    case C::personal: return "message-circle";
    case C::work: return "message-square-text";
    case C::email: return "mail";
    case C::documents: return "file-text";
    case C::web: return "globe";
    case C::other: return "infinity";
  }
  // Returned for a value outside the listed categories.
  return "infinity";
}

// ---- Words tab --------------------------------------------------------------------

ChipBar chipBar(int64_t count, int64_t top) {
  // A top of nothing (an empty or damaged summary) draws the thinnest bar.
  const double share = top > 0 ? std::clamp(counts(count) / static_cast<double>(top), 0.0, 1.0) : 0.0;
  // Half of the top count gives a width of 32 and an opacity of 0.575.
  return {8 + 48 * share, 0.15 + 0.85 * share};
}

// ---- Streak calendar ------------------------------------------------------------

// Days from civil dates and back: the well-known era-based conversion.
int64_t daysSinceEpoch(CivilDay d) {
  // Years are counted from March, so the leap day falls at the end of a year; each era is 400
  // years, or 146097 days.
  const int64_t y = static_cast<int64_t>(d.year) - (d.month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (d.month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDay civilDay(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

CivilDay addDays(CivilDay d, int64_t days) { return civilDay(daysSinceEpoch(d) + days); }

int weekday(CivilDay d) {
  const int64_t z = daysSinceEpoch(d);  // 1970-01-01 was a Thursday
  // The double modulo keeps days before 1970 in range. Day 0 gives 5, so 1 is Monday and 7 is
  // Sunday.
  return static_cast<int>(((z + 4) % 7 + 7) % 7) + 1;
}

CivilDay localDay(Moment m) {
  // Times are floored to whole seconds. Non-finite times, those beyond about 1e15 seconds, and a
  // failed conversion all give the default CivilDay.
  const double seconds = std::floor(secondsSince1970(m));
  std::tm tm{};
  if (std::isfinite(seconds) && std::abs(seconds) < 1e15) {
    const auto t = static_cast<std::time_t>(seconds);
    if (::localtime_r(&t, &tm)) return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
  }
  return {};
}

std::string dayKey(CivilDay d) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

int streakLevel(int64_t words, int64_t maxWords) {
  if (words <= 0 || maxWords <= 0) return -1;
  // Days are placed in quarters of the busiest day. With a maximum of 100, a day of 30 words gives
  // 1.2, which truncates to 1. The busiest day itself gives 4, which is capped at 3.
  const double level = std::trunc(static_cast<double>(words) / static_cast<double>(maxWords) * 4);
  return static_cast<int>(std::min(level, 3.0));
}

std::vector<StreakWeek> streakWeeks(const std::map<std::string, int64_t>& daily, CivilDay today, int64_t weeks,
                                    int64_t page) {
  std::vector<StreakWeek> out;
  weeks = std::clamp<int64_t>(weeks, 0, 5200);
  page = std::clamp<int64_t>(page, 0, 1'000'000);
  if (weeks == 0) return out;
  int64_t maxWords = 0;
  for (const auto& [key, words] : daily) maxWords = std::max(maxWords, words);
  // Weeks start on Monday, and thisWeek is the day index of this week's Monday. Each page steps
  // back a further weeks × 7 days.
  const int64_t thisWeek = daysSinceEpoch(today) - (weekday(today) - 1);
  const int64_t last = thisWeek - 7 * weeks * page;
  const int64_t todayIndex = daysSinceEpoch(today);
  out.reserve(static_cast<size_t>(weeks));
  // The oldest week is built first, and on page 0 the last one is this week.
  for (int64_t i = weeks - 1; i >= 0; --i) {
    StreakWeek w;
    const int64_t start = last - 7 * i;
    w.start = civilDay(start);
    for (int r = 0; r < 7; ++r) {
      StreakCell c;
      c.date = civilDay(start + r);
      auto it = daily.find(dayKey(c.date));
      c.words = it == daily.end() ? 0 : it->second;
      c.level = streakLevel(c.words, maxWords);
      // Days after today are future even when the map holds words for them.
      if (start + r > todayIndex) c.kind = CellKind::future;
      else c.kind = c.level >= 0 ? CellKind::level : CellKind::empty;
      w.days.push_back(c);
    }
    out.push_back(std::move(w));
  }
  const size_t n = out.size();
  for (size_t i = 0; i < n; ++i) {
    const bool newMonth =
        i == 0 || out[i].start.month != out[i - 1].start.month || out[i].start.year != out[i - 1].start.year;
    // A month label goes on the first week of a new month only when that week starts within the
    // month's first seven days and at least two more weeks follow it.
    out[i].monthLabel = newMonth && out[i].start.day <= 7 && i + 2 < n;
  }
  return out;
}

}  // namespace zarvik::app
