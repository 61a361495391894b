// The spell checker's logic on a small hand-made dictionary.
#include "spell_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>

#include "dictionary_data.h"
#include "dictionary_sync.h"
#include "suggest.h"
#include "suggest_fixture.h"
#include "suggest_patterns.h"
#include "test_files.h"
#include "unicode.h"

using namespace zarvik;
using spell::SpellCheckerCore;
using spell::SpellOptions;
using spell::WordSpan;
using Words = std::vector<std::string>;

namespace {

// Letters that stand for a few Bangla letters each; enough to tell the
// pattern stage from the near-word stage.
spell::RulesFile fixture_rules() {
  spell::RulesFile r;
  r.inject = "([াি]?)";
  r.digits = {{"1", "((১)|(1))"}};
  r.oFirst = "(ও)";
  r.rFirst = "(র)";
  r.letters = {
      {"a", {{"a", "(আ|া)"}}},
      {"b", {{"bh", "(ভ)"}, {"b", "(ব)"}}},
      {"d", {{"d", "([দড])"}}},
      {"e", {{"e", "([এে])"}}},
      {"g", {{"g", "(গ)"}}},
      {"i", {{"i", "([িী])"}}},
      {"k", {{"kh", "([কখ])"}, {"k", "([কখ])"}}},
      {"l", {{"l", "(ল)"}}},
      {"m", {{"m", "([মন])"}}},
      {"n", {{"n", "([নমং])"}}},
      {"o", {{"o", "(ো)?"}}},
      {"r", {{"r", "(র)?"}}},
      {"s", {{"s", "([শসষ])"}}},
      {"t", {{"th", "(থ)"}, {"t", "([তৎ])"}}},
  };
  for (auto key : spell::group_keys()) {
    // Gate each group on the first roman letter of its key, plus "r" as the data does.
    r.gates.emplace_back(std::string(key), std::string(1, key[0]) + "r");
  }
  return r;
}

const Words kDictionary = {"কলম", "কথা", "কলা",       "করা",       "বাংলা", "বই", "রং",
                           "জগৎ", "শহর", "বা\u09DCী", "বা\u09DCি", "দল",    "ওরা"};
const std::map<std::string, std::string> kSuffixes = {{"er", "ের"},    {"e", "ে"}, {"ta", "টা"},
                                                      {"gulo", "গুলো"}, {"r", "র"}, {"o", "ও"}};
// কথাকলম: a misspelt word that reads as two words.
const std::map<std::string, std::string> kFixes = {{"বা\u09DCী", "বা\u09DCি"}, {"কথাকলম", "কথাকলমা"}};

std::shared_ptr<const suggest::DictionaryData> make_data(const Words& words = kDictionary) {
  auto d = std::make_shared<suggest::DictionaryData>();
  for (const auto& w : words) {
    size_t pos = 0;
    auto key = spell::group_key(unicode::next_scalar(w, pos));
    // The record's words point into text it keeps itself.
    d->groups[std::string(*key)].push_back(d->respelled.emplace_back(w));
  }
  suggest::index_groups(*d);
  for (const auto& [roman, bangla] : kSuffixes) {
    d->suffixes[roman] = bangla;
    d->suffix_words.insert(bangla);
  }
  d->spell_data = fixture_rules();
  return d;
}

// An engine stand-in: the data it serves can be swapped, and it counts the
// pending-sync calls.
struct FakeEngine {
  std::shared_ptr<const suggest::DictionaryData> data = make_data();
  std::shared_ptr<const suggest::DictionaryData> pending;
  int syncs = 0;

  spell::EngineAccess access() {
    return {[this] { return std::make_shared<const suggest::GroupIndex>(data); },
            [](std::string_view w) -> std::optional<std::string> {
              auto it = kFixes.find(std::string(w));
              if (it == kFixes.end()) return std::nullopt;
              return it->second;
            },
            [this] {
              ++syncs;
              if (pending) data = std::exchange(pending, nullptr);
            }};
  }
};

class SpellCheck : public ::testing::Test {
 protected:
  FakeEngine engine;
  SpellCheckerCore checker{engine.access()};

  Words misspelt(std::string_view text, SpellOptions o = {}) {
    Words out;
    for (const auto& s : checker.check_text(text, o)) out.push_back(s.word);
    return out;
  }
};

// ---- Splitting and options ----------------------------------------------------

TEST(SplitWords, PositionsAreUtf16Units) {
  struct Case {
    std::string text;
    std::vector<WordSpan> spans;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"Hello, world 123 ... !?", {}},
      // an emoji counts two units, each space one
      {"কখ 😀 গঘ", {{"কখ", 0, 2}, {"গঘ", 6, 8}}},
      {"abc কলম", {{"কলম", 4, 7}}},
      // the full stop, ASCII digits and U+0980 separate; Bengali digits, ZWNJ and signs do not
      {"কলম।বই12দল\u0980রং", {{"কলম", 0, 3}, {"বই", 4, 6}, {"দল", 8, 10}, {"রং", 11, 13}}},
      {"১২৩ \u200C ক\u200Dষ", {{"১২৩", 0, 3}, {"\u200C", 4, 5}, {"ক\u200Dষ", 6, 9}}},
      // ড + nukta stays as typed: two scalars, two units
      {"বা\u09A1\u09BCি", {{"বা\u09A1\u09BCি", 0, 5}}},
      {"ঌৠ৺ ৻ৰ", {{"ঌৠ৺", 0, 3}, {"ৰ", 5, 6}}},
  };
  for (const auto& c : cases) EXPECT_EQ(spell::split_words(c.text), c.spans) << c.text;
}

TEST(SpellOptionsText, AbsentNullAndUnreadableMeanOn) {
  struct Case {
    const char* json;
    SpellOptions want;
  };
  const std::vector<Case> cases = {
      {"{}", {true, true, true, true}},
      {"", {true, true, true, true}},
      {"null", {true, true, true, true}},
      {R"({"ignoreSingle":false})", {false, true, true, true}},
      {R"({"ignoreNumbers":null,"ignoreAncient":false,"other":5})", {true, true, true, false}},
      {R"( [true,false,true,false] )", {true, false, true, false}},
      {R"({"ignoreSingle":false,"ignoreSingle":false})", {true, true, true, true}},
      {R"({"ignoreSingle":0})", {true, true, true, true}},
      {R"({"ignoreSingle":false} x)", {true, true, true, true}},
      {R"([false])", {true, true, true, true}},
      // the application's record, read without the general reader, and near misses of it
      {R"({"ignoreAncient":false,"ignoreAssamese":true,"ignoreNumbers":false,"ignoreSingle":true})",
       {true, false, true, false}},
      {" {\n \"ignoreSingle\" : null ,\t\"ignoreNumbers\":false }\r\n", {true, false, true, true}},
      {R"({"ignoreSingle":falsey})", {true, true, true, true}},
      {R"({"ignoreSingle":false,})", {true, true, true, true}},
      {R"({"ignoreSingle":false})", {false, true, true, true}},
      {R"({"ignoreAncient":false,"ignoreAssamese":false,"ignoreNumbers":false,"ignoreSingle":false})",
       {false, false, false, false}},
      {R"({"ignoreAncient":false,"ignoreAssamese":false,"ignoreNumbers":false,"ignoreSingle":false)",
       {true, true, true, true}},
      {R"({"ignoreAncient":false,"ignoreAssamese":false,"ignoreNumbers":false,"ignoreSingle":false}})",
       {true, true, true, true}},
      {R"({"ignoreAncient":false,"ignoreAssamese":false,"ignoreNumbers":null,"ignoreSingle":false})",
       {false, true, false, false}},
  };
  for (const auto& c : cases) {
    for (auto o : {spell::read_options(c.json), spell::read_unchecked_options(c.json)}) {
      EXPECT_EQ(std::tie(o.ignoreSingle, o.ignoreNumbers, o.ignoreAssamese, o.ignoreAncient),
                std::tie(c.want.ignoreSingle, c.want.ignoreNumbers, c.want.ignoreAssamese, c.want.ignoreAncient))
          << c.json;
    }
  }
}

TEST(SpellRecords, CompactJson) {
  EXPECT_EQ(spell::misspellings_json({}), "[]");
  EXPECT_EQ(spell::misspellings_json({{"ক\"খ", 2, 4}, {"গ", 5, 6}}),
            R"([{"start":2,"end":4,"word":"ক\"খ"},{"start":5,"end":6,"word":"গ"}])");
  EXPECT_EQ(spell::suggestions_json({{"ক"}, {"ক", "খ"}}), R"({"suggestions":["ক"],"all":["ক","খ"]})");
}

// ---- Word check ---------------------------------------------------------------

TEST_F(SpellCheck, AcceptsDictionaryWordsStemsAndUserWords) {
  struct Case {
    std::string word;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"কলম", true},        {"কলমের", true},            // stem + suffix
      {"কলমগুলো", true},     {"রঙের", true},             // রং written with ঙ before the suffix
      {"জগতের", true},                                  // জগৎ written with ত
      {"কলমম", false},      {"কলমর", false},            // the genitive after a consonant is ের
      {"কলার", true},                                   // and after a vowel র
      {"গের", false},                                   // no stem left in the dictionary
      {"বা\u09DCি", true},  {"বা\u09A1\u09BCি", true},  // ড + nukta is tested as the single letter
      {"বা\u09DCী", false},                             // known, but has a standard spelling
      {"আর", false},
  };
  for (const auto& c : cases) EXPECT_EQ(checker.is_correct(c.word, {}), c.accepted) << c.word;
}

// Words of any length and character are looked up alike: those longer
// than most and those with a character from outside the Bengali block
// (a joiner kept, a Latin letter) are found whole and as stems, and a word
// one character off is not.
TEST_F(SpellCheck, WordsOfEveryLengthAndCharacterAreFound) {
  const std::string long_word = "অপ্রতিরোধ্যতাবিহীন";  // 18 characters
  const std::string odd_word = "ক‍খগ";
  const std::string latin_word = "কলমx";
  auto words = kDictionary;
  words.insert(words.end(), {long_word, odd_word, latin_word});
  engine.data = make_data(words);
  struct Case {
    std::string word;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {long_word, true},        {long_word + "ের", true},   {spell::without_last_char(long_word) + "ম", false},
      {long_word + "ন", false}, {"অপ্রতিরোধ্যতাবিহী", false},  // 17 characters: a beginning of the long word
      {"কলমগুলোরে", false},
  };
  for (const auto& c : cases) EXPECT_EQ(checker.is_correct(c.word, {}), c.accepted) << c.word;
  EXPECT_TRUE(checker.in_dictionary(odd_word));
  EXPECT_TRUE(checker.in_dictionary(latin_word));
  EXPECT_FALSE(checker.in_dictionary("ক‌খগ"));
  EXPECT_FALSE(checker.in_dictionary("কলমy"));
}

TEST_F(SpellCheck, IgnoreSwitches) {
  SpellOptions off{false, false, false, false};
  struct Case {
    std::string word;
    SpellOptions on;  // the one switch that accepts it
  };
  const std::vector<Case> cases = {
      {"ক", {true, false, false, false}},
      {"\u09A1\u09BC", {true, false, false, false}},  // one letter after normalising
      {"\u200C", {true, false, false, false}},
      {"১২৩", {false, true, false, false}},  // a digit has no group
      {"কলম২", {false, true, false, false}},
      {"ৰাম", {false, false, true, false}},
      {"কৱ", {false, false, true, false}},
      {"ঌক", {false, false, false, true}},
      {"ক৺", {false, false, false, true}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(checker.is_correct(c.word, off)) << c.word;
    EXPECT_TRUE(checker.is_correct(c.word, c.on)) << c.word;
  }
  // The taka sign is not archaic.
  EXPECT_FALSE(checker.is_correct("ক৳", {false, true, true, true}));
}

TEST_F(SpellCheck, CheckTextReportsWordsAsTyped) {
  const std::string text = "কলম 😀 কলন, বা\u09A1\u09BCী আর ১২ দলো";
  const auto spans = checker.check_text(text, {});
  ASSERT_EQ(spans.size(), 4u);
  EXPECT_EQ(spans[0], (WordSpan{"কলন", 7, 10}));
  EXPECT_EQ(spans[1], (WordSpan{"বা\u09A1\u09BCী", 12, 17}));
  EXPECT_EQ(spans[2].word, "আর");
  EXPECT_EQ(spans[3].word, "দলো");
  EXPECT_EQ(spans[3].end, unicode::to_utf16(text).size());
  EXPECT_EQ(engine.syncs, 1);
}

TEST_F(SpellCheck, CheckTextTakesInSyncedDataFirst) {
  EXPECT_EQ(misspelt("আর কলম"), Words{"আর"});
  auto words = kDictionary;
  words.push_back("আর");
  engine.pending = make_data(words);
  EXPECT_EQ(misspelt("আর কলম"), Words{});
}

// A real engine on the small data, with a checker reading it.
struct EngineAndChecker {
  std::shared_ptr<suggest::Engine> e = suggest::make_engine({make_data(), nullptr, "[]", {}, std::nullopt, nullptr});
  SpellCheckerCore checker{spell::engine_access(e)};

  Words misspelt(std::string_view text) {
    Words out;
    for (const auto& s : checker.check_text(text, {})) out.push_back(s.word);
    return out;
  }
  // Hands the words and the fixes over as a sync does.
  void hand_over(std::string digest, std::shared_ptr<const suggest::GroupIndex> index,
                 const std::vector<std::pair<std::string, std::string>>& fixes) {
    dictionary_sync::SyncData synced;
    synced.digest = std::move(digest);
    synced.index = std::move(index);
    synced.fixes = suggest::build_fix_index(fixes);
    synced.english_table = e->english.table;
    synced.model = e->model;
    suggest::take_over(*e, synced);
  }
};

// On a real engine the checker keeps the data and the spelling fixes it read
// from one check to the next; what a sync hands over is read at the next one.
TEST(SpellCheckEngine, ReadsWhatASyncHandsOver) {
  EngineAndChecker c;
  EXPECT_EQ(c.misspelt("আর কলম"), Words{"আর"});
  EXPECT_EQ(c.misspelt("আর কলম"), Words{"আর"});
  auto words = kDictionary;
  words.push_back("আর");
  c.hand_over("next", std::make_shared<const suggest::GroupIndex>(make_data(words)), {{"কলম", "কলমা"}});
  // আর is a word now, and কলম a spelling the new fixes reject.
  EXPECT_EQ(c.misspelt("আর কলম"), Words{"কলম"});
}

// A hand-over that keeps the words and changes only the fixes: what the
// checker keeps about a dictionary word's spelling follows the fixes, both
// ways, and is not kept with the word tables of the unchanged data.
TEST(SpellCheckEngine, NewFixesOnTheSameWordsAreFollowed) {
  EngineAndChecker c;
  const auto same_words = suggest::search_data(*c.e);
  EXPECT_EQ(c.misspelt("কলম কলমে দল"), Words{});
  c.hand_over("reject", same_words, {{"কলম", "কলমা"}, {"দল", "দলা"}});
  EXPECT_EQ(c.misspelt("কলম কলমে দল"), (Words{"কলম", "দল"}));
  c.hand_over("accept", same_words, {});
  EXPECT_EQ(c.misspelt("কলম দল"), Words{});
}

// A stem with a suffix is accepted by what the fixes say of the stem's
// beginnings; once fixes make its standard form another dictionary word,
// the suffixed form is misspelt, and accepted again when they go.
TEST(SpellCheckEngine, FixesOfAStemReachItsSuffixedForms) {
  EngineAndChecker c;
  auto words = kDictionary;
  words.push_back("দলাটা");
  const auto index = std::make_shared<const suggest::GroupIndex>(make_data(words));
  c.hand_over("plain", index, {});
  EXPECT_EQ(c.misspelt("দলটা দলটা কলমটা"), Words{});
  c.hand_over("fixed", index, {{"দল", "দলা"}});
  for (int again = 0; again < 2; ++again) EXPECT_EQ(c.misspelt("দলটা কলমটা"), (Words{"দলটা"}));
  c.hand_over("plain again", index, {});
  EXPECT_EQ(c.misspelt("দলটা কলমটা"), Words{});
}

// The verdict on a word not known whole (here a compound) is kept between
// checks only for the data it was found on: each hand-over is followed.
TEST(SpellCheckEngine, KeptVerdictsOfCompoundsFollowHandOvers) {
  EngineAndChecker c;
  auto without = kDictionary;
  without.erase(std::find(without.begin(), without.end(), "শহর"));
  const auto with_index = suggest::search_data(*c.e);
  const auto without_index = std::make_shared<const suggest::GroupIndex>(make_data(without));
  for (int again = 0; again < 2; ++again) EXPECT_EQ(c.misspelt("কলমশহর"), Words{});
  c.hand_over("without", without_index, {});
  for (int again = 0; again < 2; ++again) EXPECT_EQ(c.misspelt("কলমশহর"), Words{"কলমশহর"});
  c.hand_over("with", with_index, {});
  EXPECT_EQ(c.misspelt("কলমশহর"), Words{});
  c.hand_over("fixed", with_index, {{"কলম", "কলমা"}});
  EXPECT_EQ(c.misspelt("কলমশহর"), Words{"কলমশহর"});
}

// The checker's answer for a word the dictionary holds can rest on whether
// running text uses it (the model): a model installed later is read at the
// next check, as synced data is.
TEST(SpellCheckEngine, FollowsAModelInstalledLater) {
  auto words = kDictionary;
  words.insert(words.end(), {"সেখান", "শেখান"});
  auto e = suggest::make_engine({make_data(words), nullptr, "[]", {{"সেখ", "শেখ"}}, std::nullopt, nullptr});
  SpellCheckerCore checker(spell::engine_access(e));
  auto misspelt = [&] {
    Words out;
    for (const auto& s : checker.check_text("সেখান", {})) out.push_back(s.word);
    return out;
  };
  // Unused in running text, it reads as the misspelt start সেখ and ান.
  EXPECT_EQ(misspelt(), Words{"সেখান"});
  auto uses = fixture::tables();
  uses.words.push_back("সেখান");
  uses.unigrams.push_back(90);
  uses.bigrams.resize(uses.words.size());
  suggest::install_model(*e, fixture::model(uses));
  EXPECT_EQ(misspelt(), Words{});
  suggest::install_model(*e, fixture::model());
  EXPECT_EQ(misspelt(), Words{"সেখান"});
}

// A compound one slip from a word running text uses often is that word
// misspelt, even where the join reads as another first part too (বাসা
// beside বাস); one slip from a rarer word it stays a compound of its own.
TEST(SpellCheckEngine, ACompoundOneSlipFromACommonWordIsItsMisspelling) {
  auto words = kDictionary;
  words.insert(words.end(), {"বাস", "বাসা", "ভা\u09DCা", "বাসভা\u09DCা"});
  auto e = suggest::make_engine({make_data(words), nullptr, "[]", {}, std::nullopt, nullptr});
  SpellCheckerCore checker(spell::engine_access(e));
  auto misspelt = [&] {
    Words out;
    for (const auto& s : checker.check_text("বাসাভা\u09DCা", {})) out.push_back(s.word);
    return out;
  };
  auto uses_of = [](uint8_t byte) {
    auto uses = fixture::tables();
    uses.words.push_back("বাসভা\u09DCা");
    uses.unigrams.push_back(byte);  // a score of -0.05 a unit
    uses.bigrams.resize(uses.words.size());
    return fixture::model(uses);
  };
  EXPECT_EQ(misspelt(), Words{});
  suggest::install_model(*e, uses_of(60));
  EXPECT_EQ(misspelt(), Words{"বাসাভা\u09DCা"});
  suggest::install_model(*e, uses_of(150));
  EXPECT_EQ(misspelt(), Words{});
}

// Checks on several threads while syncs hand over data: every check reads
// one whole set (the words and the fixes of one hand-over), never a freed one,
// and a verdict kept for a compound is the one of its set.
TEST(SpellCheckEngine, ChecksDuringHandOversReadOneWholeSet) {
  auto e = suggest::make_engine({make_data(), nullptr, "[]", {}, std::nullopt, nullptr});
  SpellCheckerCore checker(spell::engine_access(e));
  auto words = kDictionary;
  words.push_back("আর");
  std::vector<dictionary_sync::SyncData> sets(2);
  for (size_t i = 0; i < sets.size(); ++i) {
    sets[i].index = std::make_shared<const suggest::GroupIndex>(make_data(i == 0 ? kDictionary : words));
    sets[i].fixes =
        suggest::build_fix_index(i == 0 ? std::vector<std::pair<std::string, std::string>>{}
                                        : std::vector<std::pair<std::string, std::string>>{{"কলম", "কলমা"}});
    sets[i].english_table = e->english.table;
    sets[i].model = e->model;
  }
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!done.load()) {
        Words out;
        for (const auto& s : checker.check_text("আর কলম কলমশহর", {})) out.push_back(s.word);
        if (out != Words{"আর"} && out != (Words{"কলম", "কলমশহর"})) ++wrong;
      }
    });
  }
  for (int round = 0; round < 400; ++round) {
    auto& set = sets[size_t(round % 2)];
    set.digest = std::to_string(round);
    suggest::take_over(*e, set);
  }
  done = true;
  for (auto& r : readers) r.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(SpellCheck, UserWordsAreAccepted) {
  EXPECT_EQ(misspelt("আর দলো দলে"), (Words{"আর", "দলো"}));
  checker.add_word("আর");
  checker.add_word("দলো");
  EXPECT_EQ(misspelt("আর দলো দলে"), Words{});
  checker.remove_word("আর");
  EXPECT_EQ(misspelt("আর দলো দলে"), Words{"আর"});
}

// ---- The user's word file -----------------------------------------------------

TEST_F(SpellCheck, WordFileIsReadFoldedAndWrittenSorted) {
  TempFolder tmp;
  const auto file = tmp / "spelling-words.json";
  spit(file, "[\"বই\", \"ক\",\n\"\u09AF\u09BCা\", \"\u09DFা\", \"বই\"]");
  checker.load_user_words(file);
  EXPECT_EQ(checker.user_words(), (Words{"ক", "বই", "\u09DFা"}));

  // Nothing new, nothing removed: no write.
  std::filesystem::remove(file);
  checker.add_word("বই");
  checker.remove_word("খ");
  checker.flush_user_words();
  EXPECT_FALSE(std::filesystem::exists(file));

  checker.add_word("খ\"\\");
  ASSERT_TRUE(checker.flush_user_words());
  EXPECT_EQ(slurp(file), "[\n  \"ক\",\n  \"খ\\\"\\\\\",\n  \"বই\",\n  \"\u09DFা\"\n]");
  for (auto w : {"ক", "খ\"\\", "বই", "য\u09BCা"}) checker.remove_word(w);
  checker.flush_user_words();
  EXPECT_EQ(slurp(file), "[]");
}

TEST_F(SpellCheck, MissingFileIsCreatedWithItsFolderOnFirstAdd) {
  TempFolder tmp;
  checker.add_word("ক");  // before any load: memory only
  EXPECT_EQ(checker.user_words(), Words{"ক"});

  const auto file = tmp / "a" / "b" / "spelling-words.json";
  checker.load_user_words(file);
  EXPECT_TRUE(checker.user_words().empty());
  checker.add_word("খ");
  checker.flush_user_words();
  EXPECT_EQ(slurp(file), "[\n  \"খ\"\n]");
}

TEST_F(SpellCheck, UnreadableFileIsKeptAsideBeforeTheNextWrite) {
  TempFolder tmp;
  const auto file = tmp / "spelling-words.json";
  const std::string bad = "[\"কলম\", \"বই\",";  // cut short
  spit(file, bad);
  checker.load_user_words(file);
  EXPECT_TRUE(checker.user_words().empty());
  checker.add_word("খ");
  checker.flush_user_words();
  EXPECT_EQ(kept_aside(tmp.path, "spelling-words.json"), Words{bad});
  EXPECT_EQ(slurp(file), "[\n  \"খ\"\n]");
  checker.add_word("গ");  // kept aside once, not again
  checker.flush_user_words();
  EXPECT_EQ(kept_aside(tmp.path, "spelling-words.json").size(), 1u);

  // A file of another shape holds words too.
  spit(file, R"({"words":["কলম"]})");
  checker.load_user_words(file);
  checker.remove_word("কলম");  // not there: nothing written, nothing moved
  checker.flush_user_words();
  EXPECT_EQ(kept_aside(tmp.path, "spelling-words.json").size(), 1u);
  checker.add_word("ঘ");
  checker.flush_user_words();
  EXPECT_EQ(kept_aside(tmp.path, "spelling-words.json").size(), 2u);
}

TEST_F(SpellCheck, EmptyWordAndEmptyPath) {
  TempFolder tmp;
  const auto file = tmp / "spelling-words.json";
  checker.load_user_words(file);
  checker.add_word("");
  EXPECT_TRUE(checker.user_words().empty());
  EXPECT_FALSE(std::filesystem::exists(file));

  checker.load_user_words("");
  checker.add_word("ক");
  EXPECT_EQ(checker.user_words(), Words{"ক"});
  EXPECT_FALSE(std::filesystem::exists(".tmp"));
}

// ---- Suggestions --------------------------------------------------------------

TEST(SpellLetters, PhoneticKey) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"আমি", "ami"},
      {"অাম", "am"},  // অ + া as one vowel
      {"অনেক", "onek"},
      {"ক্ষমা", "khma"},
      {"যজ্ঞ", "zgg"},
      {"জ্ঞান", "ggan"},
      {"বিদ্বান", "bidan"},  // ba phola dropped
      {"পদ্ম", "pd"},
      {"কর্মী", "krmi"},  // after a reph the letter is heard
      {"সূর্য", "surz"},
      {"ন্য্", "nz"},  // a ya with a hasanta of its own is a letter
      {"২০২৪ সাল", "2024sal"},
      {"\u09DC\u09DD\u09DFৎ", "rryt"},
      {"ঁঃ\u200Cabc", ""},
      {"ঐতিহ্য", "oitih"},
      {"ঋষি", "risi"},
  };
  for (const auto& [bangla, key] : cases) EXPECT_EQ(spell::phonetic_key(bangla), key) << bangla;
}

TEST(SpellLetters, AttachSuffix) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"", "ের", "ের"},           {"কলম", "", "কলম"},     {"কলম", "ের", "কলমের"},
      {"রং", "ের", "রঙের"},       {"জগৎ", "ের", "জগতের"}, {"কলা", "ের", "কলা\u09DFের"},
      {"কলা", "ি", "কলা\u09DFি"}, {"কলা", "ো", "কলাো"},                      // ো is joined plainly
      {"বই", "ে", "বই\u09DFে"},   {"কলা", "টা", "কলাটা"}, {"কলম", "র", ""},  // a genitive after a consonant: no join
  };
  for (const auto& [stem, suffix, joined] : cases) EXPECT_EQ(spell::attach_suffix(stem, suffix), joined) << stem;
  EXPECT_EQ(spell::without_last_char("কলম"), "কল");
  EXPECT_EQ(spell::without_last_char(""), "");
}

TEST(SpellLetters, BuildPattern) {
  const auto r = fixture_rules();
  const std::string in = r.inject;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"o", "(ও)" + in},                    // a word that starts with o
      {"ko", "([কখ])" + in + "(ো)?" + in},  // o after a consonant
      {"r", "(র)" + in},
      {"kr", "([কখ])" + in + "(র)?" + in},
      {"1 o", "((১)|(1))" + in + " " + in + "(ও)" + in},  // o after a space starts a word
      {"1o", "((১)|(1))" + in + "(ো)?" + in},             // ... but not after a digit
      {"KH(a)", "([কখ])" + in + "(আ|া)" + in},            // lower-cased, breaking characters dropped
      {"kha", "([কখ])" + in + "(আ|া)" + in},              // the longest chunk first
      {"xz", "x" + in + "z" + in},                        // no list: the character itself
  };
  for (const auto& [key, pattern] : cases) EXPECT_EQ(spell::build_pattern(r, key), pattern) << key;
}

TEST(SpellLetters, ListWithoutItsSingleLetterIsPassedOverNotFatal) {
  auto r = fixture_rules();
  r.letters["k"] = {{"kh", "(খ)"}};
  const std::string in = r.inject;
  EXPECT_EQ(spell::build_pattern(r, "ka"), "k" + in + "(আ|া)" + in);
  EXPECT_EQ(spell::build_pattern(r, "kha"), "(খ)" + in + "(আ|া)" + in);
}

TEST_F(SpellCheck, PatternAndNearCandidates) {
  checker.add_word("কলমি");
  // কলন: the pattern finds কলম, then the user word কলমি; one edit away are কলম and কলা.
  EXPECT_EQ(checker.pattern_candidates("kln"), (Words{"কলম", "কলমি"}));
  EXPECT_EQ(checker.near_words("কলন"), (Words{"কলম", "কলা"}));
  auto s = checker.suggestions("কলন");
  EXPECT_EQ(s.suggestions, (Words{"কলম", "কলমি"}));
  EXPECT_EQ(s.all, (Words{"কলম", "কলা", "কলমি"}));

  // Only near words: both lists are the same.
  s = checker.suggestions("দব");
  EXPECT_EQ(s.suggestions, (Words{"দল"}));
  EXPECT_EQ(s.all, s.suggestions);

  // A key starting with a digit or nothing searches no group; user words only.
  checker.add_word("১কলম");
  EXPECT_EQ(checker.pattern_candidates("1klm"), Words{"১কলম"});
  EXPECT_EQ(checker.pattern_candidates(""), Words{});
}

TEST_F(SpellCheck, SuffixStages) {
  // The pattern stage splits the key (klnta = kln + ta), the near stage the word.
  auto s = checker.suggestions("কলনটা");
  EXPECT_NE(std::find(s.suggestions.begin(), s.suggestions.end(), "কলমটা"), s.suggestions.end());
  EXPECT_NE(std::find(s.all.begin(), s.all.end(), "কলাটা"), s.all.end());
  EXPECT_EQ(std::find(s.suggestions.begin(), s.suggestions.end(), "কলাটা"), s.suggestions.end());
}

TEST_F(SpellCheck, VisargaAndTwoWordSplit) {
  auto s = checker.suggestions("কলমঃ");
  EXPECT_EQ(s.suggestions, Words{"কলম:"});
  EXPECT_EQ(s.all, Words{"কলম:"});

  // Two known words run together, with nothing near: the spaced form first.
  s = checker.suggestions("কলমকথা");
  EXPECT_EQ(s.suggestions, (Words{"কলম কথা", "কলম-কথা"}));
  EXPECT_EQ(s.all, s.suggestions);

  // A visarga word whose stem is known and which also splits in two: all three.
  auto words = kDictionary;
  words.insert(words.end(), {"পুনঃ", "বইপুন"});
  engine.data = make_data(words);
  s = checker.suggestions("বইপুনঃ");
  EXPECT_EQ(s.suggestions, (Words{"বই পুনঃ", "বই-পুনঃ", "বইপুন:"}));

  EXPECT_EQ(checker.suggestions("কখগঘ").all, Words{});
}

TEST_F(SpellCheck, StandardSpellingComesFirst) {
  auto s = checker.suggestions("বা\u09DCী");
  ASSERT_FALSE(s.suggestions.empty());
  EXPECT_EQ(s.suggestions.front(), "বা\u09DCি");
  EXPECT_EQ(s.all.front(), "বা\u09DCি");
  for (const auto* list : {&s.suggestions, &s.all}) {
    EXPECT_EQ(std::count(list->begin(), list->end(), "বা\u09DCি"), 1);
    EXPECT_EQ(std::count(list->begin(), list->end(), "বা\u09DCী"), 0);
  }
  // Without a standard spelling a known word may come back for itself.
  s = checker.suggestions("কলম");
  EXPECT_EQ(s.suggestions.front(), "কলম");
  // A consonant doubled after a reph, as older books write it: the
  // reform's single one first, with a suffix too, though two edits away.
  auto words = kDictionary;
  words.insert(words.end(), {"ধর্ম", "ধর্ম্য", "ধরম"});
  engine.data = make_data(words);
  for (const auto& [older, reformed] : {std::pair{"ধর্ম্ম", "ধর্ম"}, std::pair{"ধর্ম্মের", "ধর্মের"}}) {
    s = checker.suggestions(older);
    ASSERT_FALSE(s.suggestions.empty()) << older;
    EXPECT_EQ(s.suggestions.front(), reformed);
  }
  EXPECT_EQ(spell::single_after_reph("কার্য্যক্রম"), "কার্যক্রম");
  EXPECT_EQ(spell::single_after_reph("ধর্ম"), std::nullopt);
  // A root's progressive written with a vowel stem's চ্ছ; not a vowel
  // stem's own, a cluster's, nor a word with more after its ছ.
  const std::pair<const char*, std::optional<std::string>> progressive[] = {
      {"করচ্ছে", "করছে"},      {"লিখচ্ছিলাম", "লিখছিলাম"}, {"উঠচ্ছ", "উঠছ"},        {"যাচ্ছে", std::nullopt},
      {"স্বচ্ছ", std::nullopt}, {"একচ্ছত্র", std::nullopt},  {"ইচ্ছা", std::nullopt}, {"চ্ছে", std::nullopt}};
  for (const auto& [word, with_chha] : progressive) EXPECT_EQ(spell::progressive_with_chha(word), with_chha) << word;
}

TEST_F(SpellCheck, RankingWeighsTheKeyAndBreaksTiesByBytes) {
  // কলা and কলম are each one letter and one key letter from কলন: the tie
  // goes by bytes, ম (U+09AE) before া (U+09BE).
  EXPECT_EQ(checker.rank("কলন", {"কলা", "কলম"}), (Words{"কলম", "কলা"}));
  // Two letters that sound the same beat one letter more.
  EXPECT_EQ(checker.rank("শহর", {"শহরা", "সহ\u09DC"}), (Words{"সহ\u09DC", "শহরা"}));
}

TEST_F(SpellCheck, LongWordsGetNoPatternSearch) {
  // Two letters changed: out of reach of the near words, found by the pattern.
  auto pair = [](size_t n) {
    std::string word, typo;
    for (size_t i = 0; i < n; ++i) {
      const bool k = i % 2 == 0;
      word += k ? "ক" : "ল";
      typo += k && i < 4 ? "খ" : k ? "ক" : "ল";
    }
    return std::pair{word, typo};
  };
  for (size_t n : {spell::kMaxPatternWord, spell::kMaxPatternWord + 1}) {
    auto [word, typo] = pair(n);
    auto words = kDictionary;
    words.push_back(word);
    engine.data = make_data(words);
    const auto s = checker.suggestions(typo);
    EXPECT_EQ(s.all == Words{word}, n <= spell::kMaxPatternWord) << n;
  }
}

TEST(SharedChecker, IsBuiltOnceFromTheFirstEngine) {
  static FakeEngine engine;  // the checker keeps it to the end of the process
  int made = 0;
  EXPECT_EQ(spell::shared_checker([] { return std::optional<spell::EngineAccess>{}; }), nullptr);
  auto* first = spell::shared_checker([&] {
    ++made;
    return std::optional(engine.access());
  });
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(spell::shared_checker([&] {
              ++made;
              return std::optional<spell::EngineAccess>{};
            }),
            first);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(first->is_correct("কলম", {}));
}

// ---- Any text -----------------------------------------------------------------

// Misspellings of random text are well formed: in order, inside the text, on
// UTF-16 boundaries, naming exactly the units they cover; their suggestions
// are valid text.
void expect_well_formed(SpellCheckerCore& checker, uint32_t seed) {
  const std::u32string alphabet =
      U"কখগঘঙচজঞটডঢণতথদনবমযরলশষসহ\u09DC\u09DD\u09DFৎ "
      U"ািীুূৃেৈোৌ্ংঃঁ়অআইঈউএওঌৠৡৢৣ০১২৩৯ৰৱ৲৳৴৺৻ৼ৾\u0980\u0984\u098D"
      U"\u09FF"
      U"\u200C\u200D\u200C\u200D abcXYZ019 .,-।\n\t😀𝄞\U0010FFFF\u00E9\u0915";
  std::mt19937 rng(seed);
  std::string text;
  const size_t length = std::uniform_int_distribution<size_t>(0, 400)(rng);
  for (size_t i = 0; i < length; ++i) {
    unicode::append_utf8(text, alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)]);
  }
  const std::u16string units = unicode::to_utf16(text);
  const auto spans = checker.check_text(text, spell::read_options(seed % 2 ? "{}" : R"([false,false,false,false])"));
  uint64_t after = 0;
  for (const auto& s : spans) {
    ASSERT_LT(s.start, s.end);
    ASSERT_LE(after, s.start);
    ASSERT_LE(s.end, units.size());
    EXPECT_EQ(units.substr(s.start, s.end - s.start), unicode::to_utf16(s.word)) << seed;
    after = s.end;
    const auto sug = checker.suggestions(s.word);
    for (const auto& w : sug.all) EXPECT_TRUE(unicode::valid_utf8(w)) << seed;
    for (const auto& w : sug.suggestions) EXPECT_NE(std::find(sug.all.begin(), sug.all.end(), w), sug.all.end());
  }
}

TEST_F(SpellCheck, AnyTextGivesWellFormedMisspellings) {
  for (uint32_t seed = 0; seed < 300; ++seed) expect_well_formed(checker, seed);
}

}  // namespace

// Two words written as one and a stem with two suffixes pass; a part of one
// letter, a part the standard rules reject, or a word that one confused
// letter makes a dictionary word stays flagged.
TEST_F(SpellCheck, CompoundsAndChainedSuffixes) {
  auto words = kDictionary;
  // নদীথ: a letter less than নদীপথ, which a letter too many does not make a misspelling of.
  words.insert(words.end(), {"মেলা", "নদী", "পথ", "না", "পরি", "ক্ষার", "পরীক্ষার", "নদীথ", "বাঙলা", "দেশ", "বাংলাদেশ",
                             "বইবা\u09DCী", "কলা", "পাতা", "পাত", "কলাপাত", "ইন্টার", "নেত", "ইন্টারনেট", "প্রো", "গাম",
                             "প্রোগ্রাম", "ইউনিভা", "সিটি", "ইউনিভার্সিটি", "দিন", "মজুরি", "দিনমজুর",
                             // For the phrases written as one.
                             "আমার", "কাজ", "কাজের", "থাক", "থাকবে", "থাকছে", "থাকলাম", "দেখে", "দেখেছে", "বেলে",
                             "বেলেছে", "বেলের", "মাটি", "উল্টে", "উল্টেছে", "পাল্টে", "কাজি", "কাজির", "হাট", "কাছে",
                             // সই + নিক, a diphthong written as two vowels.
                             "সই", "নিক", "সৈনিক",
                             // অন্ত + সঙ্গ, a visarga left out.
                             "অন্ত", "সঙ্গ", "অন্তঃসঙ্গ",
                             // A polite imperative; না on a future (আস + বোনা reads too).
                             "করুন", "কর", "করছি", "করছে", "আসবো", "আসছি", "আসছে", "আস", "বোনা", "দিও", "করে",
                             // ভেক + সিন, the vowel of "cat" written ে; সন্ধে + বেলা.
                             "ভেক", "সিন", "ভ্যাকসিন", "সন্ধে", "বেলা", "সন্ধ্যাবেলা",
                             // আহ + বান, a ব-ফলা written as a letter.
                             "আহ", "বান", "আহ্বান",
                             // The pronoun এর.
                             "এর"});
  engine.data = make_data(words);
  struct Case {
    const char* word;
    bool flagged;
  } cases[] = {
      {"বইমেলা", false},       // two nouns
      {"নদীপথ", false},        //
      {"বইমেলার", false},      // the second with its suffix
      {"বইগুলোর", false},       // a stem and two suffixes
      {"কলমগুলোটা", false},     //
      {"নাবই", true},          // না is one letter
      {"বা\u09DCীবই", true},   // a rejected spelling as a part
      {"পরিক্ষার", true},       // পরি + ক্ষার, but ি for ী makes পরীক্ষার
      {"বাঙলাদেশ", true},      // বাঙলা + দেশ, but ং for ঙ makes বাংলাদেশ
      {"বইবা\u09DCি", false},  // ি for ী makes a listed word, but one whose part is the older spelling
      {"বইঝঝ", true},          // no second word
      {"কলমটার", false},       // a genitive after a suffix ending in a vowel
      {"দলেরর", true},         // but not after one ending in a consonant
      {"কলাপাতা", false},      // a final া less makes a listed word, but পাত is a word as পাতা is
      {"ইন্টারনেত", true},      // ইন্টার + নেত, but ট for ত makes ইন্টারনেট
      {"প্রোগাম", true},        // প্রো + গাম, but a র-ফলা makes প্রোগ্রাম
      {"ইউনিভাসিটি", true},  // ইউনিভা + সিটি, but a reph makes ইউনিভার্সিটি
      {"ইন্টারসিটি", false},  // no slip of a word
      {"দিনমজুরি", false},    // দিন + মজুরি: its -ি is no sign too many on দিনমজুর
      {"সইনিক", true},       // সই + নিক, but ৈ for the vowel ই makes সৈনিক
      {"অন্তসঙ্গ", true},      // অন্ত + সঙ্গ, but a visarga at the join makes অন্তঃসঙ্গ
      {"অন্তপথ", false},      // অন্ত + পথ, which no visarga makes a word
      {"কথাকলমটা", true},  // কথা + কলমটা, but কথাকলম is misspelt, and this it with a suffix
      // Two words of a phrase written as one.
      {"আমারবই", true},      // a pronoun's genitive
      {"বইকাছে", true},      // a postposition
      {"বইথাকবে", true},     // a verb's future: থাক shows its progressive and its past
      {"কাজেরবই", true},     // a first part in the genitive
      {"দেখেমাটি", true},    // a conjunctive: দেখেছে shows its perfect
      {"বেলেমাটি", false},   // বেলেছে too, but বেলের shows a noun
      {"উল্টেপাল্টে", false},  // a rhyming pair
      {"কাজিরহাট", false},   // a genitive before a place word: a place's name
      {"বইকরুন", true},       // a polite imperative
      {"আসবোনা", true},      // না on a finite verb, however else the word splits
      {"বইদিও", true},       // an imperative of the commonest verbs
      {"বইকরে", true},       // the conjunctive করে (বিশেষ করে, দয়া করে)
      {"ভেকসিন", true},      // ভেক + সিন, but ্যা for ে makes ভ্যাকসিন
      {"সন্ধেবেলা", false},   // a first part's final ে is how Bangla says its ্যা
      {"আহবান", true},       // আহ + বান, but the ব as a ফলা makes আহ্বান
      {"দেশএর", true},       // the genitive written with its vowel's letter, not দেশ + এর
  };
  for (const auto& c : cases) EXPECT_EQ(!misspelt(c.word).empty(), c.flagged) << c.word;
}

// Learned compounds merge the vowels that meet at the join into one sign;
// a merged reading that another letter before the sign, or another sign,
// makes a dictionary word is that word misspelt.
// A first part that is a word with and without its final া gives two
// compounds, neither a slip of the other; nor is a compound a slip of its
// own inflected form.
TEST_F(SpellCheck, CompoundsThatMergeVowelsAtTheJoin) {
  auto words = kDictionary;
  words.insert(words.end(), {"দ্বিতী\u09DF", "অর্ধ", "বিদ্যা", "আল\u09DF", "নর", "ইন্দ্র", "রবি", "সূর্য", "উদ\u09DF", "অন্ন",
                             "অন্য", "অন্যান্য", "বাস", "বাসা", "ভা\u09DCা", "বাসভা\u09DCা", "জল", "জলা", "পথ", "জলাপথ",
                             "শির", "ইনাম", "শিরোনাম", "নদী", "নদীপথে",
                             // Verb forms and an abbreviation that chat spellings seem to join.
                             "যাইত", "দেখতা", "দেখছি", "দেখছে", "করত", "করছি", "করছে", "ইসি"});
  engine.data = make_data(words);
  struct Case {
    const char* word;
    bool flagged;
  } cases[] = {
      {"দ্বিতী\u09DFার্ধ", false},    // অ + অ: া
      {"দ্বিতী\u09DFার্ধের", false},  // with a suffix
      {"বিদ্যাল\u09DF", false},      // আ + আ: া
      {"নরেন্দ্র", false},            // অ + ই: ে
      {"সূর্যোদ\u09DF", false},       // অ + উ: ো
      {"রবীন্দ্র", false},            // ই + ই: ী
      {"নরান্দ্র", true},             // no second word
      {"অন্নান্য", true},             // অন্ন + অন্য, but one letter from অন্যান্য
      {"শিরেনাম", true},            // শির + ইনাম, but one sign from শিরোনাম
      {"বাসাভা\u09DCা", false},     // বাসা + ভাড়া beside বাসভাড়া
      {"জলপথ", false},              // জল + পথ beside জলাপথ
      {"নদীপথ", false},             // নদী + পথ beside its own inflected form নদীপথে
      {"বাসুভা\u09DCা", true},       // a sign that makes no first part
      {"যাইতেসি", true},            // যাইত + ইসি: no learned word writes two vowels so
      {"দেখতেসি", true},            // দেখতা + ইসি: a verb's form
      {"করতেসি", true},             // করত + ইসি
  };
  for (const auto& c : cases) EXPECT_EQ(!misspelt(c.word).empty(), c.flagged) << c.word;
}

// A suffix is accepted only where it joins its stem as written Bangla joins
// it: a vowel sign after a consonant, the possessive র alone after a vowel,
// and after ং the genitive and the locative in য় as well as ঙ with the
// consonant's endings.
TEST_F(SpellCheck, SuffixesJoinTheirStems) {
  auto data = make_data({"কলম", "কলা", "বই", "ছেলে", "কোচিং"});
  for (const char* s : {"\u09DF\u09C7\u09B0", "\u09DF", "তে"}) {  // য়ের, য়, তে
    std::const_pointer_cast<suggest::DictionaryData>(data)->suffix_words.insert(s);
  }
  engine.data = data;
  struct Case {
    const char* word;
    bool flagged;
  } cases[] = {
      {"কলমের", false},
      {"কলমে", false},
      {"কলার", false},
      {"কলাটা", false},
      {"ছেলের", false},
      {"কলমর", true},
      {"কলাে", true},
      {"ছেলেে", true},
      {"বইে", true},
      {"কলমগুলোর", false},
      {"কলমটার", false},
      {"কলমগুলোে", true},
      {"বই\u09DF\u09C7\u09B0", false},
      {"কলম\u09DF\u09C7\u09B0", true},
      {"কোচিং\u09DF\u09C7\u09B0", false},  // কোচিংয়ের
      {"কোচিং\u09DF\u09C7", false},        // the locative too, which the table lacks
      {"কোচিং\u09DF\u09C7\u0987", false},  // কোচিংয়েই
      {"কলম\u09DF\u09C7", true},
      {"কোচিঙের", false},
      {"কোচিং\u09DF", true},  // the bare locative য় follows a vowel only
      {"কলাতে", false},
      {"কলমতে", true},  // and তে too: after a consonant it is ে
  };
  for (const auto& c : cases) EXPECT_EQ(!misspelt(c.word).empty(), c.flagged) << c.word;
}

// A prefix ending in a visarga joins any word as sandhi writes it: র্ before
// a voiced consonant, র with the sign of a vowel, the visarga itself before
// a voiceless consonant; not before another kind of letter, not on a part too short, and
// not where one slip makes the word a dictionary word.
TEST_F(SpellCheck, PrefixesEndingInAVisarga) {
  engine.data = make_data({"নির্মাণ", "মূল্যা\u09DFন", "উজ্জীবিত", "অপেক্ষ", "তফসিল", "বিভাগ", "দুর্নীতি", "নীতি", "নিতি",
                           "কলম", "প্রাপ্য", "প্রকাশ", "তেজ"});
  struct Case {
    const char* word;
    bool flagged;
  } cases[] = {
      {"পুনর্নির্মাণ", false},       // র্ before a voiced consonant
      {"পুনর্মূল্যা\u09DFন", false},  //
      {"বহির্বিভাগে", false},      // the rest with its suffix
      {"পুনরুজ্জীবিত", false},       // র and the vowel's sign
      {"নিরপেক্ষ", false},         // র before অ
      {"পুনঃতফসিল", false},        // the visarga before a voiceless consonant
      {"পুনঃনির্মাণ", true},        // and not before a voiced one
      {"বহিঃপ্রকাশ", false},       //
      {"দুঃপ্রাপ্য", true},          // but নিঃ and দুঃ join it as a sibilant
      {"নিঃতেজ", true},           //
      {"পুনর্তফসিল", true},         // র্ before a voiceless one
      {"পুনর্কলমক", true},          // no word after the prefix
      {"দুর্নিতি", true},           // a slip of দুর্নীতি, though নিতি is listed
  };
  for (const auto& c : cases) EXPECT_EQ(!misspelt(c.word).empty(), c.flagged) << c.word;
}

// The negative নি joins a present-tense verb form the dictionary holds, and
// nothing else.
TEST_F(SpellCheck, NegativeOfAVerbForm) {
  engine.data = make_data({"দেখো", "বলেন", "করিস", "কলম", "রা", "খান", "খাও\u09DFা", "দোকান", "ধোন", "ধো\u09DFা"});
  struct Case {
    const char* word;
    bool flagged;
  } cases[] = {
      {"দেখোনি", false},
      {"বলেননি", false},
      {"করিসনি", false},
      {"কলমনি", true},   // no verb form
      {"রানি", true},    // one letter before নি
      {"দেখানি", true},  // দেখা is no dictionary word here
      // The honorific present of a verb on া or ো, shown by its verbal noun.
      {"খাননি", false},
      {"ধোননি", false},
      {"দোকাননি", true},
  };
  for (const auto& c : cases) EXPECT_EQ(!misspelt(c.word).empty(), c.flagged) << c.word;
}

// A finite form of a verb passes where the dictionary holds three of the
// verb's forms that no noun takes; not with two, not on a noun's stem, and
// not a consonant root's progressive written with a vowel stem's চ্ছ.
TEST_F(SpellCheck, VerbFormsBesideTheVerbsOtherForms) {
  engine.data = make_data({"পা\u09DCছেন", "পা\u09DCলেন", "পা\u09DCতেন", "নাচছেন", "নাচলেন", "বাজারছেন", "বাজারলেন",
                           "বাজারতেন", "বাজারের", "কলম"});
  struct Case {
    const char* word;
    bool flagged;
  } cases[] = {
      {"পা\u09DCবেন", false}, {"পা\u09DCলাম", false},
      {"পা\u09DCছে", false},  {"পা\u09DCচ্ছে", true},  // a consonant root's progressive takes ছ
      {"নাচবেন", true},                               // two forms only
      {"বাজারবেন", true},                             // a noun's stem: its genitive is listed
      {"কলমবেন", true},
  };
  for (const auto& c : cases) EXPECT_EQ(!misspelt(c.word).empty(), c.flagged) << c.word;
}

// An abbreviation written as its English letters' Bangla names passes with
// three letters or more, also with a case ending; two letters, or a part
// that names no letter, do not.
TEST_F(SpellCheck, AbbreviationsInLetterNames) {
  struct Case {
    const char* word;
    bool flagged;
  } cases[] = {
      {"এসএসসি", false}, {"ইউএনও", false}, {"ডব্লিউএইচও", false}, {"এসএসসির", false},  // the genitive
      {"ডিসি", true},                                                                 // two letters
      {"এসএসকলম", true},                                                              // কলম names no letter
  };
  for (const auto& c : cases) EXPECT_EQ(!misspelt(c.word).empty(), c.flagged) << c.word;
}

// Joiners change how a word is drawn, not how it is spelt: the checker
// folds them as the word lists do. A ZWNJ after a hasanta keeps the letters
// apart (no conjunct), after ত it is the খণ্ড-ত. A hasanta left at a word's
// end, with a joiner after it or not, is the older spelling.
TEST_F(SpellCheck, JoinersAreNoPartOfTheSpelling) {
  engine.data = make_data({"র\u09CD\u09AF\u09BE\u09AC", "কলম", "উদযাপন", "জগৎ", "ধিক"});  // র্যাব
  const struct {
    const char* text;
    Words flagged;
  } cases[] = {
      {"র\u200D\u09CD\u09AF\u09BE\u09AC র\u200D\u09CD\u09AF\u09BE\u09AC\u09C7\u09B0 কল\u200Cম", {}},
      {"র\u200D\u09CD\u09AF\u09BE\u09AE", {"র\u200D\u09CD\u09AF\u09BE\u09AE"}},
      {"উদ\u09CD\u200Cযাপন জগত\u09CD\u200C", {}},
      {"জগত\u09CD ধিক\u09CD\u200C ধিক\u09CD কলম\u09CD", {"জগত\u09CD", "ধিক\u09CD\u200C", "ধিক\u09CD", "কলম\u09CD"}},
      // Without the ZWNJ the hasanta makes a conjunct: another spelling.
      {"উদ\u09CD\u09AF\u09BE\u09AA\u09A8", {"উদ\u09CD\u09AF\u09BE\u09AA\u09A8"}},
  };
  for (const auto& c : cases) EXPECT_EQ(misspelt(c.text), c.flagged) << c.text;
}

// A word taken out of the dictionary is no correction, even where a
// spelling fix names it.
TEST_F(SpellCheck, AnExcludedWordIsNoCorrection) {
  auto d = std::make_shared<suggest::DictionaryData>();
  auto plain = make_data();
  for (const auto& [key, words] : plain->groups)
    for (std::string_view w : words) d->groups[key].push_back(d->respelled.emplace_back(w));
  suggest::index_groups(*d);
  d->suffixes = plain->suffixes;
  d->suffix_words = plain->suffix_words;
  d->spell_data = plain->spell_data;
  d->excluded = {"বা\u09DCি"};
  engine.data = d;
  auto s = checker.suggestions("বা\u09DCী");
  for (const auto* list : {&s.suggestions, &s.all}) {
    EXPECT_EQ(std::count(list->begin(), list->end(), "বা\u09DCি"), 0);
  }
}
