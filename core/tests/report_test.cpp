/*
 * Tests the weekly report of newly typed words. It covers the ISO week key, which words may be
 * shared, and a keyed SipHash-1-3 sample that passes a text when its value is below 0.7. It also
 * covers the report's JSON in both forms. build_report reads the learned store and keeps new words
 * and word pairs that are counted often enough, unknown to the model, shareable and passing the
 * week's sample. It leaves out whatever shared.json beside learned.json records as sent, and
 * record_report_sent writes that file.
 */
#include "personal.h"

#include "model.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <random>

using namespace zarvik;
using personal::Learned;
using personal::Report;
using personal::ReportDraw;

namespace {

// TZ is forced to UTC so week_key's local date is the UTC date, and is restored afterwards. Noon
// keeps each case away from a day boundary. ISO weeks start on Monday and belong to the year of
// their Thursday, so 2021-01-01 is in 2020-W53 and 2024-12-30 in 2025-W01.
TEST(ReportWeek, IsTheIsoWeekOfTheLocalDate) {
  const char* tz = std::getenv("TZ");
  std::string saved = tz ? tz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    int year, month, day;
    const char* week;
  } cases[] = {
      {2021, 1, 1, "2020-W53"}, {2024, 12, 30, "2025-W01"}, {2025, 1, 5, "2025-W01"},
      {2025, 1, 6, "2025-W02"}, {2024, 6, 15, "2024-W24"},
  };
  for (const auto& c : cases) {
    std::tm t{};
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = 12;
    EXPECT_EQ(personal::week_key(timegm(&t)), c.week) << c.year << "-" << c.month << "-" << c.day;
  }
  if (tz) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

// One letter is too short, twenty pass and twenty-one fail. A zero-width non-joiner may sit
// between letters, but a joiner, space, digit or Latin letter may not.
TEST(ReportWords, ShareableWordsAreShortRunsOfBanglaLetters) {
  const std::pair<std::string, bool> cases[] = {
      {"কখ", true},
      {"ক\u200Cখ", true},
      {"ক", false},
      {std::string("কখগঘঙচছজঝঞ") + "কখগঘঙচছজঝঞ", true},    // 20
      {std::string("কখগঘঙচছজঝঞ") + "কখগঘঙচছজঝঞট", false},  // 21
      {"ক১", false},
      {"কa", false},
      {"ক\u200Dখ", false},
      {"ক খ", false},
      {"", false},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(personal::is_shareable_word(text), ok) << text;
}

constexpr uint64_t kK0 = 0x0706050403020100, kK1 = 0x0f0e0d0c0b0a0908;

// Fixed outputs for fixed keys catch any change to the hash or its scaling. The empty text still
// yields its own value.
TEST(ReportSample, IsKeyedSipHash13OfTheTextAndAnEndByte) {
  // Known answers for the key bytes 00..0f.
  EXPECT_DOUBLE_EQ(personal::sample_value("আমি", kK0, kK1), 0.6230779957290278);
  EXPECT_DOUBLE_EQ(personal::sample_value("abc", kK0, kK1), 0.6838547541010865);
  EXPECT_DOUBLE_EQ(personal::sample_value("", kK0, kK1), 0.20088533116931073);
  EXPECT_NE(personal::sample_value("আমি", kK0 + 1, kK1), personal::sample_value("আমি", kK0, kK1));
}

// Three rounds of random keys from a fixed seed, each over 20000 distinct texts, where about 70%
// must fall below 0.7.
TEST(ReportSample, PassesSeventyPercentOverManyWords) {
  std::mt19937_64 rng(12345);
  for (int round = 0; round < 3; ++round) {
    uint64_t k0 = rng(), k1 = rng();
    int passed = 0;
    constexpr int kTexts = 20000;
    for (int i = 0; i < kTexts; ++i) passed += personal::sample_value("শব্দ" + std::to_string(i), k0, k1) < 0.7;
    EXPECT_NEAR(passed / double(kTexts), 0.7, 0.02);  // six standard deviations
  }
}

// write_report gives compact JSON in field order. read_report takes that form, a positional array,
// or an object with fields in any order and unknown ones ignored. A missing field, a one-element
// pair, a repeated field or trailing text fails with a message in error.
TEST(ReportJson, WritesCompactAndReadsBothForms) {
  Report r{"id-1", "mac", "1.2", "2025-W01", {"কখ", "গঘ"}, {{"কখ", "গঘ"}}};
  const std::string text =
      R"({"installId":"id-1","platform":"mac","version":"1.2","week":"2025-W01","words":["কখ","গঘ"],"pairs":[["কখ","গঘ"]]})";
  EXPECT_EQ(personal::write_report(r), text);
  EXPECT_EQ(personal::read_report(text), r);
  EXPECT_EQ(personal::read_report(R"(["id-1","mac","1.2","2025-W01",["কখ","গঘ"],[["কখ","গঘ"]]])"), r);
  EXPECT_EQ(
      personal::read_report(
          R"({"pairs":[["কখ","গঘ"]],"x":1,"words":["কখ","গঘ"],"week":"2025-W01","version":"1.2","platform":"mac","installId":"id-1"})"),
      r);

  const std::pair<const char*, const char*> bad[] = {
      {R"({"installId":"","platform":"","version":"","week":"","words":[]})", "missing field `pairs`"},
      {R"({"installId":"","platform":"","version":"","week":"","words":[],"pairs":[["a"]]})", "invalid length 1"},
      {R"({"installId":"","platform":"","version":"","week":"","words":[],"pairs":[],"week":""})",
       "duplicate field `week`"},
      {R"(["","","","",[],[]] x)", "trailing characters"},
  };
  for (const auto& [t, message] : bad) {
    std::string error;
    EXPECT_FALSE(personal::read_report(t, &error)) << t;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

// Three-letter Bangla words, all distinct and shareable.
std::vector<std::string> bangla_words(size_t n) {
  std::vector<std::string> out;
  for (size_t i = 0; out.size() < n; ++i) {
    std::string w;
    // The three code points are i's base-32 digits added to one start point, so each i gives a
    // distinct word. All lie in the three-byte UTF-8 range, which the next lines encode by hand.
    for (char32_t c : {char32_t(0x0995 + i % 32), char32_t(0x0995 + i / 32 % 32), char32_t(0x0995 + i / 1024)}) {
      w += static_cast<char>(0xE0 | (c >> 12));
      w += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      w += static_cast<char>(0x80 | (c & 0x3F));
    }
    out.push_back(w);
  }
  return out;
}

// Returns the first n words whose sample result under the fixed keys equals pass.
std::vector<std::string> sampled(const std::vector<std::string>& from, bool pass, size_t n) {
  std::vector<std::string> out;
  for (const auto& w : from) {
    if ((personal::sample_value(w, kK0, kK1) < 0.7) == pass && out.size() < n) out.push_back(w);
  }
  return out;
}

class ReportBuild : public ::testing::Test {
 protected:
  TempFolder dir;
  std::filesystem::path learned_file = dir / "learned.json";
  ReportDraw week1{"2025-W01", kK0, kK1};
  ReportDraw week2{"2025-W02", kK0, kK1};

  // Saves l, opens a store on it and builds with a fixed install id, platform and version.
  std::optional<Report> build(const Learned& l, const model::LanguageModel* m, const ReportDraw& draw) {
    EXPECT_TRUE(personal::save_learned(learned_file, l));
    auto store = personal::open(learned_file);
    return personal::build_report(store, m, "id", "mac", "1.0", draw);
  }
};

TEST_F(ReportBuild, TakesTheMostTypedNewWordsThatPassTheSample) {
  auto passing = sampled(bangla_words(400), true, 40);
  ASSERT_EQ(passing.size(), 40u);
  Learned l;
  // Counts from 100 down to 61 make the 30 highest come out in that order.
  for (size_t i = 0; i < passing.size(); ++i) l.newWords[passing[i]] = static_cast<uint32_t>(100 - i);
  auto r = build(l, nullptr, week1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->words, std::vector<std::string>(passing.begin(), passing.begin() + 30));
  EXPECT_EQ(r->installId, "id");
  EXPECT_EQ(r->platform, "mac");
  EXPECT_EQ(r->version, "1.0");
  EXPECT_EQ(r->week, "2025-W01");
  EXPECT_TRUE(r->pairs.empty());

  // Of 40 candidates only the 10 that pass are taken, ties in byte order.
  auto failing = sampled(bangla_words(400), false, 30);
  Learned mixed;
  for (const auto& w : failing) mixed.newWords[w] = 50;
  for (size_t i = 0; i < 10; ++i) mixed.newWords[passing[i]] = 3;
  auto m = build(mixed, nullptr, week1);
  ASSERT_TRUE(m);
  std::vector<std::string> expected(passing.begin(), passing.begin() + 10);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(m->words, expected);

  Learned none;
  for (const auto& w : failing) none.newWords[w] = 50;
  EXPECT_FALSE(build(none, nullptr, week1)) << "no empty report";
}

TEST_F(ReportBuild, LeavesOutRareUnshareableAndKnownWords) {
  auto words = sampled(bangla_words(100), true, 4);
  ASSERT_EQ(words.size(), 4u);
  model::UnpackedModel t;
  t.words = {"<s>", words[3]};
  t.unigrams = {1, 1};
  t.bigrams.resize(2);
  auto m = model::parse(model::write_model(t));
  ASSERT_TRUE(m);

  Learned l;
  // Counted twice; counted three times; not Bangla letters only; too short; known to the model.
  l.newWords = {{words[0], 2}, {words[1], 3}, {"কa", 9}, {"ক১", 9}, {"ক", 9}, {words[3], 9}};
  auto r = build(l, m.get(), week1);
  ASSERT_TRUE(r);
  // A count of 2 is too few, and 3 is enough.
  EXPECT_EQ(r->words, std::vector<std::string>{words[1]});
}

// w[0] lists w[1] to w[17] as followers. The pair with w[16], the sixteenth, is left out, while
// the one with w[17], the seventeenth, is reported.
TEST_F(ReportBuild, PairsTheModelListsAmongTheFirstSixteenAreLeftOut) {
  auto w = bangla_words(20);
  model::UnpackedModel t;
  t.words = {"<s>"};
  t.words.insert(t.words.end(), w.begin(), w.end());  // w[i] has id i + 1
  t.unigrams.assign(t.words.size(), 1);
  t.bigrams.resize(t.words.size());
  for (uint32_t id = 2; id <= 18; ++id) t.bigrams[1].push_back({id, 10});  // w[0]: 17 followers
  auto m = model::parse(model::write_model(t));
  ASSERT_TRUE(m);

  const std::string sixteenth = w[0] + " " + w[16], seventeenth = w[0] + " " + w[17];
  // Searches for a k0 under which both pairs pass the sample, so only the model decides between
  // them.
  ReportDraw draw = week1;
  for (draw.k0 = 1; !(personal::sample_value(sixteenth, draw.k0, draw.k1) < 0.7 &&
                      personal::sample_value(seventeenth, draw.k0, draw.k1) < 0.7);
       ++draw.k0) {}
  Learned l;
  // The other pairs fail for a count of 2, a second word that is not shareable, and no space
  // between the words.
  l.pairs = {{sixteenth, 5}, {seventeenth, 5}, {w[0] + " " + w[19], 2}, {w[0] + " x", 9}, {w[0] + w[1], 9}};
  auto r = build(l, m.get(), draw);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->pairs, (std::vector<std::pair<std::string, std::string>>{{w[0], w[17]}}));
  EXPECT_TRUE(r->words.empty());
}

// With 500 words and 500 pairs at count 3 the caps hold, and tied words come out in byte order.
TEST_F(ReportBuild, HoldsAtMostThirtyWordsAndAHundredPairs) {
  auto w = bangla_words(1000);
  Learned l;
  for (size_t i = 0; i < 500; ++i) {
    l.newWords[w[i]] = 3;
    l.pairs[w[i] + " " + w[i + 500]] = 3;
  }
  auto r = build(l, nullptr, week1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->words.size(), 30u);
  EXPECT_EQ(r->pairs.size(), 100u);
  EXPECT_TRUE(std::is_sorted(r->words.begin(), r->words.end()));
}

TEST_F(ReportBuild, WhatWasSentIsNeverSentAgain) {
  auto w = sampled(bangla_words(200), true, 40);
  // Swaps into w[3] a word whose pair with w[2] passes the sample. Once the report is recorded,
  // the same week yields nothing. The next week yields nothing until a new word appears, and the
  // pair is not sent again.
  size_t j = 3;
  while (personal::sample_value(w[2] + " " + w[j], kK0, kK1) >= 0.7) ++j;
  std::swap(w[3], w[j]);
  const std::string pair = w[2] + " " + w[3];
  Learned l;
  l.newWords = {{w[0], 5}, {w[1], 4}};
  l.pairs = {{pair, 3}};
  auto r = build(l, nullptr, week1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->words, (std::vector<std::string>{w[0], w[1]}));

  auto store = personal::open(learned_file);
  personal::record_report_sent(store, *r);
  personal::flush(store);
  auto shared = personal::load_shared(dir / "shared.json");
  EXPECT_EQ(shared.week, "2025-W01");
  EXPECT_EQ(shared.words, (std::unordered_set<std::string>{w[0], w[1]}));
  EXPECT_EQ(shared.pairs, std::unordered_set<std::string>{pair});
  const std::string once = slurp(dir / "shared.json");
  personal::record_report_sent(store, *r);
  personal::flush(store);
  EXPECT_EQ(personal::load_shared(dir / "shared.json"), shared) << "recording twice changes nothing";
  EXPECT_EQ(slurp(dir / "shared.json"), once);

  EXPECT_FALSE(personal::build_report(store, nullptr, "id", "mac", "1.0", week1)) << "already sent this week";
  EXPECT_FALSE(personal::build_report(store, nullptr, "id", "mac", "1.0", week2)) << "nothing new";
  l.newWords[w[3]] = 3;
  auto next = build(l, nullptr, week2);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->words, std::vector<std::string>{w[3]});
  EXPECT_TRUE(next->pairs.empty());
}

// build_report saves the three pending counts before reading, although 20 words were not reached.
// A store without a file and one whose path has no folder build nothing, and recording on the
// memory store adds no shared.json here.
TEST_F(ReportBuild, SavesPendingCountsFirstAndNeedsADataFolder) {
  auto w = sampled(bangla_words(100), true, 1);
  auto store = personal::open(learned_file);
  for (int i = 0; i < 3; ++i) personal::record(store, std::nullopt, w[0], false);
  auto r = personal::build_report(store, nullptr, "id", "mac", "1.0", week1);
  ASSERT_TRUE(r);
  EXPECT_EQ(personal::load_learned(learned_file).newWords.at(w[0]), 3u);

  auto memory = personal::open(std::nullopt);
  for (int i = 0; i < 3; ++i) personal::record(memory, std::nullopt, w[0], false);
  EXPECT_FALSE(personal::build_report(memory, nullptr, "id", "mac", "1.0", week1));
  personal::record_report_sent(memory, *r);
  personal::flush(memory);
  auto bare = personal::open(std::filesystem::path("learned.json"));
  EXPECT_FALSE(personal::build_report(bare, nullptr, "id", "mac", "1.0", week1));
  // learned.json and the lock file that its writers share.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"learned.json", "learned.json.lock"}));
}

// Without a draw, the week is the current one and the keys are fresh each call, so ten more builds
// almost surely differ from the first.
TEST_F(ReportBuild, DrawsTodaysWeekAndFreshKeys) {
  Learned l;
  for (const auto& w : bangla_words(40)) l.newWords[w] = 3;  // some of 40 pass whatever the keys
  EXPECT_TRUE(personal::save_learned(learned_file, l));
  auto store = personal::open(learned_file);
  auto r = personal::build_report(store, nullptr, "id", "mac", "1.0");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->week, personal::current_week());
  bool differs = false;
  for (int i = 0; i < 10 && !differs; ++i) differs = personal::build_report(store, nullptr, "id", "mac", "1.0") != r;
  EXPECT_TRUE(differs);
}

// shared.json is written as pretty JSON. On reading, repeated words collapse and unknown fields
// are skipped. Null, a repeated field, trailing text or a week that is not a string give no words.
TEST_F(ReportBuild, SharedFileIsPrettyAndReadStrictly) {
  auto store = personal::open(learned_file);
  personal::record_report_sent(store, Report{"", "", "", "2025-W01", {}, {}});
  personal::flush(store);
  EXPECT_EQ(slurp(dir / "shared.json"), "{\n  \"week\": \"2025-W01\",\n  \"words\": [],\n  \"pairs\": []\n}");

  const std::pair<const char*, size_t> cases[] = {
      {R"({"words":["কখ","কখ","গঘ"],"other":null})", 2},
      {R"({"words":null})", 0},
      {R"({"words":["কখ"],"words":["কখ"]})", 0},
      {R"({"words":["কখ"]} x)", 0},
      {R"({"week":1,"words":["কখ"]})", 0},
  };
  for (const auto& [text, words] : cases) {
    spit(dir / "shared.json", text);
    EXPECT_EQ(personal::load_shared(dir / "shared.json").words.size(), words) << text;
  }

  // A file that does not read is kept aside before it is replaced.
  spit(dir / "shared.json", R"({"week":"2024-W50","words":["কখ"],)");
  personal::record_report_sent(store, Report{"", "", "", "2025-W02", {"গঘ"}, {}});
  personal::flush(store);
  EXPECT_EQ(personal::load_shared(dir / "shared.json").words, std::unordered_set<std::string>{"গঘ"});
  EXPECT_EQ(kept_aside(dir.path, "shared.json"), std::vector<std::string>{R"({"week":"2024-W50","words":["কখ"],)"});
}

}  // namespace
