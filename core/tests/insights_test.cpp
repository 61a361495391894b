/*
 * Tests the insights module: how application ids map to fixed categories, the speed and length
 * labels, how text splits into words and how each word's language is judged, and the JSON summary
 * built from entries, a per-day count map and today's date. Most cases call core_insights_summary
 * and compare the parsed output. A fuzz test and a list of edge inputs check that the in-place
 * reader insights::read_input accepts exactly what the general json::decode record reader accepts.
 * A fixture pins the TZ variable, so results based on local hours and dates do not depend on the
 * machine.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "history.h"
#include "insights.h"
#include "zarvik/core.h"

using namespace zarvik;
using insights::AppCategory;

namespace {

// Copies and releases an engine string. Null becomes "<null>" so the std::string is never built
// from a null pointer.
std::string take(char* text) {
  std::string s(text ? text : "<null>");
  core_string_free(text);
  return s;
}

// Produces an entry as parsed JSON through the history writer, with id 0 and the fixed name "App".
json::Value entry(double started, double ended, const std::string& app_id, const std::string& text) {
  return json::Value::parse(history::entry_json({0, started, ended, app_id, "App", text}).dump());
}

// The summary of the entries (and daily map and today) as parsed JSON.
json::Value summary(const std::vector<json::Value>& entries, const json::Value& daily = json::Value::object(),
                    const char* today = "2025-03-05") {
  // Passing a null today writes JSON null, which makes the summary fall back to its own default
  // date.
  json::Value in = {{"entries", entries}, {"daily", daily}, {"today", today ? json::Value(today) : json::Value()}};
  std::string out = take(core_insights_summary(in.dump().c_str()));
  return json::Value::parse(out);
}

// Runs the tests of a fixture in a fixed local time zone six hours east of
// UTC, with no daylight saving, and puts the old one back afterwards.
class LocalTime : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saves the caller's TZ and then sets a POSIX zone string six hours east with no daylight
    // rule. tzset makes the C library reread it.
    const char* tz = std::getenv("TZ");
    had_tz_ = tz != nullptr;
    if (had_tz_) old_tz_ = tz;
    ::setenv("TZ", "<+06>-6", 1);
    ::tzset();
  }
  void TearDown() override {
    // Puts the earlier TZ back, or removes it if there was none, and rereads it.
    if (had_tz_) ::setenv("TZ", old_tz_.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  // Seconds since 1970 of a local moment in that zone.
  static double local(int y, int mo, int d, int h, int mi) {
    // timegm reads the fields as UTC, and subtracting six hours gives the instant this zone shows
    // as that wall time. For example, 00:20 local becomes 18:20 UTC on the previous day.
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    return static_cast<double>(timegm(&tm)) - 6 * 3600;
  }
  bool had_tz_ = false;
  std::string old_tz_;
};

// Gives the category names in the order the summary lists its rows.
std::vector<std::string> category_order(const json::Value& s) {
  std::vector<std::string> out;
  for (const auto& row : s["categories"]) out.push_back(row["category"].get<std::string>());
  return out;
}

}  // namespace

// ---- Labels and categories -------------------------------------------------------

TEST(InsightsLabels, EveryKnownApplicationFallsInItsCategory) {
  // Each known id is checked through both the C++ lookup and the C call, which returns the
  // category's name.
  struct Case {
    AppCategory category;
    std::vector<const char*> ids;
  };
  const std::vector<Case> cases = {
      {AppCategory::ai,
       {"com.openai.chat", "com.anthropic.claudefordesktop", "com.google.geminimacos", "ai.perplexity.mac",
        "chatgpt.exe", "claude.exe", "perplexity.exe"}},
      {AppCategory::personal,
       {"net.whatsapp.WhatsApp", "com.apple.MobileSMS", "ru.keepcoder.Telegram", "org.whispersystems.signal-desktop",
        "com.hnc.Discord", "com.facebook.archon", "com.facebook.Messenger", "WhatsApp.exe", "Telegram.exe",
        "Discord.exe", "Signal.exe", "Messenger.exe", "telegram-desktop", "discord", "signal-desktop"}},
      {AppCategory::work,
       {"com.tinyspeck.slackmacgap", "com.microsoft.teams2", "com.microsoft.teams", "us.zoom.xos", "slack.exe",
        "ms-teams.exe", "Teams.exe", "Zoom.exe", "slack"}},
      {AppCategory::email,
       {"com.apple.mail", "com.microsoft.Outlook", "com.google.Gmail", "OUTLOOK.EXE", "olk.exe", "thunderbird.exe",
        "thunderbird", "evolution"}},
      {AppCategory::documents,
       {"com.apple.Notes",
        "com.apple.TextEdit",
        "com.apple.iWork.Pages",
        "com.apple.iWork.Keynote",
        "com.microsoft.Word",
        "com.microsoft.Powerpoint",
        "com.microsoft.Excel",
        "notion.id",
        "md.obsidian",
        "WINWORD.EXE",
        "POWERPNT.EXE",
        "EXCEL.EXE",
        "ONENOTE.EXE",
        "notepad.exe",
        "wordpad.exe",
        "Notion.exe",
        "Obsidian.exe",
        "soffice.bin",
        "libreoffice",
        "gedit",
        "gnome-text-editor",
        "kate",
        "obsidian"}},
      {AppCategory::web,
       {"com.google.Chrome", "com.apple.Safari", "company.thebrowser.Browser", "org.mozilla.firefox",
        "com.microsoft.edgemac", "com.brave.Browser", "chrome.exe", "msedge.exe", "firefox.exe", "brave.exe",
        "opera.exe", "firefox", "google-chrome", "chromium", "brave-browser"}},
  };
  size_t total = 0;
  for (const auto& c : cases) {
    for (const char* id : c.ids) {
      EXPECT_EQ(insights::category_for_app(id), c.category) << id;
      EXPECT_EQ(take(core_insights_category(id)), insights::app_category_name(c.category)) << id;
      ++total;
    }
  }
  // The count guards against a table row being lost: 7 + 15 + 9 + 8 + 23 + 15 = 77 ids.
  EXPECT_EQ(total, 77u);
}

TEST(InsightsLabels, SubstringRulesAndEverythingElse) {
  struct Case {
    const char* id;
    const char* name;
  };
  // Matching ignores case, the ai substrings are checked before the email one, and a substring
  // inside a longer id still counts. Lower-casing follows Unicode, so capitals that do not fold to
  // plain ASCII never form "mail".
  for (const Case& c : std::vector<Case>{
           {"COM.APPLE.SAFARI", "web"},
           {"myorg.chatgpt.desktop", "ai"},
           {"my.Claude.app", "ai"},
           {"x.gemini", "ai"},
           {"myorg.smartemail", "email"},
           {"myorg.mail.claude", "ai"},  // the ai substrings come first
           {"com.apple.mailx", "email"},
           {"myorg.editor", "other"},
           {"", "other"},
           {"\xff\xfemail", "other"},      // not UTF-8: the empty identifier
           {"com.example.MAİL", "other"},  // İ lower-cases to i and a combining dot
           {"ΜAIL.app", "other"},          // a Greek capital mu lower-cases to μ, not m
       }) {
    EXPECT_EQ(take(core_insights_category(c.id)), c.name) << c.id;
  }
  // A null id reads as the empty id and falls under "other".
  EXPECT_EQ(take(core_insights_category(nullptr)), "other");
}

TEST(InsightsLabels, CategoryNamesAndTitlesInTheirFixedOrder) {
  std::vector<std::pair<std::string, std::string>> got;
  // kAllCategories fixes the order that the summary's category rows also follow when they tie.
  for (AppCategory c : insights::kAllCategories) {
    got.emplace_back(insights::app_category_name(c), insights::app_category_title(c));
  }
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"ai", "AI chats"},
                                                                   {"personal", "Personal messages"},
                                                                   {"work", "Work messages"},
                                                                   {"email", "Emails"},
                                                                   {"documents", "Documents"},
                                                                   {"web", "Web"},
                                                                   {"other", "Other apps"}}));
}

TEST(InsightsLabels, SpeedLabels) {
  struct Case {
    uint32_t wpm;
    const char* label;
  };
  // The bands are 0; 1 to 14; 15 to 24; 25 to 39; and 40 upward, up to the largest uint32.
  for (const Case& c : std::vector<Case>{{0, "Not enough typing yet"},
                                         {1, "Getting started"},
                                         {14, "Getting started"},
                                         {15, "Steady"},
                                         {24, "Steady"},
                                         {25, "Fast"},
                                         {39, "Fast"},
                                         {40, "Lightning fast"},
                                         {4294967295u, "Lightning fast"}}) {
    EXPECT_EQ(take(core_insights_speed_label(c.wpm)), c.label) << c.wpm;
  }
}

TEST(InsightsLabels, LengthSentences) {
  struct Case {
    uint64_t words;
    const char* sentence;
  };
  // The count is the word total divided by the unit's size, rounded down: 249 / 40 = 6, 799 / 250
  // = 3, and 89999 / 20000 = 4. Units of 40, 250, 800, 5000, 20000 and 90000 words are used, with
  // singular or plural wording, and even UINT64_MAX divides without overflow.
  for (const Case& c : std::vector<Case>{
           {0, "Your first words will show up here."},
           {1, "Every word counts. Keep going!"},
           {39, "Every word counts. Keep going!"},
           {40, "You've written 1 Facebook post!"},
           {80, "You've written 2 Facebook posts!"},
           {249, "You've written 6 Facebook posts!"},
           {250, "You've written 1 page of a book!"},
           {799, "You've written 3 pages of a book!"},
           {1600, "You've written 2 newspaper columns!"},
           {5000, "You've written 1 school textbook chapter!"},
           {20000, "You've written 1 Tagore short story!"},
           {89999, "You've written 4 Tagore short stories!"},
           {90000, "You've written 1 novel!"},
           {270000, "You've written 3 novels!"},
           {UINT64_MAX, "You've written 204963823041217 novels!"},
       }) {
    EXPECT_EQ(take(core_insights_length_label(c.words)), c.sentence) << c.words;
  }
}

// ---- Words -------------------------------------------------------------------------

TEST(InsightsWords, RawAndCleanedWords) {
  // Raw counting splits on Unicode white space (no-break, em and ideographic spaces and next-line
  // all separate words). The cleaned words also strip edge punctuation and drop tokens with
  // nothing left.
  EXPECT_EQ(insights::raw_word_count("আমি, ভাত খাই!!"), 3u);
  EXPECT_EQ(insights::words("আমি, ভাত খাই!!"), (std::vector<std::string_view>{"আমি", "ভাত", "খাই"}));
  EXPECT_EQ(insights::raw_word_count("  a\u00a0b\u2003c\u3000\u0085d\n"), 4u);
  EXPECT_EQ(insights::raw_word_count(""), 0u);
  EXPECT_EQ(insights::raw_word_count(" \t "), 0u);
  // Punctuation or emoji alone is a raw word but no cleaned word.
  EXPECT_EQ(insights::raw_word_count("hi 😀 ।"), 3u);
  EXPECT_EQ(insights::words("hi 😀 ।"), std::vector<std::string_view>{"hi"});
  // Edges are stripped, insides and letter case are kept.
  // The dandas lie outside the Bengali block and are stripped too.
  EXPECT_EQ(insights::words("“Don't…” (আমি।) «x-y» ॥"), (std::vector<std::string_view>{"Don't", "আমি", "x-y"}));
  // Zero-width joiner and non-joiner at the edges of a word are stripped too.
  EXPECT_EQ(insights::words("\u200cকি\u200d"), std::vector<std::string_view>{"কি"});
}

TEST(InsightsWords, LanguageOfAWord) {
  using insights::Language;
  struct Case {
    const char* word;
    Language language;
  };
  // A word with any Bengali-block character counts as Bangla, so Bengali digits and mixed
  // Latin-Bengali words do. Other letters, whatever their script, count as English. Words of
  // digits only count as neither.
  for (const Case& c : std::vector<Case>{{"আমি", Language::bangla},
                                         {"abcক", Language::bangla},
                                         {"১২৩", Language::bangla},
                                         {"café", Language::english},
                                         {"नमस्ते", Language::english},
                                         {"Привет", Language::english},
                                         {"123", Language::neither},
                                         {"٣٤", Language::neither}}) {
    EXPECT_EQ(insights::word_language(c.word), c.language) << c.word;
  }
}

// ---- The summary -------------------------------------------------------------------

TEST(InsightsSummary, AnEmptyHistory) {
  // The empty summary still lists all seven categories with zeros in their fixed order.
  // busiestHour is null, and members come out in sorted key order.
  EXPECT_EQ(take(core_insights_summary(R"({"entries":[]})")),
            R"({"apps":0,"bangla":0,"busiestHour":null,"categories":[)"
            R"({"bangla":0,"category":"ai","entries":0,"title":"AI chats","words":0},)"
            R"({"bangla":0,"category":"personal","entries":0,"title":"Personal messages","words":0},)"
            R"({"bangla":0,"category":"work","entries":0,"title":"Work messages","words":0},)"
            R"({"bangla":0,"category":"email","entries":0,"title":"Emails","words":0},)"
            R"({"bangla":0,"category":"documents","entries":0,"title":"Documents","words":0},)"
            R"({"bangla":0,"category":"web","entries":0,"title":"Web","words":0},)"
            R"({"bangla":0,"category":"other","entries":0,"title":"Other apps","words":0}],)"
            R"("currentStreak":0,"english":0,"longestStreak":0,"speedLevel":"Not enough typing yet",)"
            R"("topWords":[],"uniqueWords":0,"wpm":0})");
}

TEST(InsightsSummary, UnreadableInputAnswersAnEmptyObject) {
  const char* entry_ok = R"({"started":1,"ended":2,"appId":"a","appName":"A","text":"t"})";
  // Each of these must give "{}": a missing or repeated entries member, entries that are not an
  // array, trailing text, a negative or fractional day count, a null daily, a numeric today, one
  // invalid entry among good ones, and an invalid byte in today.
  std::vector<std::string> bad = {
      "",
      "null",
      "{}",                              // no entries
      R"({"entries":[]} x)",             // trailing text
      R"({"entries":[],"entries":[]})",  // given twice
      R"({"entries":{}})",
      R"({"entries":[],"daily":{"2025-03-05":-1}})",
      R"({"entries":[],"daily":{"2025-03-05":1.5}})",
      R"({"entries":[],"daily":null})",
      R"({"entries":[],"today":5})",
      std::string(R"({"entries":[)") + entry_ok + R"(,{"started":1}]})",  // one bad entry spoils all
      "{\"entries\":[],\"today\":\"\xff\"}",
  };
  for (const auto& in : bad) EXPECT_EQ(take(core_insights_summary(in.c_str())), "{}") << in;
  EXPECT_EQ(take(core_insights_summary(nullptr)), "{}");

  // Other members are ignored; today may be null; the array form is a record too.
  EXPECT_NE(take(core_insights_summary(R"({"entries":[],"today":null,"extra":[1,2]})")), "{}");
  EXPECT_NE(take(core_insights_summary(R"([[],{"2025-01-01":2},"2025-01-01"])")), "{}");
}

// The summary reads its input in place for speed; it must accept exactly what
// the engine's general record reader accepts.
namespace {

// Decodes with the general Decoder as a record named InsightsInput. entries is required and each
// element is read as a history entry; daily is optional and holds unsigned integers; today is an
// optional string. The answer is whether decoding succeeded.
bool general_reader_accepts(std::string_view text) {
  return json::decode<bool>(text,
                            [](json::Decoder& d, const json::Value& v) {
                              auto r = d.record(v, "InsightsInput", {{"entries"}, {"daily", false}, {"today", false}});
                              d.field(r, 0, [&](const json::Value* x) {
                                d.array(*x, [&](const json::Value& e, size_t) { history::decode_entry(d, e); });
                              });
                              d.field(r, 1, [&](const json::Value* x) {
                                // The pointer is null when daily is absent, and then nothing is
                                // checked.
                                if (x)
                                  d.object(*x,
                                           [&](const std::string&, const json::Value& n) { d.unsigned_integer(n); });
                              });
                              d.field(r, 2, [&](const json::Value* x) { d.optional_string(x); });
                              return true;
                            })
      .has_value();
}

}  // namespace

TEST(InsightsSummary, ReadsMangledInputAsTheRecordReaderDoes) {
  // The base input already mixes number forms, escapes, the array form of an entry, an extra
  // member, and a null today, so small edits reach many reader paths.
  const std::string base =
      R"({"entries":[{"id":1,"started":1.5e3,"ended":-2,"appId":"a\"b","appName":"A","text":"t\u0041"},)"
      R"([2,0,1,"x","y","z"]],"daily":{"2025-03-05":3,"d":0},"today":null,"x":[{"k":[true,false]}]})";
  // The edit alphabet holds JSON punctuation, digits and the letters of true, false and null, so
  // many edits give nearly valid JSON.
  const std::string alphabet = "{}[],:\"\\ 0123456789-+.eEtrufalsn\tu";
  // A fixed seed makes every run try the same inputs, and a failing input is printed in full.
  std::mt19937 rng(7);
  int accepted = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string t = base;
    // Each input gets one to three edits. Each edit inserts, deletes or replaces one character at
    // a random place, and deletion and replacement are skipped at the end position.
    for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0; --edits) {
      size_t at = rng() % (t.size() + 1);
      char c = alphabet[rng() % alphabet.size()];
      switch (rng() % 3) {
        case 0: t.insert(at, 1, c); break;
        case 1:
          if (at < t.size()) t.erase(at, 1);
          break;
        default:
          if (at < t.size()) t[at] = c;
          break;
      }
    }
    bool ours = insights::read_input(t).has_value();
    accepted += ours;
    ASSERT_EQ(ours, general_reader_accepts(t)) << t;
  }
  EXPECT_GT(accepted, 100);  // the mangling leaves enough readable inputs to compare
}

TEST(InsightsSummary, ReadsItsInputAsTheRecordReaderDoes) {
  const std::string e = R"({"started":1,"ended":2,"appId":"a","appName":"A","text":"t"})";
  // Hand-picked edge inputs; only agreement between the two readers is checked, not which way each
  // one goes.
  const std::vector<std::string> inputs = {
      R"({"entries":[]})",
      " \n\t\r{ \"entries\" : [ ] } \n",
      R"({"entries":[],"today":null})",
      R"({"entries":[],"today":"2025-03-05","daily":{}})",
      R"({"\u0065ntries":[]})",  // an escaped member name
      R"({"entries":[],"x":{"a":[1,{"b":[[],{}]},"s\"",true,false,null,-1.5e-3]}})",
      R"({"entries":[],"x":1,"x":2})",  // an unknown member twice
      R"({"entries":[],"x":[1,]})",
      R"({"entries":[],"x":{"a"}})",
      R"({"entries":[],"x":{"a":1,}})",
      R"({"entries":[],"x":[})",
      R"({"entries":[],"x":tru})",
      R"({"entries":[],"x":01})",
      R"({"entries":[],"x":1.})",
      R"({"entries":[],"x":.5})",
      R"({"entries":[],"x":+1})",
      R"({"entries":[],"x":1e})",
      R"({"entries":[],"x":"\x"})",
      "{\"entries\":[],\"x\":\"a\tb\"}",  // a raw control character
      R"({"entries":[],"x":"\ud83d\ude00"})",
      R"({"entries":[],"x":"\ud83d"})",  // a lone high surrogate
      R"({"entries":[],"x":"\ude00"})",
      R"({"entries":[],"x":"\ud83d\u0041"})",
      R"({"entries":[],"x":"\u00e9\u09"})",
      R"({"entries":[],"today":"\u0032025-03-05"})",
      R"({"entries":[],"daily":{"2025-03-05":0,"2025-03-05":3}})",  // a repeated day
      R"({"entries":[],"daily":{"d":18446744073709551615}})",
      R"({"entries":[],"daily":{"d":18446744073709551616}})",
      R"({"entries":[],"daily":{"d":-0}})",
      R"({"entries":[],"daily":{"d":1e2}})",
      R"({"entries":[],"daily":{"d":"1"}})",
      R"({"entries":[],"daily":[]})",
      R"({"entries":[],"daily":null})",
      R"({"entries":null})",
      R"({"entries":[],"entries":[]})",
      R"({"daily":{}})",
      R"([[],{},null])",
      R"([[],null,null])",
      R"([[],{}])",
      R"([[],{},null,1])",
      "{\"entries\":[" + e + "," + e + "]}",
      R"({"entries":[[5,1,2,"a","A","t"]]})",
      R"({"entries":[[1,2,"a","A","t"]]})",
      R"({"entries":[{"id":-9223372036854775808,"started":-1e308,"ended":1E+2,"appId":"","appName":"","text":"\n"}]})",
      R"({"entries":[{"id":9223372036854775807,"started":4.9e-324,"ended":1e-400,"appId":"a","appName":"A","text":"t"}]})",
      R"({"entries":[{"id":9223372036854775808,"started":1,"ended":2,"appId":"a","appName":"A","text":"t"}]})",
      R"({"entries":[{"id":-9223372036854775809,"started":1,"ended":2,"appId":"a","appName":"A","text":"t"}]})",
      R"({"entries":[{"id":1.0,"started":1,"ended":2,"appId":"a","appName":"A","text":"t"}]})",
      R"({"entries":[{"id":null,"started":1,"ended":2,"appId":"a","appName":"A","text":"t"}]})",
      R"({"entries":[{"started":1e400,"ended":2,"appId":"a","appName":"A","text":"t"}]})",
      R"({"entries":[{"started":1,"ended":2,"appId":"a","appName":"A","text":"t","started":3}]})",
      R"({"entries":[{"started":1,"ended":2,"appId":"a","appName":"A","text":"t","more":{"started":1}}]})",
      R"({"entries":[{"started":1,"ended":2,"appId":"a","text":"t"}]})",
      R"({"entries":[{"started":1,"ended":2,"appId":"a","appName":null,"text":"t"}]})",
      R"({"entries":[{"started":1,"ended":2,"appId":"a","appName":"A","text":"t"},]})",
      R"({"entries":[],})",
      R"({"entries":[]}})",
      R"({"entries":[]} [])",
      "\xEF\xBB\xBF{\"entries\":[]}",
      R"({"entries":[])",
      R"({"entries")",
      "",
      "   ",
      "[]",
      "{}",
      "1",
  };
  for (const auto& in : inputs) { EXPECT_EQ(insights::read_input(in).has_value(), general_reader_accepts(in)) << in; }
}

TEST(InsightsSummary, EscapedTextReadsAsItsCharacters) {
  // "আমি\tভাত" written with escapes: two words.
  auto s = take(core_insights_summary(
      R"({"entries":[{"started":0,"ended":1,"appId":"a","appName":"A","text":"\u0986\u09ae\u09bf\t\u09ad\u09be\u09a4 \ud83d\ude00"}]})"));
  auto v = json::Value::parse(s);
  EXPECT_EQ(v["bangla"], 2);
  EXPECT_EQ(v["topWords"][0]["word"], "আমি");
  EXPECT_EQ(
      v["categories"][0],
      json::Value::parse(
          R"({"bangla":2,"category":"other","entries":1,"title":"Other apps","words":3})"));  // the emoji is a raw
                                                                                              // word, not a Bangla one
}

TEST(InsightsSummary, SpeedCountsOnlyLongEnoughSessions) {
  // Gives n words, each "w" followed by a space.
  auto words = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "w ";
    return s;
  };
  // The speed pools all qualifying sessions: 50 words over 90 seconds is 33.3, which rounds to 33
  // and falls in the "Fast" band. Averaging the two rates would have given 35.
  auto s = summary({entry(0, 60, "a", words(30)), entry(100, 130, "a", words(20))});
  EXPECT_EQ(s["wpm"], 33);
  EXPECT_EQ(s["speedLevel"], "Fast");

  // Too short (4.9 s) or too few words (2): left out of the speed only.
  s = summary({entry(0, 4.9, "com.apple.mail", words(10)), entry(0, 600, "com.apple.mail", words(2))});
  EXPECT_EQ(s["wpm"], 0);
  EXPECT_EQ(s["speedLevel"], "Not enough typing yet");
  EXPECT_EQ(s["categories"][0]["category"], "email");
  EXPECT_EQ(s["categories"][0]["words"], 12);
  EXPECT_EQ(s["categories"][0]["entries"], 2);
  // Both sessions still count toward the category and English totals, 10 + 2 = 12 words.
  EXPECT_EQ(s["english"], 12);

  // Halves round away from zero: 5 words in 40 s is 7.5 a minute.
  EXPECT_EQ(summary({entry(0, 40, "a", words(5))})["wpm"], 8);
  // A session of exactly 5 s and 3 words counts.
  EXPECT_EQ(summary({entry(0, 5, "a", words(3))})["wpm"], 36);
  // A session that ends before it starts never counts.
  EXPECT_EQ(summary({entry(60, 0, "a", words(30))})["wpm"], 0);
}

TEST(InsightsSummary, CategoryRowsAndApplications) {
  // com.apple.Mail lands in email through the mail substring, and the only row with words moves to
  // the top. The others keep their fixed order.
  auto s = summary({entry(0, 1, "com.apple.Mail", "one two")});
  EXPECT_EQ(category_order(s),
            (std::vector<std::string>{"email", "ai", "personal", "work", "documents", "web", "other"}));
  EXPECT_EQ(s["categories"][0]["title"], "Emails");

  s = summary({entry(0, 1, "com.apple.Notes", "a"), entry(0, 1, "com.apple.notes", "a b c"),
               entry(0, 1, "com.apple.Safari", "a b c d"), entry(0, 1, "", "x"), entry(0, 1, "", "y")});
  EXPECT_EQ(s["apps"], 4);  // case matters; the empty identifier is one application
  // Rows sort by words, highest first. Documents and web tie at 4 words and keep their fixed
  // order, other follows with 2, and the empty rows come last in fixed order.
  EXPECT_EQ(category_order(s),
            (std::vector<std::string>{"documents", "web", "other", "ai", "personal", "work", "email"}));
  EXPECT_EQ(s["categories"][0]["words"], 4);
  EXPECT_EQ(s["categories"][0]["entries"], 2);
  EXPECT_EQ(s["categories"][2]["entries"], 2);
}

TEST(InsightsSummary, BanglaWordsTopWordsAndDistinctWords) {
  auto s = summary({entry(0, 1, "a", "আমি ভাত খাই। আমি, café 123 ১২৩ abcক"), entry(0, 1, "a", "ভাত আমি")});
  EXPECT_EQ(s["bangla"], 8);  // আমি×3, ভাত×2, খাই, ১২৩, abcক
  EXPECT_EQ(s["english"], 1);
  // Only Bangla words enter the distinct count and the top list: café, which would sort between
  // abcক and খাই, is absent from both.
  EXPECT_EQ(s["uniqueWords"], 5);
  EXPECT_EQ(s["topWords"][0], (json::Value{{"count", 3}, {"word", "আমি"}}));
  EXPECT_EQ(s["topWords"][1], (json::Value{{"count", 2}, {"word", "ভাত"}}));
  // Equal counts in byte order: "abcক" < "খাই" < "১২৩".
  EXPECT_EQ(s["topWords"][2]["word"], "abcক");
  EXPECT_EQ(s["topWords"][3]["word"], "খাই");
  EXPECT_EQ(s["topWords"][4]["word"], "১২৩");

  std::string many;
  // This makes 101 distinct Bangla words, each used once.
  for (int i = 0; i < 101; ++i) many += "ক" + std::to_string(1000 + i) + " ";
  s = summary({entry(0, 1, "a", many)});
  // The top list stops at 100. With equal counts, byte order puts ক1099 last and leaves ক1100 out.
  ASSERT_EQ(s["topWords"].size(), 100u);
  EXPECT_EQ(s["topWords"][99]["word"], "ক1099");
  EXPECT_EQ(s["uniqueWords"], 101);
}

TEST(InsightsSummary, OneEntry) {
  auto s = summary({entry(1741150800, 1741150860, "net.whatsapp.WhatsApp", "আমি আজ বাড়ি যাব")});
  EXPECT_EQ(s["apps"], 1);
  EXPECT_EQ(s["bangla"], 4);
  // 4 words in 60 seconds is 4 a minute, in the lowest non-zero band.
  EXPECT_EQ(s["wpm"], 4);
  EXPECT_EQ(s["speedLevel"], "Getting started");
  EXPECT_EQ(s["categories"][0]["category"], "personal");
  // The hour depends on the machine's zone here, so only its type is checked.
  EXPECT_TRUE(s["busiestHour"].is_number_integer());
}

TEST_F(LocalTime, BusiestHourIsLocal) {
  auto s = summary({entry(local(2025, 3, 4, 9, 10), local(2025, 3, 4, 9, 20), "a", "a b c d e"),
                    entry(local(2025, 3, 4, 14, 0), local(2025, 3, 4, 14, 5), "a", "a b c d e")});
  // Both sessions hold 5 words, and hour 9 is reported over hour 14.
  EXPECT_EQ(s["busiestHour"], 9);
  // Across midnight: 23:50 and 00:20 local, the later with more words.
  s = summary({entry(local(2025, 3, 4, 23, 50), local(2025, 3, 5, 0, 10), "a", "a"),
               entry(local(2025, 3, 5, 0, 20), local(2025, 3, 5, 0, 30), "a", "a b")});
  EXPECT_EQ(s["busiestHour"], 0);
  // In UTC those were 17:50 and 18:20.
  EXPECT_EQ(local(2025, 3, 5, 0, 20), 1741112400);
  // Hours reached only by entries without words still take part.
  EXPECT_EQ(summary({entry(local(2025, 3, 4, 5, 0), 0, "a", " ")})["busiestHour"], 5);
  // Moments with no local time count as hour 0.
  EXPECT_EQ(summary({entry(1e300, 1e300, "a", "a b c")})["busiestHour"], 0);
}

TEST_F(LocalTime, TodayDefaultsToTheLocalDate) {
  // Builds today's local date key the same way the summary does when today is null. A day of 3
  // there gives a current streak of 1 when today is absent, an impossible date, or has trailing
  // characters.
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char key[16];
  std::strftime(key, sizeof key, "%Y-%m-%d", &tm);
  json::Value daily = {{key, 3}};
  EXPECT_EQ(summary({}, daily, nullptr)["currentStreak"], 1);
  EXPECT_EQ(summary({}, daily, "2025-02-30")["currentStreak"], 1);  // not a date
  EXPECT_EQ(summary({}, daily, "2025-03-05x")["currentStreak"], 1);
}

TEST(InsightsSummary, Streaks) {
  // A zero count today does not break the streak; it simply ends yesterday. With today one day
  // later, yesterday's zero breaks it and the current streak becomes 0.
  json::Value daily = {{"2025-03-03", 10}, {"2025-03-04", 5}, {"2025-03-05", 0}};
  auto s = summary({}, daily, "2025-03-05");
  EXPECT_EQ(s["currentStreak"], 2);
  EXPECT_EQ(s["longestStreak"], 2);
  EXPECT_EQ(summary({}, daily, "2025-03-06")["currentStreak"], 0);
  EXPECT_EQ(summary({}, daily, "2025-03-04")["currentStreak"], 2);
  EXPECT_EQ(summary({}, daily, "2025-3-4")["currentStreak"], 2);  // today may be written short

  // A key written short counts for the longest streak only.
  daily = {{"2025-03-03", 1}, {"2025-3-4", 1}, {"2025-03-05", 1}};
  s = summary({}, daily, "2025-03-05");
  EXPECT_EQ(s["currentStreak"], 1);
  EXPECT_EQ(s["longestStreak"], 3);

  // Broken by one day.
  daily = {{"2025-02-26", 1}, {"2025-02-27", 1}, {"2025-02-28", 1}, {"2025-03-02", 1}, {"2025-03-03", 1}};
  s = summary({}, daily, "2025-03-03");
  EXPECT_EQ(s["currentStreak"], 2);
  EXPECT_EQ(s["longestStreak"], 3);

  // Across the end of a leap-year February and of a year.
  daily = {{"2024-02-28", 1}, {"2024-02-29", 1}, {"2024-03-01", 1}, {"2024-12-31", 1}, {"2025-01-01", 1}};
  s = summary({}, daily, "2025-01-02");
  EXPECT_EQ(s["currentStreak"], 2);
  EXPECT_EQ(s["longestStreak"], 3);

  // The same day written two ways is one day, not a break.
  daily = {{"2025-03-03", 1}, {"2025-03-04", 1}, {"2025-3-4", 1}, {"2025-03-05", 1}};
  EXPECT_EQ(summary({}, daily)["longestStreak"], 3);

  // Keys that are not dates are skipped.
  daily = {{"yesterday", 5}, {"2025-13-01", 5}, {"2025-02-29", 5}, {"2025-03-01x", 5}, {"02025-03-01", 5}};
  // Refused keys: a word, month 13, February 29 in a non-leap year, trailing characters, and a
  // five-digit year.
  EXPECT_EQ(summary({}, daily)["longestStreak"], 0);
}

TEST(InsightsSummary, DatesAndDayKeys) {
  using namespace std::chrono;
  // Month and day may have one digit, and the year may have leading zeros. A missing part, a
  // trailing space, other separators, a three-digit month, a leading minus, and February 29 in a
  // non-leap year are all refused. day_key pads the year to four digits and the month and day to
  // two.
  EXPECT_EQ(insights::parse_date("2025-3-5"), (year_month_day{year(2025), month(3), day(5)}));
  EXPECT_EQ(insights::parse_date("0099-12-31"), (year_month_day{year(99), month(12), day(31)}));
  for (const char* bad : {"", "2025-03", "2025-03-05 ", "2025/03/05", "2025-003-05", "-2025-03-05", "2025-02-29"}) {
    EXPECT_FALSE(insights::parse_date(bad)) << bad;
  }
  EXPECT_EQ(insights::day_key(year_month_day{year(99), month(3), day(5)}), "0099-03-05");
}
