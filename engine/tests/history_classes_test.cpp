/*
 * Tests history storage and its helpers: HistoryEntry JSON coding, the TypingHistory store on disk
 * and in memory, HistoryRecorder's session splitting, and the Insights figures, encodings and
 * calendar rules. TempFolder gives each test its own scratch folder, and EastOfUtc pins the local
 * time zone, so disk and calendar results do not depend on the machine. The session helper fixes
 * the id at 0 and the application name at App, which several expectations rely on.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <vector>

#include "DomainError.h"
#include "EngineBridge.h"
#include "HistoryRecorder.h"
#include "Insights.h"
#include "TypingHistory.h"

namespace fs = std::filesystem;
using namespace zarvik;

namespace {

HistoryEntry session(double started, double ended, std::string appID, std::string text) {
  return HistoryEntry{0, momentAt(started), momentAt(ended), std::move(appID), "App", std::move(text)};
}

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the process id and the test name, so parallel runs and separate tests
    // never share files. remove_all first clears anything left behind by an earlier run.
    root_ = fs::temp_directory_path() / ("zarvik-engine-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

// Six hours east of UTC, no daylight saving, for the tests of one fixture.
class EastOfUtc : public ::testing::Test {
 protected:
  // TZ uses the POSIX form, where <+06> names the zone and -6 means six hours ahead of UTC; tzset
  // makes the C library reread it.
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) old_ = tz;
    ::setenv("TZ", "<+06>-6", 1);
    ::tzset();
  }
  // Restores the previous TZ, or unsets it when there was none, so later tests see the original
  // zone.
  void TearDown() override {
    if (old_) ::setenv("TZ", old_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  std::optional<std::string> old_;
};

}  // namespace

// ---- HistoryEntry ----------------------------------------------------------------

TEST(HistoryEntryCoding, RoundTripsAndReadsTheIdAsOptional) {
  HistoryEntry e{42, momentAt(1741150800.125), momentAt(1741150860.5), "com.apple.Notes", "Notes", "আমি"};
  // An entry with fractional times round-trips through encodeEngineJSON and back unchanged.
  EXPECT_EQ(nlohmann::json::parse(encodeEngineJSON(e)).get<HistoryEntry>(), e);

  auto j = nlohmann::json::parse(R"({"started":1,"ended":2,"appId":"a","appName":"A","text":"t"})");
  // A missing id and a null id both decode as 0.
  EXPECT_EQ(j.get<HistoryEntry>().id, 0);
  j["id"] = nullptr;
  EXPECT_EQ(j.get<HistoryEntry>().id, 0);

  for (const char* bad :
       {R"({"started":1,"ended":2,"appId":"a","appName":"A"})",
        R"({"started":"1","ended":2,"appId":"a","appName":"A","text":"t"})",
        R"({"id":"1","started":1,"ended":2,"appId":"a","appName":"A","text":"t"})", R"([0,1,2,"a","A","t"])", "null"}) {
    // Rejected inputs: a missing text, a started time given as a string, an id given as a string,
    // an array instead of an object, and null.
    EXPECT_EQ(decodeJSON<HistoryEntry>(bad), std::nullopt) << bad;
  }
}

// ---- TypingHistory ---------------------------------------------------------------

TEST_F(TempFolder, TypingHistoryStoresListsAndDeletes) {
  fs::path file = root_ / "Zarvik" / "history.sqlite";
  {
    TypingHistory history(file);
    int64_t first = history.add(session(100, 160, "com.apple.Notes", "আমি ভাত খাই"));
    int64_t second = history.add(session(200, 230, "com.apple.Safari", "100% sure"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(history.count(), 2);

    auto all = history.entries("", 10, 0);
    ASSERT_EQ(all.size(), 2u);
    // Newest first: the later session comes before the earlier one.
    EXPECT_EQ(all[0].text, "100% sure");
    EXPECT_EQ(all[1], (HistoryEntry{1, momentAt(100), momentAt(160), "com.apple.Notes", "App", "আমি ভাত খাই"}));
    // The percent sign is matched as itself, finding only the one entry whose text contains it
    // rather than both.
    EXPECT_EQ(history.entries("%", 10, 0).size(), 1u);
    EXPECT_EQ(history.entries("notes", 10, 0).size(), 0u);  // the name is "App"

    // Limits and offsets out of range are clamped, never an error.
    EXPECT_TRUE(history.entries("", -5, 0).empty());
    // A limit of -5 clamps to 0 and lists nothing. INT64_MAX with offset -3 becomes UINT32_MAX
    // with offset 0 and lists both entries. An offset of INT64_MAX skips both.
    EXPECT_EQ(history.entries("", std::numeric_limits<int64_t>::max(), -3).size(), 2u);
    EXPECT_TRUE(history.entries("", 10, std::numeric_limits<int64_t>::max()).empty());

    // The first session ended exactly at 160, which is not before the cut-off, so it stays; 160.5
    // removes it.
    history.prune(momentAt(160));
    EXPECT_EQ(history.count(), 2);
    history.prune(momentAt(160.5));
    EXPECT_EQ(history.count(), 1);
    history.deleteEntry(second);
    EXPECT_EQ(history.count(), 0);
    history.add(session(1, 2, "a", "t"));
    history.deleteAll();
    EXPECT_EQ(history.count(), 0);
    // Rows 1 to 3 were used, so the next id is 4; deleting does not free ids for reuse.
    EXPECT_EQ(history.add(session(1, 2, "a", "t")), 4);
  }
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The store file is readable and writable by its owner only, and the Zarvik folder created for
  // it is 0700.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((root_ / "Zarvik").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TempFolder, TypingHistoryThatCannotOpenThrows) {
  // A file where its folder should be: nothing can be made below it.
  std::ofstream(root_ / "not-a-folder") << "";
  try {
    TypingHistory history(root_ / "not-a-folder" / "history.sqlite");
    FAIL() << "opened below a file";
  } catch (const DomainError& e) {
    EXPECT_EQ(e.domain(), "Zarvik.TypingHistory");
    EXPECT_EQ(e.code(), 1);
    EXPECT_EQ(e.localizedDescription(), "Couldn't open the history");
  }
}

TEST(TypingHistory, WithoutALocationItLivesInMemory) {
  TypingHistory history;
  history.add(session(1, 2, "a", "t"));
  EXPECT_EQ(history.count(), 1);
  // Text the engine cannot take (not UTF-8) is not stored.
  EXPECT_EQ(history.add(session(1, 2, "a", "\xff")), 0);
}

TEST(TypingHistory, DefaultLocationIsInTheDataFolder) {
  std::optional<std::string> old;
  if (const char* x = std::getenv("XDG_DATA_HOME")) old = x;
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  // An absolute XDG_DATA_HOME is used directly, with Zarvik and the file name below it.
  EXPECT_EQ(TypingHistory::defaultURL(), fs::path("/data/home/Zarvik/history.sqlite"));
  ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
  // A relative value falls back to HOME, giving .local/share/Zarvik/history.sqlite below it. This
  // needs HOME to be absolute, or defaultURL aborts the test process.
  EXPECT_EQ(TypingHistory::defaultURL().filename(), "history.sqlite");
  EXPECT_EQ(TypingHistory::defaultURL().parent_path().parent_path().filename(), "share");
  if (old) ::setenv("XDG_DATA_HOME", old->c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

// ---- HistoryRecorder -------------------------------------------------------------

TEST(HistoryRecorder, HandsFinishedSessionsToTheCallback) {
  std::vector<HistoryEntry> finished;
  HistoryRecorder recorder([&](const HistoryEntry& e) { finished.push_back(e); });
  EXPECT_EQ(recorder.idleLimit(), 120);
  const HistoryRecorder::App notes{"com.apple.Notes", "Notes"}, mail{"com.apple.mail", "Mail"};

  recorder.record("আমি ", notes, momentAt(10));
  // The trailing x typed here is removed by the backspace from the same application at 25.
  recorder.record("ভাতx", notes, momentAt(20));
  recorder.deleteBackward(mail, momentAt(21));  // not the open session's application
  recorder.deleteBackward(notes, momentAt(25));
  EXPECT_EQ(recorder.text(), "আমি ভাত");
  EXPECT_TRUE(finished.empty());

  // Typing in another application ends the open session. Its end time is that session's last
  // activity, 25, not the 30 of the new keystroke.
  recorder.record("hello", mail, momentAt(30));
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0], (HistoryEntry{0, momentAt(10), momentAt(25), "com.apple.Notes", "Notes", "আমি ভাত"}));

  recorder.setIdleLimit(60);
  EXPECT_EQ(recorder.idleLimit(), 60);
  recorder.record(" again", mail, momentAt(90));  // exactly 60 s: same session
  EXPECT_EQ(finished.size(), 1u);
  // 150.001 is 60.001 seconds after the keystroke at 90, just over the limit, so the session of
  // mail closes with both of its pieces joined.
  recorder.record("later", mail, momentAt(150.001));
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[1].text, "hello again");

  // A replaced callback gets the rest.
  std::vector<HistoryEntry> other;
  recorder.onFinish = [&](const HistoryEntry& e) { other.push_back(e); };
  // flush hands the open session to whatever onFinish holds now; the second flush finds no session
  // and calls nothing.
  recorder.flush();
  recorder.flush();
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].text, "later");
  EXPECT_EQ(recorder.text(), "");
}

// With no onFinish set, finishing sessions on an application change or on flush still clears the
// text instead of failing.
TEST(HistoryRecorder, WorksWithoutACallback) {
  HistoryRecorder recorder;
  recorder.record("x", {"a", "A"}, momentAt(1));
  recorder.record("y", {"b", "B"}, momentAt(2));
  recorder.flush();
  EXPECT_EQ(recorder.text(), "");
}

// ---- Insights ----------------------------------------------------------------------

TEST(Insights, SummaryDecodesEveryFigure) {
  std::vector<HistoryEntry> entries = {session(0, 60, "com.apple.mail", "আমি ভাত খাই আমি english words here"),
                                       session(100, 130, "net.whatsapp.WhatsApp", "আমি তুমি সে")};
  Insights::Daily daily = {{"2025-03-03", 10}, {"2025-03-04", 5}};
  auto s = Insights::summary(entries, daily, momentAt(1741150800));  // 2025-03-05 05:00 UTC
  // The two sessions last 60 and 30 seconds, 1.5 minutes together, and 10 words over that is about
  // 6.67, expected as 7.
  EXPECT_EQ(s.wpm, 7);                                               // 10 words in 1.5 minutes
  EXPECT_EQ(s.speedLevel, "Getting started");
  ASSERT_EQ(s.categories.size(), 7u);
  // Seven words, four of them Bangla; three words, all Bangla.
  EXPECT_EQ(s.categories[0], (Insights::Summary::Row{Insights::AppCategory::email, 7, 1, 4}));
  EXPECT_EQ(s.categories[1], (Insights::Summary::Row{Insights::AppCategory::personal, 3, 1, 3}));
  EXPECT_EQ(s.apps, 2);
  // bangla 7 is the 4 plus 3 Bangla words of the two entries; english 3 is the remaining words of
  // the first entry.
  EXPECT_EQ(s.bangla, 7);
  EXPECT_EQ(s.english, 3);
  ASSERT_FALSE(s.topWords.empty());
  EXPECT_EQ(s.topWords[0], (Insights::Summary::Word{"আমি", 3}));
  // Five unique words matches the distinct Bangla words only: three from the first entry plus two
  // new ones in the second. The English words are not counted.
  EXPECT_EQ(s.uniqueWords, 5);
  EXPECT_TRUE(s.busiestHour.has_value());
  // The two daily counts fall on consecutive days, so the longest run is 2.
  EXPECT_EQ(s.longestStreak, 2);
}

TEST(Insights, InputIsWrittenAsTheJsonCoderWouldWriteIt) {
  Insights::Input in{
      {HistoryEntry{-7, momentAt(0.1), momentAt(1741150800.125), "com.x\"y", "Na\\me", "a\tb\n\x01\x7f \"q\" আমি 😀 /"},
       HistoryEntry{9, momentAt(1e300), momentAt(-0.0), "", "", ""}},
      {{"2025-03-05", 12}, {"2025-03-04", -1}},
      "2025-03-05"};
  // The expected value is built with nlohmann::json and compared after parsing, so only content
  // matters, not key order or escape style. The entries cover a negative id, a huge time, negative
  // zero, escapes and empty strings.
  nlohmann::json expected = {{"entries", nlohmann::json::array()}, {"daily", in.daily}, {"today", in.today}};
  for (const auto& e : in.entries) {
    expected["entries"].push_back({{"id", e.id},
                                   {"started", secondsSince1970(e.started)},
                                   {"ended", secondsSince1970(e.ended)},
                                   {"appId", e.appID},
                                   {"appName", e.appName},
                                   {"text", e.text}});
  }
  std::string text = Insights::encode(in);
  EXPECT_EQ(nlohmann::json::parse(text), expected) << text;
  // The empty input must match exactly, in the order entries, daily, today.
  EXPECT_EQ(Insights::encode(Insights::Input{}), R"({"entries":[],"daily":{},"today":""})");

  for (const char* bad : {"\xff", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe0\xa6"}) {
    Insights::Input b;
    b.entries.push_back(session(0, 1, "a", bad));
    // Each string in the list makes the whole encoding come out as null.
    EXPECT_EQ(Insights::encode(b), "null") << bad;
  }
}

TEST(Insights, AnswersTheEmptySummaryWhenTheEngineCannotAnswer) {
  // The empty summary has no label, no rows and no busiest hour; summary answers with it for each
  // refused input below.
  const auto& empty = Insights::emptySummary();
  EXPECT_EQ(empty.speedLevel, "");
  EXPECT_TRUE(empty.categories.empty());
  EXPECT_FALSE(empty.busiestHour);

  // A negative daily count is refused by the engine.
  EXPECT_EQ(Insights::summary({}, {{"2025-03-05", -1}}), empty);
  // Text that is not UTF-8 cannot be encoded; the engine gets "null".
  EXPECT_EQ(Insights::summary({session(0, 1, "a", "\xff")}, {}), empty);
  // A time that is not a number goes out as null, which the engine refuses.
  EXPECT_EQ(Insights::summary({session(std::nan(""), 1, "a", "x")}, {}), empty);
}

TEST(Insights, DecodingNeedsEveryMemberAndKnownCategories) {
  auto decodeSummary = [](const std::string& json) { return decodeJSON<Insights::Summary>(json); };
  std::string full = R"({"apps":1,"bangla":2,"categories":[{"category":"web","entries":1,"words":3}],)"
                     R"("currentStreak":4,"english":5,"longestStreak":6,"speedLevel":"Fast",)"
                     R"("topWords":[{"count":7,"word":"w"}],"uniqueWords":8,"wpm":9})";
  auto s = decodeSummary(full);
  ASSERT_TRUE(s);
  // busiestHour may be absent, while every other member in the text is required.
  EXPECT_FALSE(s->busiestHour);  // absent
  EXPECT_EQ(s->categories[0].category, Insights::AppCategory::web);
  EXPECT_EQ(s->topWords[0], (Insights::Summary::Word{"w", 7}));

  std::string unknown = full;
  unknown.replace(unknown.find("web"), 3, "WEB");
  // Category names are matched exactly, so an upper-case one fails the whole decode.
  EXPECT_FALSE(decodeSummary(unknown));
  std::string missing = full;
  missing.replace(missing.find("\"wpm\":9"), 7, "\"x\":9");
  // Renaming wpm away leaves a required member missing, which also fails.
  EXPECT_FALSE(decodeSummary(missing));
  EXPECT_FALSE(decodeSummary("{}"));
}

TEST_F(EastOfUtc, DayKeysAndStreaksUseTheLocalGregorianDate) {
  // 2025-03-04 18:30 UTC is already 2025-03-05 00:30 here.
  Moment justAfterMidnight = momentAt(1741113000);
  // Half an hour after local midnight already has the new day's key, while an hour earlier has the
  // previous day's.
  EXPECT_EQ(Insights::dayKey(justAfterMidnight), "2025-03-05");
  EXPECT_EQ(Insights::dayKey(momentAt(1741113000 - 3600)), "2025-03-04");
  EXPECT_EQ(Insights::currentStreak({{"2025-03-05", 3}, {"2025-03-04", 1}}, justAfterMidnight), 2);
  // A streak may end yesterday and still count, so a single day before today gives 1; a day two
  // days back gives 0.
  EXPECT_EQ(Insights::currentStreak({{"2025-03-04", 1}}, justAfterMidnight), 1);  // up to yesterday
  EXPECT_EQ(Insights::currentStreak({{"2025-03-03", 1}}, justAfterMidnight), 0);
  // Two days with one day between them form separate runs of 1.
  EXPECT_EQ(Insights::longestStreak({{"2025-03-03", 1}, {"2025-03-05", 1}}), 1);

  // An entry begun just after local midnight counts for hour 0.
  EXPECT_EQ(Insights::busiestHour({session(1741113000, 1741113060, "a", "a b c")}), 0);
  EXPECT_EQ(Insights::busiestHour({}), std::nullopt);
}

TEST(Insights, SingleFigures) {
  std::vector<HistoryEntry> entries = {session(0, 60, "com.apple.Notes", "আমি আমি ভাত খাই café")};
  // Five words in one minute give 5 words per minute.
  EXPECT_EQ(Insights::wpm(entries), 5);
  EXPECT_EQ(Insights::topWords(entries, 1), (std::vector<std::pair<std::string, int64_t>>{{"আমি", 2}}));
  // topWords returns at most the count asked for. 1 gives the repeated word with its count of 2, 0
  // gives none, and 10 stops at the three distinct Bangla words, leaving the last word out.
  EXPECT_EQ(Insights::topWords(entries, 0).size(), 0u);
  EXPECT_EQ(Insights::topWords(entries, 10).size(), 3u);
  EXPECT_EQ(Insights::uniqueWords(entries), 3);
  // The split is 4 Bangla words to 1 other.
  EXPECT_EQ(Insights::languageSplit(entries), (std::pair<int64_t, int64_t>{4, 1}));
  auto usage = Insights::usage(entries);
  EXPECT_EQ(usage.apps, 1);
  // Usage lists seven category rows here, as in the summary test. The first row is documents,
  // holding the entry's 5 words.
  ASSERT_EQ(usage.rows.size(), 7u);
  EXPECT_EQ(usage.rows[0].category, Insights::AppCategory::documents);
  EXPECT_EQ(usage.rows[0].words, 5);
  EXPECT_EQ(usage.rows[0].entries, 1);
}

TEST(Insights, CategoriesAndLabels) {
  EXPECT_EQ(Insights::category("com.apple.Safari"), Insights::AppCategory::web);
  EXPECT_EQ(Insights::category("myorg.editor"), Insights::AppCategory::other);
  EXPECT_EQ(Insights::appCategory("documents"), Insights::AppCategory::documents);
  // appCategory takes exact raw values: a singular form, a different case and an empty name all
  // give nullopt.
  for (const char* name : {"document", "AI", ""}) EXPECT_EQ(Insights::appCategory(name), std::nullopt) << name;
  EXPECT_EQ(Insights::title(Insights::AppCategory::ai), "AI chats");
  EXPECT_EQ(Insights::rawValue(Insights::allCategories.back()), "other");

  // Speeds below zero get the not-enough label, and INT64_MAX gets the top label.
  EXPECT_EQ(Insights::speedLabel(-5), "Not enough typing yet");
  EXPECT_EQ(Insights::speedLabel(25), "Fast");
  EXPECT_EQ(Insights::speedLabel(std::numeric_limits<int64_t>::max()), "Lightning fast");
  EXPECT_EQ(Insights::lengthLabel(-5), "Your first words will show up here.");
  EXPECT_EQ(Insights::lengthLabel(1600), "You've written 2 newspaper columns!");
}
