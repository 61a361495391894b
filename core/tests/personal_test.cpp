/*
 * Tests the personal learning store from file to memory. The JSON format of Learned is strict,
 * with words, pairs, newWords and the seeded flag. A trimming rule caps each map. The store counts
 * typed words, saves itself every twentieth word, merges with other writers of the same file and
 * sets unreadable files aside. Later tests feed whole texts through learn_from_text and
 * seed_from_texts. Tests that save call flush after recording, so the background save has finished
 * before the file is read.
 */
#include "personal.h"

#include "model.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace zarvik;
using personal::CountMap;
using personal::Learned;

namespace {

// Records, then waits for the saves that the words started.
void record_n(personal::LearnedStore& s, std::string_view word, int n) {
  // The last argument is true, which in these tests adds to words but leaves newWords untouched.
  // No previous word means no pair is counted.
  for (int i = 0; i < n; ++i) personal::record(s, std::nullopt, word, true);
  personal::flush(s);
}

// Moves the file's modification time back by age, so that open sees the file as old.
void set_age(const std::filesystem::path& p, std::chrono::seconds age) {
  std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() - age);
}

// Checks the exact text: a two-space indent, fields in the order words, pairs, newWords, seeded,
// an empty map written as {} and the largest uint32_t count written in full.
TEST(LearnedFile, WritesPrettyJsonInFieldOrder) {
  Learned l;
  l.words = {{"আমি", 3}};
  l.pairs = {{"আমি ভাত", 4294967295u}};
  l.seeded = true;
  EXPECT_EQ(personal::serialize_learned(l),
            "{\n"
            "  \"words\": {\n"
            "    \"আমি\": 3\n"
            "  },\n"
            "  \"pairs\": {\n"
            "    \"আমি ভাত\": 4294967295\n"
            "  },\n"
            "  \"newWords\": {},\n"
            "  \"seeded\": true\n"
            "}");

  TempFolder dir;
  l.words = {{"a\"b\\c\n\x01\x7f", 1}, {"ভাত", 2}, {"", 0}};
  l.newWords = {{"খাই", 7}};
  ASSERT_TRUE(personal::save_learned(dir / "learned.json", l));
  EXPECT_NE(slurp(dir / "learned.json").find(R"("a\"b\\c\n\u0001)"), std::string::npos);
  EXPECT_EQ(personal::load_learned(dir / "learned.json"), l);
}

// Each case pairs a file's text with what load_learned must return. Unknown fields are skipped, a
// repeated key inside a map keeps its last value, and a top-level array is read by position, its
// first element being words. A wrong type, null, a repeated field, a negative, fractional or
// over-32-bit count, trailing text, invalid UTF-8 or an empty file all give an empty Learned.
TEST(LearnedFile, AnythingOffMakesTheWholeFileAbsent) {
  TempFolder dir;
  Learned a1;
  a1.words = {{"a", 1}};
  Learned a4;
  a4.words = {{"a", 4}};
  Learned top;
  top.words = {{"a", 4294967295u}};
  const std::pair<const char*, Learned> cases[] = {
      {R"({"extra":[1,{"x":null}],"words":{"a":1}})", a1},
      {R"({"words":{"a":1,"a":4}})", a4},
      {R"({"words":{"a":4294967295}})", top},
      {R"([{"a":1},{},{},false])", a1},
      {R"({"seeded":"yes","words":{"a":1}})", {}},
      {R"({"words":null})", {}},
      {R"({"words":{"a":1},"words":{"a":1}})", {}},
      {R"({"words":{"a":-1}})", {}},
      {R"({"words":{"a":1.0}})", {}},
      {R"({"words":{"a":4294967296}})", {}},
      {R"({"words":{"a":1}} x)", {}},
      {"{\"words\":{\"\xff\":1}}", {}},
      {"", {}},
  };
  for (const auto& [text, expected] : cases) {
    spit(dir / "learned.json", text);
    EXPECT_EQ(personal::load_learned(dir / "learned.json"), expected) << text;
  }
}

// trimmed_keys lists the keys a save drops to keep 20000 entries. Lowest counts go first, and
// among equal counts the greatest key goes first. With 20001 entries where w00000 and w00001 count
// 3 and the rest 5, one must go, and of the two threes w00001 has the greater key.
TEST(LearnedTrim, KeepsExactlyTheTopEntriesTiesByKey) {
  auto make = [](size_t n, auto count_of) {
    CountMap m;
    char key[16];
    for (size_t i = 0; i < n; ++i) {
      // Zero-padded to five digits, so the byte order of keys matches the order of i.
      std::snprintf(key, sizeof key, "w%05zu", i);
      m[key] = count_of(i);
    }
    return m;
  };
  using V = std::vector<std::string_view>;
  auto sorted = [](V v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  // All tied at the cut: the entry with the greatest key goes, the rest stay.
  EXPECT_EQ(personal::trimmed_keys(make(20001, [](size_t) { return 7u; })), V{"w20000"});
  EXPECT_TRUE(personal::trimmed_keys(make(20000, [](size_t) { return 7u; })).empty());
  EXPECT_EQ(sorted(personal::trimmed_keys(make(20002, [](size_t i) { return i < 2 ? 1u : 2u; }))),
            (V{"w00000", "w00001"}));
  EXPECT_EQ(personal::trimmed_keys(make(20001, [](size_t i) { return i < 2 ? 3u : 5u; })), V{"w00001"});
  EXPECT_TRUE(personal::trimmed_keys({}).empty());
}

class LearnedStoreTest : public ::testing::Test {
 protected:
  TempFolder dir;
  std::filesystem::path file = dir / "learned.json";
};

// Trace: 19 words leave no file, and the twentieth saves 20. Nineteen more stay below the next
// save at 40, so the file reads 20 until persist writes 39. A persist with nothing counted creates
// no file.
TEST_F(LearnedStoreTest, SavesAfterEveryTwentiethWord) {
  auto s = personal::open(file);
  personal::persist(s);
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing counted, nothing written";

  record_n(s, "আমি", 19);
  EXPECT_FALSE(std::filesystem::exists(file));
  record_n(s, "আমি", 1);
  EXPECT_EQ(personal::load_learned(file).words.at("আমি"), 20u);
  record_n(s, "আমি", 19);
  EXPECT_EQ(personal::load_learned(file).words.at("আমি"), 20u);
  personal::persist(s);
  EXPECT_EQ(personal::load_learned(file).words.at("আমি"), 39u);

  // A store without a file counts in memory only.
  auto memory = personal::open(std::nullopt);
  record_n(memory, "আমি", 40);
  personal::persist(memory);
  EXPECT_EQ(personal::word_count(memory, "আমি"), 40u);
}

// followers orders by count and breaks ties by key, so bhat comes before tumi at 2 each, and the
// limit cuts the list. Only records whose flag is false add to newWords, so bhat has 1 there. One
// new count is not enough for frequent_words, but bhat's second one is.
TEST_F(LearnedStoreTest, LookupsReadTheCounts) {
  auto s = personal::open(std::nullopt);
  personal::record(s, "ami", "tumi", true);
  personal::record(s, "ami", "tumi", true);
  personal::record(s, "ami", "bhat", false);
  personal::record(s, "ami", "bhat", true);
  for (int i = 0; i < 5; ++i) personal::record(s, "amir", "x", true);
  personal::record(s, "ami", "", false);   // an empty word is no word
  personal::record(s, "", "ekla", false);  // and no previous word

  using F = std::vector<std::pair<std::string, uint32_t>>;
  EXPECT_EQ(personal::followers(s, "ami", 10), (F{{"bhat", 2}, {"tumi", 2}}));
  EXPECT_EQ(personal::followers(s, "ami", 1), (F{{"bhat", 2}}));
  EXPECT_EQ(personal::word_count(s, "tumi"), 2u);
  EXPECT_EQ(personal::pair_count(s, "amir", "x"), 5u);
  EXPECT_EQ(personal::pair_count(s, "ami", "x"), 0u);

  auto l = personal::snapshot(s);
  EXPECT_FALSE(l.words.contains(""));
  EXPECT_EQ(l.pairs.size(), 3u);
  EXPECT_EQ(l.newWords, (CountMap{{"bhat", 1}, {"ekla", 1}}));
  EXPECT_TRUE(personal::frequent_words(s).empty());
  personal::record(s, std::nullopt, "bhat", false);
  EXPECT_EQ(personal::frequent_words(s), std::vector<std::string>{"bhat"});
}

// A save merges the file's current counts into memory, so b sees a's words. a's second save gives
// 40, not 60, so only counts gathered since a store's last save are added to the file.
TEST_F(LearnedStoreTest, MergesWhatAnotherWriterSaved) {
  auto a = personal::open(file);
  auto b = personal::open(file);
  record_n(a, "আমি", 20);
  record_n(b, "ভাত", 20);
  EXPECT_EQ(personal::load_learned(file).words, (CountMap{{"আমি", 20}, {"ভাত", 20}}));
  EXPECT_EQ(personal::snapshot(b).words, (CountMap{{"আমি", 20}, {"ভাত", 20}}));
  record_n(a, "আমি", 20);
  EXPECT_EQ(personal::load_learned(file).words, (CountMap{{"আমি", 40}, {"ভাত", 20}}));
}

TEST_F(LearnedStoreTest, NeverLosesMemoryToAMissingOrBadFile) {
  auto s = personal::open(file);
  record_n(s, "আমি", 20);
  std::filesystem::remove(file);
  record_n(s, "আমি", 20);
  EXPECT_EQ(personal::load_learned(file).words.at("আমি"), 40u);

  // A truncated file cannot be merged. The save keeps its text aside under another name and writes
  // the counts held in memory.
  spit(file, "{\"words\": {\"আমি\": 4");  // cut short
  record_n(s, "আমি", 20);
  EXPECT_EQ(personal::load_learned(file).words.at("আমি"), 60u);
  EXPECT_EQ(kept_aside(dir.path, "learned.json"), std::vector<std::string>{"{\"words\": {\"আমি\": 4"});
  EXPECT_EQ(personal::word_count(s, "আমি"), 60u);
}

// A repeated words field makes the file unreadable at open, so the store starts empty and
// unseeded. Its text is kept aside only when the first save replaces it.
TEST_F(LearnedStoreTest, BadFileAtOpenIsKeptAsideBeforeTheFirstSave) {
  spit(file, R"({"words":{"আমি":9},"words":{}})");
  auto s = personal::open(file);
  EXPECT_FALSE(personal::is_seeded(s));
  EXPECT_EQ(personal::word_count(s, "আমি"), 0u);
  record_n(s, "ভাত", 20);
  EXPECT_EQ(personal::load_learned(file).words, (CountMap{{"ভাত", 20}}));
  EXPECT_EQ(kept_aside(dir.path, "learned.json"), std::vector<std::string>{R"({"words":{"আমি":9},"words":{}})"});
}

TEST_F(LearnedStoreTest, StaleTemporaryFilesGoAtOpenLiveOnesStay) {
  Learned before;
  before.words = {{"আমি", 5}};
  ASSERT_TRUE(personal::save_learned(file, before));
  // Left by crashes between writing and renaming: the old fixed name, ours
  // long ago, a fresh one whose process is gone (no process has a number
  // past the kernel's largest), and one that a live writer (process 1) may
  // still be filling.
  const std::string legacy = "learned.tmp", stale = "learned.json.4242.00ff00ff00ff00ff.tmp",
                    orphan = "learned.json.99999999.00ff00ff00ff00ff.tmp", live = "learned.json.1.0123456789abcdef.tmp",
                    foreign = "learned.json.notes.tmp";
  for (const auto& name : {legacy, stale, orphan, live, foreign}) spit(dir / name, "{\"words\": {\"আ");
  // Only legacy, stale and foreign are aged. orphan is removed although fresh, and foreign
  // survives its age because its name is not one the store makes.
  for (const auto& name : {legacy, stale, foreign}) set_age(dir / name, std::chrono::hours(2));
  auto s = personal::open(file);
  EXPECT_EQ(personal::word_count(s, "আমি"), 5u);
  EXPECT_FALSE(std::filesystem::exists(dir / legacy));
  EXPECT_FALSE(std::filesystem::exists(dir / stale));
  EXPECT_FALSE(std::filesystem::exists(dir / orphan));
  EXPECT_TRUE(std::filesystem::exists(dir / live));
  EXPECT_TRUE(std::filesystem::exists(dir / foreign)) << "not a name we make";
  record_n(s, "আমি", 20);
  EXPECT_EQ(personal::load_learned(file).words.at("আমি"), 25u);
  EXPECT_TRUE(kept_aside(dir.path, "learned.json").empty());
}

TEST_F(LearnedStoreTest, FailedSaveBacksOffAndKeepsTheCounts) {
  // A file where the folder should be: nothing can be written below it.
  const auto folder = dir / "data";
  const auto inner = folder / "learned.json";
  spit(folder, "");
  auto s = personal::open(inner);
  record_n(s, "আমি", 20);
  // flush reports that the save it waited for failed, and the 20 counts stay in memory.
  EXPECT_FALSE(personal::flush(s));
  std::filesystem::remove(folder);

  // The next automatic attempt waits 40 more words instead of every word.
  record_n(s, "আমি", 39);
  EXPECT_FALSE(std::filesystem::exists(inner));
  record_n(s, "আমি", 1);
  EXPECT_TRUE(personal::flush(s));
  EXPECT_EQ(personal::load_learned(inner).words.at("আমি"), 60u);

  // A save that is asked for is always tried.
  std::filesystem::remove_all(folder);
  spit(folder, "");
  record_n(s, "ভাত", 20);
  std::filesystem::remove(folder);
  personal::persist(s);
  EXPECT_EQ(personal::load_learned(inner).words, (CountMap{{"আমি", 60}, {"ভাত", 20}}));
}

// The file starts at the 20000-entry cap with every count 2. নতুন at count 1 and w7's 19 more make
// the twentieth word and a save of 20001 entries. The lowest entry, নতুন, is dropped, w7 reaches
// 21, and memory is trimmed the same way.
TEST_F(LearnedStoreTest, SaveTrimsTheFileAndMemory) {
  Learned full;
  for (int i = 0; i < 20000; ++i) full.words["w" + std::to_string(i)] = 2;
  ASSERT_TRUE(personal::save_learned(file, full));
  auto s = personal::open(file);
  record_n(s, "নতুন", 1);
  record_n(s, "w7", 19);
  auto saved = personal::load_learned(file);
  EXPECT_EQ(saved.words.size(), 20000u);
  EXPECT_FALSE(saved.words.contains("নতুন"));
  EXPECT_EQ(saved.words.at("w7"), 21u);
  EXPECT_EQ(personal::snapshot(s), saved);
}

// clear empties every map and marks the store seeded, so a later seed_from_texts adds nothing.
TEST_F(LearnedStoreTest, ClearWritesAnEmptySeededFile) {
  auto s = personal::open(file);
  record_n(s, "আমি", 25);
  personal::clear(s);
  personal::flush(s);
  Learned cleared;
  cleared.seeded = true;
  EXPECT_EQ(personal::load_learned(file), cleared);
  EXPECT_EQ(personal::snapshot(s), cleared);
  EXPECT_TRUE(personal::is_seeded(s));
  personal::seed_from_texts(s, nullptr, {"আমি ভাত খাই"});
  EXPECT_EQ(personal::snapshot(s), cleared);
}

// One thread saves and snapshots in a loop while two others record. The final file and memory must
// hold exactly 3000 of each word and pair, so no count is lost or doubled between a record and a
// save.
TEST_F(LearnedStoreTest, ConcurrentRecordingAndSavingCountsEveryWord) {
  auto s = personal::open(file);
  constexpr int kWords = 3000;
  std::atomic<bool> done = false;
  std::thread saver([&] {
    while (!done) {
      personal::persist(s);
      (void)personal::snapshot(s);
    }
  });
  std::thread other([&] { record_n(s, "ভাত", kWords); });
  for (int i = 0; i < kWords; ++i) personal::record(s, "আমি", "তুমি", false);
  other.join();
  done = true;
  saver.join();
  personal::persist(s);
  auto saved = personal::load_learned(file);
  EXPECT_EQ(saved.words, (CountMap{{"তুমি", kWords}, {"ভাত", kWords}}));
  EXPECT_EQ(saved.pairs.at("আমি তুমি"), uint32_t{kWords});
  EXPECT_EQ(saved, personal::snapshot(s));
}

// --- learning from text ------------------------------------------------------

std::shared_ptr<const model::LanguageModel> vocabulary(std::vector<std::string> words) {
  model::UnpackedModel t;
  t.words = std::move(words);
  t.unigrams.assign(t.words.size(), 10);
  t.bigrams.resize(t.words.size());
  // Round-trips through write_model and parse, so the tests use a parsed model.
  return model::parse(model::write_model(t));
}

// Each case checks total word and pair counts. Only the last context word pairs with the text's
// first word (আমি আমি), and a <s> context adds no pair. The sentence mark does not stop a pair
// (খাই তুমি), and Latin words and digits are not counted.
TEST(Learning, PairsFollowTheContextAndCrossSentences) {
  struct Case {
    std::vector<std::string> context;
    const char* text;
    size_t words, pairs;
    const char* first_pair;
  } cases[] = {
      {{}, "আমি ভাত খাই", 3, 2, nullptr},      {{"তুমি", "আমি"}, "আমি ভাত খাই", 3, 3, "আমি আমি"},
      {{"<s>"}, "আমি ভাত খাই", 3, 2, nullptr}, {{}, "আমি ভাত খাই। তুমি যাও", 5, 4, "খাই তুমি"},
      {{}, "hello, world 123", 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    auto s = personal::open(std::nullopt);
    personal::learn_from_text(s, nullptr, c.context, c.text);
    auto l = personal::snapshot(s);
    size_t words = 0, pairs = 0;
    for (const auto& [k, n] : l.words) words += n;
    for (const auto& [k, n] : l.pairs) pairs += n;
    EXPECT_EQ(words, c.words) << c.text;
    EXPECT_EQ(pairs, c.pairs) << c.text;
    if (c.first_pair) { EXPECT_EQ(l.pairs.count(c.first_pair), 1u) << c.text; }
    EXPECT_TRUE(l.newWords.empty()) << "without a model every word is known";
  }
}

TEST(Learning, NewWordsAreThoseTheModelDoesNotKnow) {
  auto m = vocabulary({"<s>", "আমি", "ভাত"});
  ASSERT_TRUE(m);
  auto s = personal::open(std::nullopt);
  personal::learn_from_text(s, m.get(), {}, "আমি ভাত খাই");
  EXPECT_EQ(personal::snapshot(s).newWords, (CountMap{{"খাই", 1}}));

  model::LanguageModel empty;
  auto t = personal::open(std::nullopt);
  personal::learn_from_text(t, &empty, {}, "আমি ভাত খাই");
  EXPECT_EQ(personal::snapshot(t).newWords.size(), 3u);
}

// Seeding saves at once and sets seeded. Unlike learn_from_text, its pairs stop at sentence marks
// and at the end of each text, giving four: আমি ভাত, ভাত খাই, তুমি যাও, আমি যাই. An empty list of
// texts still writes a seeded file, here in a folder not yet made.
TEST(Seeding, CountsOnceWithinSentencesAndSaves) {
  TempFolder dir;
  auto s = personal::open(dir / "learned.json");
  personal::seed_from_texts(s, nullptr, {"আমি ভাত খাই। তুমি যাও", "আমি যাই"});
  auto l = personal::load_learned(dir / "learned.json");
  EXPECT_TRUE(l.seeded);
  EXPECT_EQ(l.words.at("আমি"), 2u);
  EXPECT_FALSE(l.pairs.contains("খাই তুমি"));
  EXPECT_FALSE(l.pairs.contains("যাও আমি"));
  EXPECT_EQ(l.pairs.size(), 4u);
  EXPECT_EQ(personal::snapshot(s), l);

  personal::seed_from_texts(s, nullptr, {"আমি ভাত খাই"});
  EXPECT_EQ(personal::snapshot(s), l) << "a second seeding does nothing";

  auto empty = personal::open(dir / "other" / "learned.json");
  personal::seed_from_texts(empty, nullptr, {});
  Learned seeded;
  seeded.seeded = true;
  EXPECT_EQ(personal::load_learned(dir / "other" / "learned.json"), seeded);
}

}  // namespace
