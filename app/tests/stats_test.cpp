// The statistics record, day keys, and the statistics store.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "Files.h"
#include "TempFolder.h"
#include "UserDefaults.h"
#include "ZarvikStats.h"
#include "fakes/ManualScheduler.h"

namespace zarvik::app {
namespace {

using nlohmann::json;
using zarvik::testing::readFile;
using zarvik::testing::TempFolder;
using zarvik::testing::writeFile;

// Runs the body in a time zone, then restores the one before.
class InZone {
 public:
  // The earlier TZ is saved only if it was set; tzset makes the C time functions read the new
  // zone.
  explicit InZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // Puts back the earlier zone, or unsets TZ if there was none, so no case leaks its zone into the
  // next.
  ~InZone() {
    if (old_) ::setenv("TZ", old_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  // Empty when TZ was unset before.
  std::optional<std::string> old_;
};

// 2026-03-07 12:00:00 UTC.
constexpr double march7Noon = 1'772'884'800;

// Dhaka is six hours ahead, so noon UTC plus six hours is local midnight and the next day. Los
// Angeles is behind, so the same moment is still the 7th, and 00:01 UTC is the 6th there. Years
// below 1000 keep four digits, and a fractional second stays on its day.
TEST(DayKey, LocalGregorianDate) {
  struct Case {
    const char* zone;
    double moment;
    const char* key;
  };
  const Case cases[] = {
      {"UTC", march7Noon, "2026-03-07"},
      {"Asia/Dhaka", march7Noon + 6 * 3600 - 1, "2026-03-07"},  // 23:59:59 in Dhaka
      {"Asia/Dhaka", march7Noon + 6 * 3600, "2026-03-08"},      // midnight in Dhaka
      {"America/Los_Angeles", march7Noon + 6 * 3600, "2026-03-07"},
      {"America/Los_Angeles", march7Noon - 12 * 3600 + 60, "2026-03-06"},
      {"UTC", -30'641'716'800.0, "0999-01-01"},
      {"UTC", -30'610'310'400.0 + 0.5, "0999-12-31"},
  };
  for (const auto& c : cases) {
    // Set for this case alone and restored when the iteration ends.
    InZone zone(c.zone);
    EXPECT_EQ(dayKey(c.moment), c.key) << c.zone << " " << c.moment;
  }
}

TEST(DayKey, TheLocaleCalendarNeverChangesTheKey) {
  InZone zone("UTC");
  for (const char* locale : {"th_TH.UTF-8", "fa_IR.UTF-8", "bn_BD.UTF-8", "C.UTF-8"}) {
    ::setenv("LC_ALL", locale, 1);
    // The empty name makes setlocale take LC_ALL from the environment, so the key is checked under
    // each locale in turn.
    std::setlocale(LC_ALL, "");
    EXPECT_EQ(dayKey(march7Noon), "2026-03-07") << locale;
  }
  ::unsetenv("LC_ALL");
  // Returns to the C locale so later tests are not affected.
  std::setlocale(LC_ALL, "C");
}

TEST(StatsRecord, DecodesMemberByMember) {
  auto whole = decodeStats(R"({"daily": {"2026-03-07": 5, "odd": -2}, "fixes": -1, "picks": 0, "x": "y"})");
  ASSERT_TRUE(whole.record);
  EXPECT_EQ(whole.record->daily, (std::map<std::string, int64_t>{{"2026-03-07", 5}, {"odd", -2}}));
  EXPECT_EQ(whole.record->fixes, -1);
  EXPECT_TRUE(whole.missing.empty());

  auto partial = decodeStats(R"({"daily": {"a": 1, "b": 3.5, "c": "4"}, "fixes": "2"})");
  ASSERT_TRUE(partial.record);
  EXPECT_EQ(partial.record->daily, (std::map<std::string, int64_t>{{"a", 1}}));
  EXPECT_EQ(partial.skippedDays, 2);
  EXPECT_EQ(partial.missing, (std::vector<std::string>{"fixes", "picks"}));

  EXPECT_FALSE(decodeStats("[]").record);
  EXPECT_FALSE(decodeStats("").record);
  // Encoded compactly with daily, fixes and picks in that order.
  EXPECT_EQ(encodeStats({{{"2026-03-07", 3}}, 1, 2}), R"({"daily":{"2026-03-07":3},"fixes":1,"picks":2})");
}

// Words split on any white space, including no-break and em spaces. A word counts when it holds
// any Bangla character, so "aক" and "১২৩" count and "ami" does not.
TEST(StatsRecord, CountsBanglaWordsBetweenWhiteSpace) {
  const std::pair<const char*, int64_t> cases[] = {
      {"আমি ভাত খাই", 3}, {"ami ভাত", 1},   {"hello 123 ... 🙂", 0},
      {"১২৩", 1},         {"  আমি\t\n", 1}, {"ক\u00a0খ\u2003গ", 3},
      {"aক", 1},          {"", 0},
  };
  for (const auto& [text, count] : cases) EXPECT_EQ(banglaWordCount(text), count) << text;
}

class StatsStore : public ::testing::Test {
 protected:
  // zone_ is declared first, so Dhaka is in force before the store exists and until after it is
  // gone. The clock starts at 18:00 on 7 March in Dhaka.
  StatsStore() : zone_("Asia/Dhaka"), clock(march7Noon) {}
  std::unique_ptr<ZarvikStats> make() {
    // The writer is flushed after construction, so the initial file is already on disk.
    auto s = std::make_unique<ZarvikStats>(ZarvikStats::Context{tmp.path(), &defaults, &writer, &clock});
    writer.flush();
    return s;
  }
  json file() {
    // Flushing first makes pending writes visible to the read.
    writer.flush();
    return json::parse(readFile(tmp / "stats.json"));
  }
  InZone zone_;
  TempFolder tmp;
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  platform::ManualClock clock;
};

TEST_F(StatsStore, CommitsCountIntoTheLocalDay) {
  auto s = make();
  EXPECT_EQ(file(), json::parse(R"({"daily":{},"fixes":0,"picks":0})"));
  // 3 + 1 + 0 Bangla words make today's 4.
  s->recordCommit("আমি ভাত খাই");
  s->recordCommit("ami ভাত");
  s->recordCommit("hello, 42!");
  EXPECT_EQ(s->todayWords(), 4);
  EXPECT_EQ(file()["daily"]["2026-03-07"], 4);
  // 18:00 UTC is midnight in Dhaka: a new day.
  clock.set(march7Noon + 6 * 3600);
  s->recordCommit("১২৩");
  EXPECT_EQ(s->todayWords(), 1);
  EXPECT_EQ(s->totalWords(), 5);
  EXPECT_EQ(file()["daily"]["2026-03-08"], 1);
}

TEST_F(StatsStore, PicksAndFixes) {
  auto s = make();
  // Equal words count as a pick only when the flag is set; differing words count as a fix.
  s->recordOutcome({"আমি", "আমি", true});
  s->recordOutcome({"আমি", "আমি", false});
  s->recordOutcome({"আমী", "আমি", false});
  EXPECT_EQ(s->picks(), 1);
  EXPECT_EQ(s->fixes(), 1);
  EXPECT_EQ(file()["picks"], 1);
  EXPECT_EQ(file()["fixes"], 1);
}

// Today is 2026-03-07 in Dhaka. The streak runs back over consecutive days from today, or from
// yesterday when today has no entry. A zero count for today is treated as absent, and any gap
// stops it.
TEST_F(StatsStore, StreakCountsBackFromTodayOrYesterday) {
  struct Case {
    std::map<std::string, int64_t> daily;
    int64_t streak;
  };
  const Case cases[] = {
      {{{"2026-03-07", 1}, {"2026-03-06", 2}, {"2026-03-05", 3}}, 3},
      {{{"2026-03-06", 2}, {"2026-03-05", 3}}, 2},
      {{{"2026-03-07", 1}, {"2026-03-05", 3}}, 1},
      {{{"2026-03-05", 3}}, 0},
      {{{"2026-03-07", 0}, {"2026-03-06", 1}}, 1},
      {{{"2026-03-01", 1}, {"2026-02-28", 1}, {"2026-03-07", 1}}, 1},
      {{}, 0},
  };
  auto s = make();
  for (const auto& c : cases) {
    s->setDaily(c.daily);
    EXPECT_EQ(s->streak(), c.streak);
  }
  // Across the end of February.
  clock.set(march7Noon - 6 * 86400);
  s->setDaily({{"2026-03-01", 1}, {"2026-02-28", 1}, {"2026-02-27", 1}});
  EXPECT_EQ(s->streak(), 3);
  EXPECT_EQ(s->todayWords(), 1);
}

TEST_F(StatsStore, MissingMembersComeFromTheOlderDefaultsAlone) {
  // Defaults that a newer file already covers are ignored. Only the missing picks come from
  // picksByUser (6), and the daily 9 and fixes 4 are not used.
  defaults.values = {{"dailyWords", {{"2025-01-01", 9}}}, {"fixesByZarvik", 4}, {"picksByUser", 6}};
  writeFile(tmp / "stats.json", R"({"daily": {"2026-03-07": 2}, "fixes": 1})");
  auto s = make();
  EXPECT_EQ(s->daily(), (std::map<std::string, int64_t>{{"2026-03-07", 2}}));
  EXPECT_EQ(s->fixes(), 1);
  EXPECT_EQ(s->picks(), 6);
  // The incomplete file is set aside once and rewritten with the filled-in member.
  EXPECT_EQ(zarvik::testing::asideCount(tmp / "stats.json"), 1);
  EXPECT_EQ(file()["picks"], 6);
}

TEST_F(StatsStore, AnUnreadableFileIsKeptAsideAndTheDefaultsUsed) {
  // The "x" day makes the whole old daily map unusable. The fixes default still applies, and picks
  // fall to 0 because no default exists for them.
  defaults.values = {{"dailyWords", {{"2025-01-01", 9}, {"2025-01-02", "x"}}}, {"fixesByZarvik", 4}};
  writeFile(tmp / "stats.json", "\x00\x01");
  auto s = make();
  EXPECT_TRUE(s->daily().empty());  // one bad old value: the old map is unusable
  EXPECT_EQ(s->fixes(), 4);
  EXPECT_EQ(s->picks(), 0);
  EXPECT_EQ(zarvik::testing::asideCount(tmp / "stats.json"), 1);
  EXPECT_EQ(file(), json::parse(R"({"daily":{},"fixes":4,"picks":0})"));
}

}  // namespace
}  // namespace zarvik::app
