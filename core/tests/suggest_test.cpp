// The suggestion engine on a small fixture (suggest_fixture.h): search,
// ranking, the English step, the builder, model swaps and hand-overs,
// remembered picks and next words.
#include "suggest.h"

#include <gtest/gtest.h>

#include <thread>

#include "dictionary_sync.h"
#include "suggest_fixture.h"
#include "test_files.h"
#include "unicode.h"

using namespace zarvik;
using suggest::TypingMode;
using Words = std::vector<std::string>;

namespace {

std::u32string u32(std::string_view s) { return unicode::to_utf32(s); }

// --- small text operations ------------------------------------------------------

TEST(SuggestText, AttachSuffix) {
  struct Case {
    std::string_view stem, suffix, joined;
  } cases[] = {
      {"কাকা", "ের", "কাকায়ের"},  // vowel sign, then a suffix that starts with one: য় between
      {"বই", "ের", "বইয়ের"},      // an independent vowel counts as well
      {"রং", "ের", "রঙের"},       // ং becomes ঙ
      {"বিদ্যুৎ", "ে", "বিদ্যুতে"},   // ৎ becomes ত
      {"কর", "ে", "করে"},
      {"কাকা", "র", "কাকার"},
      {"ৠ", "ে", "ৠে"},   // U+09E0 is not a vowel here
      {"ৡ", "ে", "ৡয়ে"},  // but U+09E1 is
      {"", "ের", "ের"},
      {"কাকা", "", "কাকা"},
      {"গাঁ", "ে", "গাঁয়ে"},  // a nasal vowel joins as a vowel does
      {"হ্যাঁ", "ে", "হ্যাঁয়ে"},
      {"দুঃ", "ে", ""},  // no sign after a visarga: no join at all
      {"গাঁ", "র", "গাঁর"},
      // The endings that follow only a vowel do not follow a consonant.
      {"খাবার", "র", ""},
      {"বাজার", "য়", ""},
      {"রং", "র", ""},
      {"খাবার", "রা", "খাবাররা"},  // the plural follows anything
      {"মাথা", "য়", "মাথায়"},
      {"পুজো", "\u09DF", "পুজো\u09DF"},
      // After ই, উ and ঋ the locative is তে.
      {"পানি", "\u09DF", ""},
      {"নদী", "\u09DFও", ""},
      {"পৃ", "\u09DF", ""},
      {"বাবা", "রও", "বাবারও"},
      {"আল্লাহ", "র", "আল্লাহর"},
  };
  for (const auto& c : cases) EXPECT_EQ(suggest::attach_suffix(c.stem, c.suffix), c.joined) << c.stem << c.suffix;
}

TEST(SuggestText, WellFormed) {
  struct Case {
    std::string_view text;
    bool ok;
  } cases[] = {
      {"আমি", true},   {"হ্যাঁ", true},   {"গাঁয়ে", true}, {"র‍্যাব", true},
      {"অ্যাপ", true},  {"বাংলা", true}, {"দুঃখ", true},  {"কাঁ", true},
      {"ab হাঁ", true}, {"", true},      {"হাঁে", false}, {"দুঃে", false},
      {"আে", false},   {"কাো", false},  {"ে", false},   {"ab েক", false},
      {"কংে", false},  {"ং", false},    {"্ক", false},   {"ক্্", false},
  };
  for (const auto& c : cases) EXPECT_EQ(suggest::well_formed(c.text), c.ok) << c.text;
}

TEST(SuggestText, JoinYa) {
  EXPECT_EQ(suggest::join_ya("সিটি", "ের"), "সিটিয়ের");
  EXPECT_EQ(suggest::join_ya("সিটি", "জ"), "সিটিজ");
  EXPECT_EQ(suggest::join_ya("আ", "া"), "আয়া");
  EXPECT_EQ(suggest::join_ya("কর", "ে"), "করে");
  EXPECT_EQ(suggest::join_ya("", "ে"), "ে");
}

TEST(SuggestText, PlainCase) {
  for (auto s : {"word", "Word", "WORD", "W", "w"}) EXPECT_TRUE(english::plain_case(s)) << s;
  for (auto s : {"", "wOrd", "iPhone", "WOrd1x", "1word", "-a", "আমি"}) EXPECT_FALSE(english::plain_case(s)) << s;
}

TEST(SuggestText, RomanSkeleton) {
  struct Case {
    std::string_view spelling, skeleton;
  } cases[] = {{"bangladesh", "bnlds"}, {"kaka", "k"},   {"Khub", "kb"},  {"phone", "pn"},
               {"xyz", "sj"},           {"vhat", "bht"}, {"a1-b!", "b"},  {"ngng", "n"},
               {"qawsed", "ksd"},       {"", ""},        {"aeiouwy", ""}, {"shothik", "stk"}};
  for (const auto& c : cases) EXPECT_EQ(suggest::roman_skeleton(c.spelling), c.skeleton) << c.spelling;
}

TEST(SuggestText, PlainerSpelling) {
  struct Case {
    std::string_view spelling, plainer;
  } cases[] = {{"toofanganj", "tufanganj"},
               {"gaffargaon", "gafargaon"},
               {"sangeet", "sangit"},
               {"shiddho", "shiddho"},
               {"pallli", "palli"},
               {"aami", "aami"},
               {"rafique", "rafik"},
               {"quest", "quest"},
               {"bramhaputra", "brahmaputra"},
               {"mhara", "mhara"},
               {"adhikary", "adhikari"},
               {"bristy", "bristi"},
               {"chay", "chay"},
               {"madrasah", "madrasa"},
               {"shah", "shah"},
               {"mashallah", "mashalah"},
               {"Kaka", "Kaka"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(suggest::plainer_spelling(c.spelling), c.plainer) << c.spelling;
  EXPECT_EQ(suggest::plainer_spelling("razzaque"), "razak");
  EXPECT_EQ(suggest::plainer_spelling("razzaque", false), "razzak");
}

TEST(SuggestText, VowelStartAgreement) {
  EXPECT_TRUE(suggest::vowel_start_agrees("ami", "আমি"));
  EXPECT_TRUE(suggest::vowel_start_agrees("Ekhon", "এখন"));
  EXPECT_TRUE(suggest::vowel_start_agrees("i", "ৠ"));  // U+09E0 counts as a vowel here
  EXPECT_FALSE(suggest::vowel_start_agrees("ri", "ৠ"));
  EXPECT_FALSE(suggest::vowel_start_agrees("ami", "মার"));
  EXPECT_FALSE(suggest::vowel_start_agrees("kaka", "আম"));
  EXPECT_TRUE(suggest::vowel_start_agrees("kaka", "কাকা"));
  EXPECT_TRUE(suggest::vowel_start_agrees("", ""));
  EXPECT_FALSE(suggest::vowel_start_agrees("a", ""));
  EXPECT_FALSE(suggest::vowel_start_agrees("", "আ"));
}

TEST(SuggestText, Distances) {
  EXPECT_EQ(suggest::edit_distance(u32("আমি"), u32("আমার")), 2u);
  EXPECT_EQ(suggest::edit_distance(u32(""), u32("অনেক")), 4u);
  EXPECT_EQ(suggest::edit_distance(u32("অনেক"), u32("")), 4u);
  // A character of the conversion that the word lacks costs more than an
  // extra one of the word.
  EXPECT_EQ(suggest::weighted_distance(u32("আমি"), u32("আমি")), 0.0f);
  EXPECT_EQ(suggest::weighted_distance(u32("আমি"), u32("আম")), 1.5f);
  EXPECT_EQ(suggest::weighted_distance(u32("আম"), u32("আমি")), 1.0f);
  EXPECT_EQ(suggest::weighted_distance(u32("আমি"), u32("আমা")), 1.0f);
  EXPECT_EQ(suggest::weighted_distance(u32("ab"), u32("")), 3.0f);
  EXPECT_EQ(suggest::weighted_distance(u32(""), u32("abc")), 3.0f);
}

TEST(SuggestText, SplitAffixes) {
  struct Case {
    std::string_view roman, prefix, core, suffix;
  } cases[] = {{"..ami,", "..", "ami", ","}, {"(ami)", "(", "ami", ")"}, {"123", "123", "", ""},
               {"a1b", "", "a1b", ""},       {"", "", "", ""},           {"don't!", "", "don't", "!"}};
  for (const auto& c : cases) {
    auto a = suggest::split_affixes(c.roman);
    EXPECT_EQ(a.prefix, c.prefix) << c.roman;
    EXPECT_EQ(a.core, c.core) << c.roman;
    EXPECT_EQ(a.suffix, c.suffix) << c.roman;
  }
}

TEST(SuggestText, LruCacheDropsTheLeastRecentlyUsed) {
  suggest::LruCache<int> cache(2);
  cache.store("a", 1);
  cache.store("b", 2);
  ASSERT_NE(cache.find("a"), nullptr);  // a is now the more recent
  cache.store("c", 3);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.find("b"), nullptr);
  EXPECT_EQ(*cache.find("a"), 1);
  cache.store("a", 4);  // replacing keeps the size
  EXPECT_EQ(*cache.find("a"), 4);
  EXPECT_EQ(cache.size(), 2u);
  cache.clear();
  EXPECT_EQ(cache.size(), 0u);
}

// --- dictionary search ------------------------------------------------------------

TEST(DictionarySearch, ExactSearchFollowsGroupOrder) {
  auto e = fixture::engine();
  // Group "a" is searched before group "aa" for a spelling that starts with a.
  EXPECT_EQ(suggest::exact_search(*e, "am"), (Words{"অ্যাম", "আম"}));
  EXPECT_EQ(suggest::exact_search(*e, "kotha"), (Words{"কথা"}));
  EXPECT_EQ(suggest::exact_search(*e, ""), Words{});
  EXPECT_EQ(suggest::exact_search(*e, "1ami"), Words{});  // no group for a digit
  EXPECT_EQ(suggest::exact_search(*e, "Kotha"), (Words{"কথা"}));
}

TEST(DictionarySearch, StemsTakeBanglaEndings) {
  auto e = fixture::engine();
  auto words = [](const std::vector<suggest::ScoredWord>& r) {
    Words out;
    for (const auto& s : r) out.push_back(s.word);
    return out;
  };
  EXPECT_EQ(words(suggest::search_dictionary(*e, "kakar")), Words{"কাকার"});
  EXPECT_EQ(words(suggest::search_dictionary(*e, "kakae")), Words{"কাকায়ে"});
  EXPECT_EQ(words(suggest::search_dictionary(*e, "kakake")), Words{"কাকাকে"});
  std::lock_guard lock(e->cache_lock);
  const auto* alias = e->caches.search_aliases.find("কাকার");
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->roman, "kaka");
  EXPECT_EQ(alias->word, "কাকা");
}

TEST(DictionarySearch, ClosestWordHonoursSkipListAndLimit) {
  auto e = fixture::engine();
  EXPECT_EQ(suggest::closest_dictionary_word(*e, "kotha", {}, 1), "কথা");
  EXPECT_EQ(suggest::closest_dictionary_word(*e, "kotha", {"কথা"}, 1), std::nullopt);
  EXPECT_EQ(suggest::closest_dictionary_word(*e, "kakar", {}, 0), "কাকার");
  EXPECT_EQ(suggest::closest_dictionary_word(*e, "", {}, 9), std::nullopt);
  EXPECT_EQ(suggest::closest_dictionary_word(*e, "zzz", {}, 9), std::nullopt);
}

// --- ranked search ----------------------------------------------------------------

Words rank(suggest::Engine& e, std::string_view s, Words context = {}, bool english = true) {
  return suggest::rank_candidates(e, s, context, english);
}

TEST(RankedSearch, WithoutAModelTheDictionaryOrderStands) {
  auto e = fixture::engine({.model = nullptr});
  EXPECT_EQ(rank(*e, "kakar"), suggest::dictionary_candidates(*e, "kakar"));
  EXPECT_EQ(rank(*e, "am"), (Words{"আম", "অ্যাম"}));  // by edit distance
}

TEST(RankedSearch, SourcesOfCandidates) {
  auto e = fixture::engine();
  // The roman list offers what the dictionary pattern misses; a capital
  // letter turns it off, and the skeleton search with it.
  EXPECT_EQ(rank(*e, "tmi"), Words{"তুমি"});
  EXPECT_EQ(rank(*e, "Tmi"), Words{});
  // Skeleton candidates: up to a weighted distance of 4 inclusive, first
  // letters agreeing in vowel-ness.
  EXPECT_EQ(rank(*e, "bngldsh"), (Words{"বাংলাদেশ", "বাংলাদেশী"}));
  // Not মার; nor আম + র: the genitive after a consonant is ের.
  EXPECT_EQ(rank(*e, "amr"), (Words{"আমার"}));
  // Completions: from 4 characters, unless a strong exact candidate is there
  // below 5; only above the unigram gate.
  EXPECT_EQ(rank(*e, "ban"), Words{});
  EXPECT_EQ(rank(*e, "bang"), (Words{"বাংলা", "বাংলাদেশ"}));
  EXPECT_EQ(rank(*e, "kaka"), Words{"কাকা"});
  EXPECT_EQ(rank(*e, "kakat").front(), "কাকাতুয়া");        // with skeleton words behind it
  EXPECT_EQ(rank(*e, "kotha"), (Words{"কথা", "কথাটা"}));  // not কথাগুলো, at the gate
}

// A rare word the roman list holds for the letters typed goes ahead of the
// completions and skeleton words, which are only guesses.
TEST(RankedSearch, ListedWordsGoAheadOfGuesses) {
  auto t = fixture::tables();
  t.words.push_back("কাকাতো");
  t.unigrams.push_back(200);  // far below the guesses, and the gate that lets a word lead
  t.bigrams.resize(t.words.size());
  t.roman.push_back({"kakat", {{static_cast<uint32_t>(t.words.size() - 1), 255}}});
  auto e = fixture::engine({.model = fixture::model(t)});
  const Words ranked = rank(*e, "kakat");
  ASSERT_GE(ranked.size(), 2u);
  EXPECT_EQ(ranked[0], "কাকাতো");
  EXPECT_EQ(ranked[1], "কাকাতু\u09DFা");
}

// kmn finds the dictionary's rare কমন, which used to lead as the only word
// the letters find; the common word whose spelling they shorten (kemon)
// goes first, unless the roman list holds কমন for these very letters.
TEST(RankedSearch, WordsTypedWithoutTheirVowels) {
  for (bool listed : {false, true}) {
    auto t = fixture::tables();
    auto add = [&](const char* word, uint8_t unigram, const char* key) {
      t.words.push_back(word);
      t.unigrams.push_back(unigram);
      t.roman.push_back({key, {{static_cast<uint32_t>(t.words.size() - 1), 255}}});
    };
    add("কেমন", 60, "kemon");
    add("কমন", 100, listed ? "kmn" : "komon");
    t.bigrams.resize(t.words.size());
    auto e = fixture::engine({.data = fixture::data(R"({"k": ["কমন"]})"), .model = fixture::model(t)});
    const Words ranked = rank(*e, "kmn");
    ASSERT_GE(ranked.size(), 2u);
    EXPECT_EQ(ranked[0], listed ? "কমন" : "কেমন");
    EXPECT_EQ(ranked[1], listed ? "কেমন" : "কমন");
  }
}

// The small engine with these words added to its model, each the one word
// its roman spelling lists.
std::shared_ptr<suggest::Engine> engine_listing(std::initializer_list<std::pair<const char*, const char*>> listed) {
  auto t = fixture::tables();
  for (const auto& [word, key] : listed) {
    t.words.push_back(word);
    t.unigrams.push_back(90);
    t.roman.push_back({key, {{static_cast<uint32_t>(t.words.size() - 1), 255}}});
  }
  t.bigrams.resize(t.words.size());
  return fixture::engine({.model = fixture::model(t)});
}

// Letters no roman list holds, that spell no dictionary word, are read as a
// listed spelling one slip away (kuwakata: kuakata); letters that spell a
// dictionary word are taken as they are.
TEST(RankedSearch, ListedSpellingsOneSlipAway) {
  auto e = engine_listing({{"কুয়াকাটা", "kuakata"}, {"কাকাতু\u09DFার", "kakatuar"}});
  for (const char* typed : {"kuwakata", "kuakta", "kuakota", "kaukata"}) {
    const Words ranked = rank(*e, typed);
    ASSERT_FALSE(ranked.empty()) << typed;
    EXPECT_EQ(ranked[0], "কুয়াকাটা") << typed;
  }
  const Words ranked = rank(*e, "kakatua");
  ASSERT_FALSE(ranked.empty());
  EXPECT_EQ(ranked[0], "কাকাতু\u09DFা");
  EXPECT_EQ(std::find(ranked.begin(), ranked.end(), "কাকাতু\u09DFার"), ranked.end());
}

// Letters no roman list holds that are two listed spellings run together
// give the two words written as one, the way a compound or a place's name
// is (a vowel's letter after a consonant as its sign); letters one roman
// list holds whole are read only so.
TEST(RankedSearch, ListedSpellingsRunTogether) {
  auto e = engine_listing(
      {{"জঙ্গল", "jangal"}, {"বা\u09DCি", "bari"}, {"বাহাদুর", "bahadur"}, {"আবাদ", "abad"}, {"জঙ্গলবাস", "jangalbas"}});
  for (const auto& [typed, meant] : std::vector<std::pair<std::string, std::string>>{{"jangalbari", "জঙ্গলবা\u09DCি"},
                                                                                     {"bahadurabad", "বাহাদুরাবাদ"}}) {
    const Words ranked = rank(*e, typed);
    ASSERT_FALSE(ranked.empty()) << typed;
    EXPECT_EQ(ranked[0], meant) << typed;
  }
  const Words ranked = rank(*e, "jangalbas");
  ASSERT_FALSE(ranked.empty());
  EXPECT_EQ(ranked[0], "জঙ্গলবাস");
}

// Letters no roman list holds that are a listed spelling and an ending give
// the listed word declined, as a name typed the English way is (the
// locative after a vowel as য়).
TEST(RankedSearch, ListedSpellingsWithAnEnding) {
  auto e = engine_listing({{"সিডনি", "sydney"}, {"শিলচর", "silchar"}, {"কানাডা", "canada"}});
  for (const auto& [typed, meant] : std::vector<std::pair<std::string, std::string>>{
           {"sydneyte", "সিডনিতে"}, {"silcharer", "শিলচরের"}, {"canadae", "কানাডা\u09DF"}, {"canadar", "কানাডার"}}) {
    const Words ranked = rank(*e, typed);
    ASSERT_FALSE(ranked.empty()) << typed;
    EXPECT_EQ(ranked[0], meant) << typed;
  }
}

TEST(RankedSearch, EnglishWordsDecideOnTheRomanList) {
  auto e = fixture::engine();
  auto has = [](const Words& w, std::string_view x) { return std::find(w.begin(), w.end(), x) != w.end(); };
  EXPECT_TRUE(has(rank(*e, "school", {}, true), "কথাটা"));
  EXPECT_FALSE(has(rank(*e, "school", {}, false), "কথাটা"));
}

TEST(RankedSearch, LearnedNewWordsEnterWithoutPenalty) {
  auto e = fixture::engine();
  EXPECT_EQ(rank(*e, "amrai"), Words{"আমার"});
  suggest::learn_from_text(*e, {}, "আম্রাই");
  EXPECT_EQ(rank(*e, "amrai"), Words{"আমার"});  // typed once is not enough
  suggest::learn_from_text(*e, {}, "আম্রাই");
  EXPECT_EQ(rank(*e, "amrai"), (Words{"আম্রাই", "আমার"}));
}

TEST(RankedSearch, AStrongDictionaryWordIsPromotedOverACompletion) {
  auto e = fixture::engine();
  for (int i = 0; i < 1000; ++i) suggest::learn_from_text(*e, {"আমি"}, "কথাটা");
  // কথাটা now scores best, but as a completion it yields to the common word.
  EXPECT_EQ(rank(*e, "kotha", {"আমি"}), (Words{"কথা", "কথাটা"}));
}

TEST(RankedSearch, ExactConversionLeadsUnlessClearlyBeaten) {
  // আমার gains 2.3 x log10(n + 1) from n learned "ভাত আমার" pairs; it leads
  // আমি by about 0.13 after 30 and by about 3.6 after 1000.
  for (auto [n, expected] : {std::pair{30, Words{"আমি", "আমার"}}, std::pair{1000, Words{"আমার", "আমি"}}}) {
    auto e = fixture::engine();
    for (int i = 0; i < n; ++i) suggest::learn_from_text(*e, {"ভাত"}, "আমার");
    EXPECT_EQ(rank(*e, "ami", {"ভাত"}), expected) << n;
  }
}

TEST(RankedSearch, ContextIds) {
  auto m = fixture::model();
  using Ids = std::vector<uint32_t>;
  EXPECT_EQ(suggest::context_ids(*m, {}), Ids{});
  EXPECT_EQ(suggest::context_ids(*m, {"<s>"}), Ids{0});
  EXPECT_EQ(suggest::context_ids(*m, {"আমি", "ভাত"}), (Ids{fixture::id("আমি"), fixture::id("ভাত")}));
  EXPECT_EQ(suggest::context_ids(*m, {"অজানা", "ভাত"}), Ids{fixture::id("ভাত")});
  EXPECT_EQ(suggest::context_ids(*m, {"আমি", "অজানা"}), Ids{});
}

// --- English step -------------------------------------------------------------------

TEST(EnglishStep, IndexInflectionsAndEndings) {
  auto e = fixture::engine();
  struct Case {
    std::string_view spelling;
    std::optional<Words> words;
    bool after_first;
  } cases[] = {
      {"data", Words{"ডাটা", "ডেটা"}, true},  // the stored flag, no dictionary comparison
      {"Data", Words{"ডাটা", "ডেটা"}, true}, {"DATA", Words{"ডাটা", "ডেটা"}, true},
      {"account", Words{"অ্যাকাউন্ট"}, false}, {"cities", Words{"সিটিজ"}, false},  // an English variant of city
      {"schooler", Words{"স্কুলের"}, false},                                       // an English word and a Bangla ending
      {"bois", Words{"বয়স"}, true},  // the dictionary offers বইস, close enough
      {"dAta", std::nullopt, false},         {"d", std::nullopt, false},
      {"kotha", std::nullopt, false},
  };
  for (const auto& c : cases) {
    auto r = suggest::english_candidates(*e, c.spelling);
    ASSERT_EQ(r.has_value(), c.words.has_value()) << c.spelling;
    if (!r) continue;
    EXPECT_EQ(r->words, *c.words) << c.spelling;
    EXPECT_EQ(r->after_first, c.after_first) << c.spelling;
  }
}

// --- the builder --------------------------------------------------------------------

suggest::Suggestions build(suggest::Engine& e, std::string_view roman, suggest::SuggestionOptions o = {},
                           Words context = {}) {
  return suggest::build_suggestions(e, roman, o, context);
}

// A join of an English stem and a Bangla ending goes behind a Bangla word the
// roman list says is typed with these very letters (tripti: তৃপ্তি before ট্রিপটি).
TEST(EnglishStep, JoinYieldsToAListedBanglaWord) {
  auto t = fixture::tables();
  t.roman.push_back({"schooler", {{fixture::id("দাতা"), 255}}});
  auto e = fixture::engine({.model = fixture::model(t)});
  auto joined = suggest::english_candidates(*e, "schooler");
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->words, Words{"স্কুলের"});
  EXPECT_TRUE(joined->after_first);
  EXPECT_EQ(build(*e, "schooler").candidates.front(), "দাতা");
}

TEST(Builder, EmptyRomanGivesTheEmptyRecord) {
  auto e = fixture::engine();
  EXPECT_EQ(build(*e, ""), suggest::Suggestions{});
}

TEST(Builder, ModesAndLimits) {
  auto e = fixture::engine();
  struct Case {
    TypingMode mode;
    uint64_t max;
    Words candidates;
  } cases[] = {
      {TypingMode::dictionary, 9, {"বাংলা", "বাংলাদেশ", "বাং"}},
      {TypingMode::dictionary, 12, {"বাংলা", "বাংলাদেশ", "বাং"}},
      {TypingMode::dictionary, 3, {"বাংলা", "বাংলাদেশ", "বাং"}},
      {TypingMode::dictionary, 2, {"বাংলা", "বাং"}},
      {TypingMode::dictionary, 1, {"বাং"}},
      {TypingMode::dictionary, 0, {"বাং"}},
      {TypingMode::phoneticFirst, 9, {"বাং", "বাংলা", "বাংলাদেশ"}},
      {TypingMode::phoneticFirst, 2, {"বাং", "বাংলা"}},
      {TypingMode::phoneticOnly, 9, {"বাং"}},
  };
  for (const auto& c : cases) {
    auto s = build(*e, "bang", {.mode = c.mode, .maxCandidates = c.max});
    EXPECT_EQ(s.candidates, c.candidates) << static_cast<int>(c.mode) << " " << c.max;
    EXPECT_EQ(s.roman, "bang");
    EXPECT_EQ(s.phonetic, "বাং");
    EXPECT_EQ(s.selectedIndex, 0u);
  }
}

TEST(Builder, PunctuationFramesEveryCandidate) {
  auto e = fixture::engine();
  auto s = build(*e, "(bang)");
  EXPECT_EQ(s.candidates, (Words{"(বাংলা)", "(বাংলাদেশ)", "(বাং)"}));
  EXPECT_EQ(s.phonetic, "(বাং)");
  EXPECT_EQ(build(*e, "123").candidates, Words{"১২৩"});
}

TEST(Builder, UserDictionary) {
  auto e = fixture::engine();
  suggest::set_user_dictionary(*e, {{"Bng", "বাংলাভাষা"}, {"(X)", "এক্স"}});
  EXPECT_EQ(build(*e, "bng").candidates, (Words{"বাংলাভাষা", "বং"}));
  EXPECT_EQ(build(*e, "(bng)").candidates, (Words{"(বাংলাভাষা)", "(বং)"}));
  EXPECT_EQ(build(*e, "BNG").candidates.front(), "বাংলাভাষা");      // keys match in any case
  EXPECT_EQ(build(*e, "(x)").candidates, (Words{"এক্স", "(এক্স)"}));  // the whole roman: not framed
  EXPECT_EQ(build(*e, "bng", {.mode = TypingMode::phoneticFirst}).candidates, (Words{"বাংলাভাষা", "বং"}));
  EXPECT_EQ(build(*e, "bng", {.mode = TypingMode::phoneticOnly}).candidates, Words{"বাংলাভাষা"});
  suggest::set_user_dictionary(*e, {});
  EXPECT_EQ(build(*e, "bng").candidates, Words{"বং"});
}

TEST(Builder, AutocorrectionOfTheWholeRomanAndOfItsCore) {
  auto e = fixture::engine();
  EXPECT_EQ(build(*e, "tmi").candidates, (Words{"তুমি", "ত্মি"}));
  EXPECT_EQ(build(*e, "tmi,").candidates, (Words{"তুমি,", "ত্মি,"}));
}

TEST(Builder, EnglishWordsBeforeOrBehindTheFirstBanglaWord) {
  auto e = fixture::engine();
  EXPECT_EQ(build(*e, "data").candidates, (Words{"দাতা", "ডাটা", "ডেটা"}));
  auto school = build(*e, "school").candidates;
  EXPECT_EQ(school.front(), "স্কুল");
  EXPECT_EQ(school.back(), "সছুল");
  EXPECT_EQ(build(*e, "school", {.englishWords = false}).candidates.front(), "সছুল");
}

// An English word typed with a slip comes after the letters converted where
// nothing else is found; not a short spelling, nor one near too many words.
TEST(Builder, EnglishWordTypedWithASlipAfterTheConversion) {
  auto e = fixture::engine();
  for (const char* typed : {"accaunt", "acount", "accuont", "acccount"}) {
    const auto c = build(*e, typed).candidates;
    ASSERT_EQ(c.size(), 2u) << typed;
    EXPECT_EQ(c[1], "অ্যাকাউন্ট") << typed;
  }
  EXPECT_EQ(build(*e, "accaunt", {.englishWords = false}).candidates.size(), 1u);
  EXPECT_EQ(build(*e, "sity").candidates.size(), 1u);  // city, but short
}

TEST(Builder, RememberedPickIsPreselected) {
  auto e = fixture::engine();
  suggest::remember_selection(*e, "কথাটা", "kotha");
  EXPECT_EQ(build(*e, "kotha").candidates, (Words{"কথা", "কথাটা"}));
  EXPECT_EQ(build(*e, "kotha").selectedIndex, 1u);
  EXPECT_EQ(build(*e, "kotha", {.rememberPicks = false}).selectedIndex, 0u);
  EXPECT_EQ(build(*e, "kotha", {.maxCandidates = 1}).selectedIndex, 0u);  // the pick is not listed
}

TEST(Builder, StandardSpellings) {
  auto e = fixture::engine({.fixes = {{"আমার", "আমারে"}, {"কাকায়ে", "কাকাতে"}, {"কে", "ে"}, {"কথ", "কথা"}}});
  // A non-standard phonetic conversion stays, behind its standard spelling.
  auto amar = build(*e, "amar");
  EXPECT_EQ(amar.candidates, (Words{"আমারে", "আমার"}));
  EXPECT_EQ(amar.notStandard, std::vector<uint64_t>{1});
  EXPECT_EQ(amar.selectedIndex, 0u);
  // Any other non-standard candidate gives way.
  auto kakae = build(*e, "kakae");
  EXPECT_EQ(kakae.candidates, (Words{"কাকাতে", "কাকাএ"}));
  EXPECT_TRUE(kakae.notStandard.empty());
  // Phonetic only: flagged, never replaced.
  auto only = build(*e, "amar", {.mode = TypingMode::phoneticOnly});
  EXPECT_EQ(only.candidates, Words{"আমার"});
  EXPECT_EQ(only.notStandard, std::vector<uint64_t>{0});

  EXPECT_EQ(suggest::standard_spelling(*e, "কের"), "ের");           // joined, it is a suffix
  EXPECT_EQ(suggest::standard_spelling(*e, "কথটা"), "কথাটা");       // joined, it is a dictionary word
  EXPECT_EQ(suggest::standard_spelling(*e, "কথয়ে"), std::nullopt);  // never joined before য়
  EXPECT_EQ(suggest::standard_spelling(*e, "কথা"), std::nullopt);
  EXPECT_EQ(suggest::standard_spelling(*e, "কে"), "ে");
}

// A fixed start does not overrule a word that the dictionary holds and the
// model knows, unless the rest is a suffix or a word of its own; a
// dictionary word the model lacks is fixed as before.
TEST(Builder, AnAttestedWordWinsOverAFixedStart) {
  std::string words(fixture::kDictionary);
  auto add = [&](std::string_view after, std::string_view more) {
    words.insert(words.find(after) + after.size(), more);
  };
  add("\"দাতা\"", ", \"দালা\", \"দালি\"");
  add("\"বাংলাদেশ\"", ", \"বাংলি\"");
  auto e = fixture::engine({.data = fixture::data(words), .fixes = {{"বাং", "দা"}}});
  EXPECT_EQ(suggest::standard_spelling(*e, "বাংলা"), std::nullopt);  // in the model: the word wins
  EXPECT_EQ(suggest::standard_spelling(*e, "বাংলি"), "দালি");        // in the dictionary only
}

TEST(Builder, SpellingsBeyondTheSearchLengthGetOnlyTheirConversion) {
  auto e = fixture::engine();
  std::string at_limit(suggest::kMaxSearchLength, 'k'), beyond(suggest::kMaxSearchLength + 1, 'k');
  auto s = build(*e, beyond);
  EXPECT_EQ(s.candidates, Words{s.phonetic});
  {
    std::lock_guard lock(e->cache_lock);
    EXPECT_EQ(e->caches.exact_matches.size(), 0u);
  }
  build(*e, at_limit);
  std::lock_guard lock(e->cache_lock);
  EXPECT_GT(e->caches.exact_matches.size(), 0u);
}

// --- remembered picks, learning and next words ------------------------------------

TEST(RememberedPicks, CoreAndStemAreRemembered) {
  TempFolder dir;
  auto e = fixture::engine({.memory = dir / "selections.json"});
  suggest::build_suggestions(*e, "(kakar)", {}, {});
  suggest::remember_selection(*e, "(কাকার)", "(kakar)");
  EXPECT_EQ(suggest::lookup_selection(e->selections, "kakar"), "কাকার");
  EXPECT_EQ(suggest::lookup_selection(e->selections, "kaka"), "কাকা");
  EXPECT_EQ(suggest::selection_count(e->selections), 2u);
  suggest::flush_selections(e->selections);
  EXPECT_EQ(slurp(dir / "selections.json").find("kaka") != std::string::npos, true);

  // A word without the typed punctuation, or a roman without letters, is not remembered.
  suggest::remember_selection(*e, "কথা", "(kotha)");
  suggest::remember_selection(*e, "১২৩", "123");
  EXPECT_EQ(suggest::selection_count(e->selections), 2u);
}

TEST(NextWords, LearnedFollowersThenTheModel) {
  auto e = fixture::engine();
  suggest::learn_from_text(*e, {}, "আমি খাই আমি খাই আমি তুমি");
  EXPECT_EQ(suggest::next_words(*e, {}, 3), Words{});
  EXPECT_EQ(suggest::next_words(*e, {"আমি"}, 0), Words{});
  EXPECT_EQ(suggest::next_words(*e, {"<s>"}, 5), (Words{"আমি", "তুমি"}));
  // খাই twice after আমি, তুমি once (so from the model only, if at all).
  EXPECT_EQ(suggest::next_words(*e, {"আমি"}, 3), (Words{"খাই", "ভাত", "আমার"}));
  EXPECT_EQ(suggest::next_words(*e, {"আমি"}, 1), Words{"খাই"});
  suggest::learn_from_text(*e, {}, "অজানা খাই অজানা খাই");
  EXPECT_EQ(suggest::next_words(*e, {"অজানা"}, 3), Words{"খাই"});
  auto no_model = fixture::engine({.model = nullptr});
  EXPECT_EQ(suggest::next_words(*no_model, {"<s>"}, 3), Words{});
}

// --- the engine object --------------------------------------------------------------

// Fills every cache: a search with a stem, a completion and a user word.
void fill_caches(suggest::Engine& e) {
  suggest::build_suggestions(e, "kakar", {}, {});
  suggest::build_suggestions(e, "bang", {}, {});
  suggest::set_user_dictionary(e, {{"x", "এক্স"}});
}

struct CacheSizes {
  size_t exact, scored, completions, aliases, user;
  bool operator==(const CacheSizes&) const = default;
};
CacheSizes sizes(suggest::Engine& e) {
  std::lock_guard lock(e.cache_lock);
  const auto& c = e.caches;
  return {c.exact_matches.size(), c.scored_matches.size(), c.completions.size(), c.search_aliases.size(),
          c.user_dictionary.size()};
}

TEST(EngineObject, ModelInstallEmptiesTheModelCaches) {
  auto e = fixture::engine();
  fill_caches(*e);
  CacheSizes before = sizes(*e);
  ASSERT_GT(before.scored, 0u);
  ASSERT_GT(before.completions, 0u);
  ASSERT_GT(before.aliases, 0u);
  auto other = fixture::model();
  suggest::install_model(*e, other);
  EXPECT_EQ(suggest::model_handle(*e), other);
  EXPECT_TRUE(e->custom_model);
  EXPECT_EQ(sizes(*e), (CacheSizes{before.exact, 0, 0, before.aliases, 1}));

  fill_caches(*e);
  suggest::restore_builtin_model(*e);
  EXPECT_FALSE(e->custom_model);
  EXPECT_NE(suggest::model_handle(*e), other);
  EXPECT_EQ(sizes(*e).completions, 0u);
  EXPECT_EQ(sizes(*e).scored, 0u);
}

std::shared_ptr<const dictionary_sync::SyncData> synced(std::string revision,
                                                        std::shared_ptr<const model::LanguageModel> m) {
  auto d = std::make_shared<dictionary_sync::SyncData>();
  d->digest = std::move(revision);
  d->dictionary_data = fixture::data(R"({"k": ["কাকা", "কাকু"]})");
  d->english = {{"tea", {"চা"}, false, false, false}};
  d->spelling_fixes = {{"কাকু", "কাকা"}};
  d->model = std::move(m);
  dictionary_sync::build_derived(*d);
  return d;
}

TEST(EngineObject, HandOverTakesEachRevisionOnce) {
  auto state = std::make_shared<dictionary_sync::SyncHandle>();
  auto e = fixture::engine({.sync = state});
  fill_caches(*e);
  CacheSizes filled = sizes(*e);
  ASSERT_GT(filled.exact, 0u);
  suggest::apply_pending_sync(*e);  // nothing published yet
  EXPECT_EQ(sizes(*e), filled);

  auto synced_model = fixture::model();
  state->publish(synced("r1", synced_model));
  suggest::apply_pending_sync(*e);
  EXPECT_EQ(sizes(*e), (CacheSizes{0, 0, 0, 0, 1}));
  EXPECT_EQ(suggest::phonetic_rules(*e), state->applied->dictionary_data);
  EXPECT_EQ(suggest::model_handle(*e), synced_model);
  EXPECT_EQ(suggest::standard_spelling(*e, "কাকু"), "কাকা");
  EXPECT_EQ(suggest::english_candidates(*e, "tea")->words, Words{"চা"});
  EXPECT_EQ(e->applied_revision, "r1");

  fill_caches(*e);
  CacheSizes again = sizes(*e);
  suggest::apply_pending_sync(*e);  // the same revision: nothing changes
  EXPECT_EQ(sizes(*e), again);
}

TEST(EngineObject, TheUsersModelOutlivesAHandOver) {
  auto state = std::make_shared<dictionary_sync::SyncHandle>();
  auto e = fixture::engine({.sync = state});
  auto users = fixture::model();
  suggest::install_model(*e, users);
  state->publish(synced("r1", fixture::model()));
  suggest::apply_pending_sync(*e);
  EXPECT_EQ(suggest::model_handle(*e), users);
  EXPECT_EQ(suggest::phonetic_rules(*e), state->applied->dictionary_data);

  // Back to the built-in choice: the synced model, with no stale results.
  fill_caches(*e);
  suggest::restore_builtin_model(*e);
  EXPECT_EQ(suggest::model_handle(*e), state->applied->model);
  EXPECT_FALSE(e->custom_model);
  EXPECT_EQ(sizes(*e).scored, 0u);
  EXPECT_EQ(sizes(*e).completions, 0u);
}

TEST(EngineObject, QueriesRunWhileDataAndModelsChange) {
  auto state = std::make_shared<dictionary_sync::SyncHandle>();
  auto e = fixture::engine({.sync = state});
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      const char* romans[] = {"kakar", "bang", "kotha", "ami", "(tmi)", "data"};
      for (size_t i = 0; !stop; ++i) {
        auto s = suggest::build_suggestions(*e, romans[i % 6], {}, {"আমি"});
        EXPECT_FALSE(s.candidates.empty());
      }
    });
  }
  for (int i = 0; i < 10; ++i) {
    suggest::install_model(*e, fixture::model());
    state->publish(synced("r" + std::to_string(i), fixture::model()));
    suggest::apply_pending_sync(*e);
    suggest::restore_builtin_model(*e);
  }
  stop = true;
  for (auto& t : readers) t.join();
}

}  // namespace
