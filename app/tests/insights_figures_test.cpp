// The numbers and texts of the insights pages: widths, shares, levels, the
// calendar's weeks and the wording, including inputs a hand-edited file or a
// damaged summary can give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "InsightsFigures.h"
#include "InsightsPage.h"
#include "PageFormats.h"
#include "ZarvikStats.h"

namespace zarvik::app {
namespace {

// Rounds each width to three decimals so exact comparison ignores floating-point noise.
std::vector<double> rounded(std::vector<double> v) {
  for (double& x : v) x = std::round(x * 1000) / 1000;
  return v;
}

TEST(RatioRow, SharesTheWidthAfterTheGaps) {
  struct Case {
    size_t n;
    double width;
    std::vector<double> ratios;
    std::vector<double> widths;
  };
  // The gap is 24 throughout. Case one: 900 less two gaps leaves 852, and ratios 1:1:2 split it
  // 213, 213, 426. Case two: 948 less 48 leaves 900 over ratios 2, 1, 1, giving 450, 225, 225. In
  // the {0,0} case 124 less one gap leaves 100, split 50 and 50.
  const Case cases[] = {
      {3, 900, {1, 1, 2}, {213, 213, 426}},
      {3, 900 + 48, {2}, {450, 225, 225}},  // children without a ratio take 1
      {2, 924, {1, 1, 2}, {450, 450}},      // extra ratios are ignored
      {0, 900, {1}, {}},
      {3, 30, {1, 1, 1}, {0, 0, 0}},  // narrower than its gaps
      {2, 124, {0, 0}, {50, 50}},     // ratios adding up to nothing share equally
      {2, 124, {-3, 1}, {0, 100}},    // a negative ratio counts as nothing
      {2, 124, {NAN, 1}, {0, 100}},
      {2, NAN, {1, 1}, {0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rounded(ratioWidths(c.n, c.width, c.ratios, 24)), c.widths) << c.n << " " << c.width;
}

TEST(SpeedGauge, FillsTheHalfCircleAtSixtyAndSizesToItsSpace) {
  // The fraction is the speed over 60, held between 0 and 1: 30 gives 0.5, 240 gives 1, and
  // negative speeds give 0.
  const std::pair<int64_t, double> speeds[] = {{0, 0}, {30, 0.5}, {60, 1}, {240, 1}, {-5, 0}, {INT64_MIN, 0}};
  for (auto [wpm, fraction] : speeds) EXPECT_DOUBLE_EQ(gaugeFraction(wpm), fraction) << wpm;
  // These expectations fit a diameter of the smaller of the width and twice the height, a radius
  // 10 below half of it and a frame 22 above the radius: 200 and 120 give 200, 112, 90; 600 and
  // 120 give 240, 132, 110.
  auto g = gaugeGeometry(200, 120);
  EXPECT_EQ((std::vector<double>{g.diameter, g.frameHeight, g.radius}), (std::vector<double>{200, 112, 90}));
  g = gaugeGeometry(600, 120);
  EXPECT_EQ((std::vector<double>{g.diameter, g.frameHeight, g.radius}), (std::vector<double>{240, 132, 110}));
  g = gaugeGeometry(-1, NAN);
  EXPECT_EQ((std::vector<double>{g.diameter, g.radius}), (std::vector<double>{0, 0}));
}

TEST(LanguageBar, GivesBanglaItsShareAndNeverLessThanSeventy) {
  struct Case {
    int64_t bangla, english;
    double width, banglaWidth;
    int64_t percent;
  };
  // With width 400 the expected widths fit a usable 396: 300 of 400 words is 0.75, and 0.75 × 396
  // = 297; one of three is 132. Small shares show as 70: one of eight is 49.5, lifted to 70, while
  // its percent 12.5 rounds to 13.
  const Case cases[] = {
      {0, 0, 400, 70, 0},     {300, 100, 400, 297, 75},  {5, 0, 400, 396, 100}, {1, 1000, 400, 70, 0},
      {1, 2, 400, 132, 33},   {1, 1, 400, 198, 50},      {1, 7, 400, 70, 13},   {0, 9, 400, 70, 0},
      {-50, 100, 400, 70, 0}, {100, -50, 400, 396, 100},  // a negative count counts as none
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(banglaBarWidth(c.bangla, c.english, c.width), c.banglaWidth) << c.bangla << "/" << c.english;
    EXPECT_EQ(banglaPercent(c.bangla, c.english), c.percent) << c.bangla << "/" << c.english;
  }
}

TEST(CategoryBars, ShareTheWordsWithAFloorAndADarkerColourFromAFifth) {
  using C = Insights::AppCategory;
  // Shares of 0.125 and 0.875 give widths 46 and 105: the expectations fit 120 times the share
  // with 46 as the least, since 0.875 × 120 = 105 and 0.125 × 120 = 15 is lifted to 46.
  auto bars = categoryBars({{C::ai, 1, 1}, {C::web, 7, 1}});  // 0.125 and 0.875
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].percent, 13);
  EXPECT_FALSE(bars[0].strong);
  EXPECT_DOUBLE_EQ(bars[0].width, 46);
  EXPECT_DOUBLE_EQ(bars[1].width, 105);
  // One of five is exactly 0.2, the point from which a bar is strong.
  bars = categoryBars({{C::ai, 1, 0}, {C::web, 4, 0}});  // exactly a fifth
  EXPECT_TRUE(bars[0].strong);
  EXPECT_EQ(bars[0].percent, 20);
  // With every row's second value zero no row has a share, whatever the third value: percent 0,
  // the least width, not strong.
  bars = categoryBars({{C::email, 0, 3}, {C::other, 0, 0}});
  for (const auto& b : bars)
    EXPECT_EQ(std::make_tuple(b.percent, b.width, b.strong), std::make_tuple(int64_t{0}, 46.0, false));
  // A single row takes all: 100 percent, the full 120 and strong.
  bars = categoryBars({{C::documents, 12, 1}});
  EXPECT_EQ(std::make_tuple(bars[0].percent, bars[0].width, bars[0].strong),
            std::make_tuple(int64_t{100}, 120.0, true));
  // A negative count from a damaged summary is no share, and takes none from the others.
  bars = categoryBars({{C::ai, -40, 0}, {C::web, 10, 0}});
  EXPECT_EQ(bars[0].percent, 0);
  EXPECT_EQ(bars[1].percent, 100);
  EXPECT_TRUE(categoryBars({}).empty());
}

TEST(CategoryBars, CountTheBanglaWordsTheTotalCounts) {
  // English words and marks are words of a session but not Bangla words:
  // the applications card counts what "Total Bangla words typed" counts.
  const std::vector<HistoryEntry> entries = {
      {1, momentAt(1'741'000'000), momentAt(1'741'000'060), "com.apple.Safari", "Safari", "hello world, আমি!"},
      {2, momentAt(1'741'000'100), momentAt(1'741'000'160), "myorg.editor", "Editor", "আমি ভাত খাই । 123"},
  };
  StatsFigures stats;
  // The daily total is built from the same Bangla count the applications card should match.
  for (const auto& e : entries) stats.daily["2025-03-03"] += banglaWordCount(e.text);
  const auto data = insightsFrom(entries, stats, momentAt(1'741'100'000));
  // Seven rows come back, the largest count first; the second text splits into five
  // space-separated pieces of which three are Bangla words, the first into three of which one is.
  const auto rows = banglaByCategory(data.categories);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0].category, Insights::AppCategory::other);
  EXPECT_EQ(rows[0].words, 3);
  EXPECT_EQ(rows[1].category, Insights::AppCategory::web);
  EXPECT_EQ(rows[1].words, 1);
  int64_t sum = 0;
  for (const auto& r : rows) sum += r.words;
  EXPECT_EQ(sum, data.totalWords);
  // The summary's own rows still count every word of a session.
  int64_t raw = 0;
  for (const auto& r : data.categories) raw += r.words;
  // The summary's rows count 3 and 5 pieces, 8 in all.
  EXPECT_EQ(raw, 8);
}

TEST(WordChips, BarsGrowWithTheCountUpToTheTopWord) {
  // Expectations fit a width of 8 plus 48 times count over top and an opacity of 0.15 plus 0.85
  // times it: a tenth gives 12.8 and 0.235, the top word 56 and 1.
  auto top = chipBar(50, 50);
  EXPECT_DOUBLE_EQ(top.width, 56);
  EXPECT_DOUBLE_EQ(top.opacity, 1);
  auto tenth = chipBar(10, 100);
  EXPECT_DOUBLE_EQ(tenth.width, 12.8);
  EXPECT_DOUBLE_EQ(tenth.opacity, 0.235);
  // A top count of zero or less, or a negative count, falls back to the least bar.
  for (auto [count, best] : {std::pair<int64_t, int64_t>{5, 0}, {5, -2}, {-1, 10}}) {
    auto bar = chipBar(count, best);
    EXPECT_DOUBLE_EQ(bar.width, 8) << count << "/" << best;
    EXPECT_DOUBLE_EQ(bar.opacity, 0.15);
  }
}

TEST(StreakCalendar, LevelsByTheBusiestDay) {
  // Against a busiest day of 100 the levels are quarters: below 25 is 0, below 50 is 1, below 75
  // is 2, and 75 or more is 3; no words, or a negative count, is -1.
  const std::pair<int64_t, int> levels[] = {{0, -1}, {-4, -1}, {1, 0},  {24, 0},  {25, 1}, {49, 1},
                                            {50, 2}, {74, 2},  {75, 3}, {100, 3}, {250, 3}};
  for (auto [words, level] : levels) EXPECT_EQ(streakLevel(words, 100), level) << words;
  // A busiest day of zero gives no level to any day.
  EXPECT_EQ(streakLevel(10, 0), -1);
}

TEST(StreakCalendar, PagesWeeksBackFromTheCurrentOne) {
  // Thursday 2025-03-13.
  const CivilDay today{2025, 3, 13};
  // Weekdays are numbered from 1 on Sunday, so Thursday is 5.
  ASSERT_EQ(weekday(today), 5);
  const std::map<std::string, int64_t> daily = {
      {"2025-03-10", 40}, {"2025-03-11", 0}, {"2025-03-14", 99}, {"2024-11-20", 10}};
  // Seventeen weeks, page 0 being the one holding today.
  auto weeks = streakWeeks(daily, today, 17, 0);
  ASSERT_EQ(weeks.size(), 17u);
  const auto& last = weeks.back();
  EXPECT_EQ(last.start, (CivilDay{2025, 3, 9}));  // Sunday
  // Forty words at level 1 means the busiest day counted is the future day's 99, since 40 of 99 is
  // about 40 percent while 40 alone as the busiest would give level 3.
  EXPECT_EQ(last.days[1].kind, CellKind::level);  // Monday, 40 of 99 words
  EXPECT_EQ(last.days[1].level, 1);
  EXPECT_EQ(last.days[2].kind, CellKind::empty);   // a day of 0 words
  EXPECT_EQ(last.days[4].kind, CellKind::empty);   // today, nothing typed
  EXPECT_EQ(last.days[5].kind, CellKind::future);  // whatever the map says
  EXPECT_EQ(last.days[5].words, 99);
  // The first week begins sixteen weeks before the last one's Sunday.
  EXPECT_EQ(weeks.front().start, (CivilDay{2024, 11, 17}));
  // Labels only over a week starting in a month's first seven days, never in the last two columns.
  std::vector<std::string> labelled;
  for (const auto& w : weeks)
    if (w.monthLabel) labelled.push_back(dayKey(w.start));
  // The latest month's opening week lands in the second to last column, so it goes unlabelled and
  // only three labels remain.
  EXPECT_EQ(labelled, (std::vector<std::string>{"2024-12-01", "2025-01-05", "2025-02-02"}));
  // The next page back ends the week before this page's first.
  auto older = streakWeeks(daily, today, 17, 1);
  EXPECT_EQ(older.back().start, addDays(weeks.front().start, -7));
  // Zero weeks gives an empty page; an empty map leaves past days empty rather than failing.
  EXPECT_TRUE(streakWeeks(daily, today, 0, 0).empty());
  EXPECT_EQ(streakWeeks({}, today, 1, 0)[0].days[0].kind, CellKind::empty);
}

TEST(StreakCalendar, CivilDaysRoundTrip) {
  // Covers a leap day, a year's last day and a day before the epoch, which must survive a negative
  // day count.
  for (CivilDay d : {CivilDay{1970, 1, 1}, CivilDay{2000, 2, 29}, CivilDay{2024, 12, 31}, CivilDay{1899, 3, 1}})
    EXPECT_EQ(civilDay(daysSinceEpoch(d)), d) << dayKey(d);
  EXPECT_EQ(addDays({2025, 3, 30}, 2), (CivilDay{2025, 4, 1}));
  // The epoch's day is a Thursday, 5 on the Sunday-first numbering.
  EXPECT_EQ(weekday({1970, 1, 1}), 5);
  EXPECT_EQ(weekday({2025, 3, 9}), 1);
}

TEST(InsightsSnapshot, JoinsTheStatisticsWithTheSummary) {
  std::vector<HistoryEntry> entries;
  // Thirty different words, each typed a different number of times.
  const char* letters[] = {"ক", "খ", "গ", "চ", "জ", "ত", "দ", "ন", "প", "ব", "ভ", "ম", "র", "ল", "স"};
  // Word w is typed w + 1 times, so the 30 words have counts 1 to 30; each is a shared first
  // letter, one of fifteen letters and one of two vowel signs, which keeps all 30 distinct.
  for (int w = 0; w < 30; ++w) {
    std::string text;
    const std::string word = std::string("আ") + letters[w % 15] + (w < 15 ? "া" : "ি");
    for (int i = 0; i <= w; ++i) text += word + " ";
    entries.push_back(
        {0, momentAt(1'741'000'000 + w * 60), momentAt(1'741'000'030 + w * 60), "gedit", "Text Editor", text});
  }
  StatsFigures stats{{{"2025-03-01", 10}, {"2025-03-02", 32}}, 4, 5};
  auto d = insightsFrom(entries, stats, momentAt(1'741'100'000));
  // Thirty distinct words come back as 24, the list's cap in these expectations.
  EXPECT_EQ(d.topWords.size(), 24u);
  EXPECT_EQ(d.topWords.front().count, 30);
  // The total comes from the daily figures, 10 + 32, not from the history text; fixes and picks
  // are copied from the statistics as well.
  EXPECT_EQ(d.totalWords, 42);
  EXPECT_EQ(d.daily, stats.daily);
  EXPECT_EQ(std::make_pair(d.fixes, d.picks), std::make_pair(int64_t{4}, int64_t{5}));

  auto empty = insightsFrom({}, {}, momentAt(1'741'100'000));
  EXPECT_EQ(std::make_tuple(empty.totalWords, empty.wpm, empty.uniqueWords), std::make_tuple(0, 0, 0));
  EXPECT_TRUE(empty.topWords.empty());
  EXPECT_FALSE(empty.busiestHour);
  // Totals of a hand-edited file stop at the largest count instead of wrapping.
  auto huge = insightsFrom({}, {{{"a", INT64_MAX}, {"b", 5}}, 0, 0}, momentAt(0));
  EXPECT_EQ(huge.totalWords, INT64_MAX);
}

TEST(InsightsWording, CountsReadInTheirSingularAndGrouped) {
  PageFormats en("en_US");
  InsightsData d;
  // An empty snapshot: plural wording for zero, a dash for the missing busiest hour.
  auto t = insightsTexts(d, en, {2025, 3, 13});
  EXPECT_EQ(t.fixesLine, "0 spellings fixed");
  EXPECT_EQ(t.appsLine, "TOTAL APPS USED | 0");
  EXPECT_EQ(t.streakTitle, "0 day streak");
  EXPECT_EQ(t.recordLine, "LONGEST STREAK | 0 DAYS");
  EXPECT_EQ(t.busiestHour, "—");
  EXPECT_EQ(t.banglaShare, "0%");

  d.fixes = 1;
  d.picks = 12345;
  d.apps = 12345;
  d.longestStreak = 1;
  d.currentStreak = 1;
  d.busiestHour = 15;
  d.bangla = 1;
  d.english = 7;
  t = insightsTexts(d, en, {2025, 3, 13});
  // One reads singular; 12,345 is grouped on the picks line but not on the apps line, and
  // corrections is fixes plus picks, 1 + 12,345 = 12,346.
  EXPECT_EQ(t.fixesLine, "1 spelling fixed");
  EXPECT_EQ(t.picksLine, "12,345 suggestions you picked");
  EXPECT_EQ(t.corrections, "12,346");
  EXPECT_EQ(t.appsLine, "TOTAL APPS USED | 12345");
  EXPECT_EQ(t.streakTitle, "1 day streak");
  EXPECT_EQ(t.recordLine, "LONGEST STREAK | 1 DAY");
  // The expected English time separates the minutes and "pm" with a narrow no-break space
  // (U+202F); hour 0 reads as 12 am.
  EXPECT_EQ(t.busiestHour, "3:00\u202fpm");
  EXPECT_EQ(t.banglaShare, "13%");

  d.busiestHour = 0;
  EXPECT_EQ(insightsTexts(d, en, {2025, 3, 13}).busiestHour, "12:00\u202fam");
  // German grouping uses a dot.
  EXPECT_EQ(insightsTexts(d, PageFormats("de_DE"), {2025, 3, 13}).picksLine, "12.345 suggestions you picked");
  d.fixes = INT64_MAX;  // the sum cannot wrap round
  // INT64_MAX fixes plus 12,345 picks would overflow, so corrections is expected to be INT64_MAX
  // grouped.
  EXPECT_EQ(insightsTexts(d, PageFormats("en_US"), {2025, 3, 13}).corrections, en.grouped(INT64_MAX));
}

TEST(PageFormats, DaysAndTimesInTheLocalesOwnForm) {
  // 2025-03-05 15:45 in the process's zone, which the test fixes to UTC.
  const Moment m = momentAt(1'741'189'500);
  EXPECT_EQ(PageFormats("en_US").dayCaption(m), "MARCH 5, 2025");
  EXPECT_EQ(PageFormats("en_US").shortTime(m), "3:45\u202fpm");
  EXPECT_EQ(PageFormats("de_DE").shortTime(m), "15:45");
  EXPECT_EQ(PageFormats("en_US").monthAbbreviation({2025, 3, 5}), "Mar");
  EXPECT_EQ(PageFormats("en_US").mediumDate({2025, 3, 5}), "Mar 5, 2025");
  // Hour 24 is outside 0 to 23 and reads as a dash.
  EXPECT_EQ(PageFormats("en_US").hourOfDay(24, {2025, 3, 5}), "—");
  EXPECT_EQ(counted(1, "entry", "entries"), "1 entry");
  EXPECT_EQ(counted(0, "entry", "entries"), "0 entries");
}

}  // namespace
}  // namespace zarvik::app

// TZ is set to UTC and tzset called before any test runs, so the time and day expectations do not
// depend on the machine's zone.
int main(int argc, char** argv) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
