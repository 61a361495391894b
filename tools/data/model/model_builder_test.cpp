#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "model_builder.h"
#include "unicode.h"

using namespace zarvik;
using namespace zarvik::modelgen;

namespace {

const parser::RuleSet& rules() {
  static auto r = parser::load_rules(parser::phonetic_rules_text(), parser::RuleKind::Phonetic);
  return *r;
}

const romanizer::Romanizer& romanizer_() {
  static const romanizer::Romanizer r(rules());
  return r;
}

// Groups from most to least likely, as the dictionary lists them; a bare
// vowel sign, a word the engine excludes and a blocked word.
constexpr std::string_view kDictionary = R"({"a":["আমি","আমার","আপনি"],"k":["কি","কী","করে","কথা","কলম","খারাপ"],)"
                                         R"("t":["তুমি","তোমার","তারা"],"e":["এ","এবং","ে"],"p":["পাখী","পাখি"]})";

// আমি 4 times, কি 3; ভালো আছি জানব … only in the text; Latin and digits
// break sentences; খারাপ is blocked and breaks the sequence.
constexpr std::string_view kCorpus =
    "আমি ভালো আছি।\n"
    "তুমি কি ভালো আছ?\n"
    "আমি কথা বলি, তুমি শোনো।\n"
    "আমি কি করে জানব\n"
    "keyboard আমি ১২৩ কি\n"
    "এবং খারাপ কথা\n";

Inputs fixture_inputs(std::string_view corpus = kCorpus) {
  return Inputs{corpus, kDictionary, {"পাখী"}, sources::WordPatterns::parse("খারাপ\n"), {}};
}

model::UnpackedModel build(const Inputs& in, Stats* stats = nullptr, unsigned threads = 0) {
  std::string error;
  auto t = build_model(in, rules(), &error, stats, threads);
  EXPECT_TRUE(t) << error;
  return t ? std::move(*t) : model::UnpackedModel{};
}

std::shared_ptr<const model::LanguageModel> open(const model::UnpackedModel& t) {
  std::string error;
  auto m = model::parse(model::write_model(t, &error), &error);
  EXPECT_TRUE(m) << error;
  return m;
}

uint32_t id(const model::LanguageModel& m, std::string_view w) {
  auto i = m.ids.find(w);
  EXPECT_TRUE(i) << w;
  return i.value_or(0);
}

// Whether the roman list of `key` holds `word`.
bool list_holds(const model::LanguageModel& m, std::string_view key, std::string_view word) {
  const auto list = model::roman_candidates(m, key);
  return std::any_of(list.begin(), list.end(), [&](auto e) { return model::word(m, e.id) == word; });
}

TEST(ModelBuilder, VocabularyAndIdsByEstimatedFrequency) {
  Stats stats;
  auto t = build(fixture_inputs(), &stats);
  auto m = open(t);
  ASSERT_TRUE(m);
  EXPECT_EQ(model::word(*m, 0), "<s>");
  EXPECT_EQ(t.unigrams[0], 255);

  // Dictionary words and the text's own words; no vowel sign, excluded,
  // blocked, Latin or digit tokens.
  for (const char* w : {"আমি", "কলম", "তারা", "পাখি", "ভালো", "আছি", "জানব", "শোনো"})
    EXPECT_TRUE(m->ids.contains(w)) << w;
  for (const char* w : {"ে", "পাখী", "খারাপ", "keyboard", "১২৩"}) EXPECT_FALSE(m->ids.contains(w)) << w;
  EXPECT_EQ(stats.dictionary_words, 14u);
  EXPECT_EQ(stats.corpus_only_words, 6u);  // ভালো আছি আছ বলি শোনো জানব
  EXPECT_EQ(m->word_count, 1 + stats.dictionary_words + stats.corpus_only_words);

  // Most probable first: unigram bytes never fall along the ids; the text's
  // counts order the seen words, the group order the unseen ones.
  EXPECT_TRUE(std::is_sorted(t.unigrams.begin() + 1, t.unigrams.end()));
  EXPECT_EQ(model::word(*m, 1), "আমি");
  EXPECT_LT(id(*m, "কি"), id(*m, "তুমি"));
  EXPECT_LT(id(*m, "কী"), id(*m, "কলম"));
  EXPECT_LT(id(*m, "তোমার"), id(*m, "তারা"));
  EXPECT_LT(t.unigrams[id(*m, "আমি")], t.unigrams[id(*m, "কলম")]);
}

TEST(ModelBuilder, FollowersFromSentencesWithDiscountedEstimates) {
  Stats stats;
  auto t = build(fixture_inputs(), &stats);
  auto m = open(t);
  ASSERT_TRUE(m);
  auto followers = [&](model::Entries list) {
    std::set<std::string> out;
    for (auto e : list) out.emplace(model::word(*m, e.id));
    return out;
  };
  // Sentences start after any punctuation, Latin text or digits: eight
  // sentences, four opened by আমি. কি opens one (after the digits) but is
  // common elsewhere, so listed it would score below its back-off.
  EXPECT_EQ(followers(model::bigrams(*m, 0)), (std::set<std::string>{"আমি", "তুমি", "এবং"}));
  uint32_t ami = id(*m, "আমি");
  ASSERT_FALSE(model::bigrams(*m, 0).empty());
  EXPECT_EQ(model::bigrams(*m, 0)[0], (model::ScoredId{ami, score_byte((4 - stats.discounts[1]) / 8)}));
  // The blocked word breaks the sequence: কথা after it has no history.
  EXPECT_FALSE(followers(model::bigrams(*m, id(*m, "এবং"))).count("কথা"));
  // Trigram keys open with "<s>" and continue the sentence.
  ASSERT_FALSE(t.trigrams.empty());
  EXPECT_EQ(model::unpack(*m).trigrams.front().first, 0u);
  EXPECT_EQ(followers(model::trigrams(*m, 0, ami)), (std::set<std::string>{"ভালো", "কথা", "কি"}));
  EXPECT_EQ(followers(model::trigrams(*m, ami, id(*m, "কি"))), (std::set<std::string>{"করে"}));
}

TEST(ModelBuilder, ListedMisspellingsAreReadAsTheirRightForms) {
  // তমার is in an older dictionary and in the text; কারন only in the text.
  Inputs in = fixture_inputs("তুমি তমার কথা\nতমার কথা\nতোমার কথা\nকারন বলো\n");
  in.dictionary = R"({"t":["তমার","তোমার","তারা"]})";
  in.misspellings = sources::Misspellings::parse("তমার\tতোমার\nকারন\tকারণ\n");
  Stats stats;
  auto m = open(build(in, &stats));
  ASSERT_TRUE(m);
  EXPECT_EQ(stats.dictionary_words, 2u);
  EXPECT_EQ(stats.misspelt_tokens, 3u);
  for (const char* w : {"তমার", "কারন"}) EXPECT_FALSE(m->ids.contains(w)) << w;
  for (const char* w : {"তোমার", "কারণ"}) EXPECT_TRUE(m->ids.contains(w)) << w;
  // The sequences go on through the right form.
  auto follows = [&](std::string_view history, std::string_view word) {
    auto list = model::bigrams(*m, id(*m, history));
    return std::any_of(list.begin(), list.end(), [&](auto e) { return model::word(*m, e.id) == word; });
  };
  EXPECT_TRUE(follows("তুমি", "তোমার"));
  EXPECT_TRUE(follows("তোমার", "কথা"));
  EXPECT_TRUE(follows("কারণ", "বলো"));
}

// A word is listed for its misspelling's spelling in letters, below its own
// spellings, unless the misspelling only leaves out a vowel sign.
TEST(ModelBuilder, MisspellingsTypedAsSpelt) {
  Inputs in = fixture_inputs("আমি করছি\nআমি করেছি\nকরছি\nহাসান এল\n");
  in.dictionary = R"({"a":["আমি"],"k":["করছি","করেছি"],"h":["হাসান"]})";
  in.misspellings = sources::Misspellings::parse("করসি\tকরেছি\nহাসন\tহাসান\n");
  auto m = open(build(in));
  ASSERT_TRUE(m);
  auto listed = [&](std::string_view key) {
    std::vector<std::string> out;
    for (auto c : model::roman_candidates(*m, key)) out.emplace_back(model::word(*m, c.id));
    return out;
  };
  EXPECT_EQ(listed("korsi"), (std::vector<std::string>{"করছি", "করেছি"}));
  EXPECT_TRUE(listed("hason").empty());
  EXPECT_TRUE(listed("karsi").size() < 2);
}

// The commonest words are listed with their া typed "aa" too, in their own
// spellings of one "a" and their typists' (chaa: চ typed ch).
TEST(ModelBuilder, LongATypedAsDoubleA) {
  Inputs in = fixture_inputs("আট চা\nআট কালো\n");
  in.dictionary = R"({"a":["আট"],"c":["চা"],"k":["কালো"]})";
  auto m = open(build(in));
  ASSERT_TRUE(m);
  auto first = [&](std::string_view key) {
    const auto list = model::roman_candidates(*m, key);
    return list.empty() ? std::string() : std::string(model::word(*m, list.front().id));
  };
  EXPECT_EQ(first("aat"), "আট");
  EXPECT_EQ(first("chaa"), "চা");
  EXPECT_EQ(first("kaalo"), "কালো");
}

// A word only hunspell-bn holds that nothing shows gets no id, and no other
// word's estimate moves for it: it keeps its share of the unseen words.
TEST(ModelBuilder, UnattestedWordsKeepTheirShareButGetNoId) {
  Inputs in = fixture_inputs();
  in.dictionary = R"({"k":["কথা","কলম","কমল","কালো"],"a":["আমি"]})";
  const auto plain = open(build(in));
  in.unattested = {"কমল", "আমি"};
  Stats stats;
  const auto m = open(build(in, &stats));
  ASSERT_TRUE(plain && m);
  EXPECT_FALSE(m->ids.contains("কমল"));
  EXPECT_TRUE(m->ids.contains("আমি"));  // the text shows it
  EXPECT_EQ(stats.unattested_words, 1u);
  for (const char* w : {"কলম", "কালো", "কথা"}) {
    EXPECT_EQ(model::score(*m, {}, id(*m, w)), model::score(*plain, {}, id(*plain, w))) << w;
  }
}

// A word nothing of ours shows in use, which the letters of a word people
// type far more often convert to, gets no id: as that conversion it would
// come first for them (কন for "kono", before কোনো). A word our other texts
// show keeps its id, and the ids after a masked one still name their words
// in every table.
TEST(ModelBuilder, UnusedConversionsOfTypedSpellingsGetNoId) {
  Inputs in = fixture_inputs();
  in.dictionary = R"({"k":["কন","কোনো","কথা","কল"],"a":["আমি"]})";
  const std::string everyday = "কোনো কথা নেই\nআমি কোনো কথা বলি\n";
  in.everyday_text = everyday;
  ASSERT_EQ(parser::convert(rules(), "kono"), "কন");
  Stats stats;
  auto m = open(build(in, &stats));
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->ids.contains("কন"));
  EXPECT_EQ(stats.masked_words, 1u);
  EXPECT_TRUE(list_holds(*m, "kono", "কোনো"));
  auto followers = model::bigrams(*m, id(*m, "কোনো"));
  EXPECT_TRUE(std::any_of(followers.begin(), followers.end(), [&](auto e) { return model::word(*m, e.id) == "কথা"; }));
  for (uint32_t i = 1; i < m->word_count; ++i) EXPECT_EQ(m->ids.find(model::word(*m, i)), i);

  in.written = {"কন"};
  m = open(build(in));
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->ids.contains("কন"));
}

// What the interface text lacks: our everyday text counts many times over,
// an everyday word is never rarer than the floor, a word shown only
// inflected is seen as well, and an OCR-only rarity the texts never show is
// no word of the model.
TEST(ModelBuilder, EverydayLanguageAndWeakWords) {
  Inputs in = fixture_inputs();
  in.dictionary = R"({"a":["আমি","আমার"],"k":["কথা","কলম","কলমে","কমল"],"t":["তোর","তর"],"m":["মসজিদ"]})";
  const std::string everyday = "তোর কথা বল\nমসজিদে যাই\n";
  in.everyday_text = everyday;
  in.everyday = {"তোর", "কলম"};
  in.weak = {"তর", "কমল", "মসজিদ"};
  Stats stats;
  auto m = open(build(in, &stats));
  ASSERT_TRUE(m);
  auto unigram = [&](std::string_view w) { return model::score(*m, {}, id(*m, w)); };
  // তোর and বল come only from our text, counted many times over: once
  // there weighs more than আমি four times in the catalogue text.
  EXPECT_GT(unigram("তোর"), unigram("আমি"));
  EXPECT_TRUE(m->ids.contains("বল"));
  // কলম is on the everyday list: counted at the floor though no text shows
  // it, as likely as জানব, which the text shows once.
  EXPECT_EQ(stats.everyday_raised, 1u);
  EXPECT_GE(unigram("কলম"), unigram("জানব"));
  // মসজিদ is shown only as মসজিদে and kept, with a count of its own; the
  // weak words no text shows are left out.
  EXPECT_TRUE(m->ids.contains("মসজিদ"));
  EXPECT_FALSE(m->ids.contains("তর"));
  EXPECT_FALSE(m->ids.contains("কমল"));
  EXPECT_EQ(stats.weak_words, 2u);
  // Everyday followers: কথা after তোর.
  auto list = model::bigrams(*m, id(*m, "তোর"));
  EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](auto e) { return model::word(*m, e.id) == "কথা"; }));
}

// Words added to our lists (everyday words and names, new to the
// dictionary and ranked early in their groups) move no other word: every
// other word keeps its unigram to the byte, so every key keeps the order
// and weights of its words. Had the floors entered the total or the ranks
// of the unseen words, each word added would move every other one a
// little, and some a whole score step.
TEST(ModelBuilder, AddingListWordsMovesNoOtherWord) {
  Inputs in = fixture_inputs();
  in.everyday = {"কলম"};
  Inputs more = in;
  more.dictionary = R"({"a":["আলমারি","আমি","আমার","আপনি"],"k":["কুমির","কি","কী","করে","কথা","কলম","খারাপ"],)"
                    R"("t":["তরমুজ","তুমি","তোমার","তারা"],"e":["এ","এবং","ে"],"p":["পাখী","পাখি"],"n":["নদী"]})";
  more.everyday = {"কলম", "আলমারি", "কুমির", "তরমুজ"};
  more.names = {{{"নদী"}, {{"nodi", "nadi"}}}};
  const std::set<std::string> added = {"আলমারি", "কুমির", "তরমুজ", "নদী"};

  const auto a = build(in), b = build(more);
  auto ma = open(a), mb = open(b);
  ASSERT_TRUE(ma && mb);
  EXPECT_EQ(mb->word_count, ma->word_count + added.size());
  for (uint32_t i = 1; i < ma->word_count; ++i) {
    const std::string w(model::word(*ma, i));
    EXPECT_EQ(a.unigrams[i], b.unigrams[id(*mb, w)]) << w;
  }
  // A key keeps its words, in their order and with their weights, unless
  // an added word is one of them.
  for (const auto& r : a.roman) {
    std::vector<std::pair<std::string, uint8_t>> before, after;
    for (auto e : r.entries) before.emplace_back(model::word(*ma, e.id), e.score);
    for (auto c : model::roman_candidates(*mb, r.key)) {
      after.emplace_back(model::word(*mb, c.id), static_cast<uint8_t>(std::lround(c.weight * 255)));
    }
    if (std::none_of(after.begin(), after.end(), [&](const auto& e) { return added.contains(e.first); })) {
      EXPECT_EQ(before, after) << r.key;
    }
  }
}

// The spellings our gazetteer gives for a name hold for its last word's
// forms with a case ending too, the ending typed after them.
TEST(ModelBuilder, NamesSpellingsWithACaseEnding) {
  Inputs in = fixture_inputs();
  in.dictionary = R"({"c":["চট্টগ্রাম","চট্টগ্রামে","চট্টগ্রামের"],"d":["ঢাকা","ঢাকা\u09DF"],"k":["কলম"]})";
  in.names = {{{"চট্টগ্রাম"}, {{"chittagong"}}}, {{"ঢাকা"}, {{"dacca"}}}};
  const auto t = build(in);
  auto m = open(t);
  ASSERT_TRUE(m);
  auto holds = [&](std::string_view key, std::string_view word) { return list_holds(*m, key, word); };
  EXPECT_TRUE(holds("chittagong", "চট্টগ্রাম"));
  EXPECT_TRUE(holds("chittagonge", "চট্টগ্রামে"));
  EXPECT_TRUE(holds("chittagonger", "চট্টগ্রামের"));
  EXPECT_TRUE(holds("daccay", "ঢাকা\u09DF"));
  EXPECT_FALSE(holds("chittagongke", "চট্টগ্রামকে"));  // no such word
}

// A name is also found as English writes it: its inherent vowels typed "a"
// where it sounds them, a leading অ too, শ and ষ typed "s"; a word that is
// no name gets none of these.
TEST(ModelBuilder, NamesAsEnglishWritesThem) {
  Inputs in = fixture_inputs();
  in.dictionary = R"({"a":["অর্ক"],"k":["কলম"],"s":["শরণখোলা","শ্রীমঙ্গল","সঞ্চয়পত্র","শরবত"]})";
  in.names = {{{"শরণখোলা"}, {{"shoronkhola"}}},
              {{"শ্রীমঙ্গল"}, {{"sreemongol"}}},
              {{"অর্ক"}, {{"orko"}}},
              {{"সঞ্চয়পত্র"}, {{"sonchoypotro"}}}};
  const auto t = build(in);
  auto m = open(t);
  ASSERT_TRUE(m);
  auto holds = [&](std::string_view key, std::string_view word) { return list_holds(*m, key, word); };
  const std::pair<std::string_view, std::string_view> found[] = {
      {"sharankhola", "শরণখোলা"},  {"sarankhola", "শরণখোলা"}, {"srimangal", "শ্রীমঙ্গল"}, {"shrimangal", "শ্রীমঙ্গল"},
      {"sanchaypatra", "সঞ্চয়পত্র"}, {"arka", "অর্ক"},           {"arko", "অর্ক"}};
  for (const auto& [key, word] : found) EXPECT_TRUE(holds(key, word)) << key;
  EXPECT_FALSE(holds("sarabat", "শরবত"));
}

// The names together take at most their share of the words: each name of
// a list longer than that share allows is rarer than the one name of a
// short list, so that a long list of given names does not put rare names
// above the words people type every day.
TEST(ModelBuilder, ALongListOfNamesSharesTheNamesFloor) {
  const std::u32string letters = U"কখগঘচছজঝটঠডঢতথদধনপফবভমরলশসহ";
  const std::string latin = "abcdefghijklmnopqrstuvwxyzabcd";
  std::vector<std::string> words;
  std::vector<sources::GazetteerName> names;
  for (size_t i = 0; i < letters.size(); ++i) {
    for (size_t j = 0; j < letters.size(); ++j) {
      for (const char* end : {"\u09BE", "\u09BF"}) {  // া, ি
        std::string w = "নাম";
        unicode::append_utf8(w, letters[i]);
        unicode::append_utf8(w, letters[j]);
        w += end;
        const std::string roman = std::string("nam") + latin[i] + latin[j] + (end[4] == 'E' ? "a" : "i");
        words.push_back(w);
        names.push_back({{w}, {{roman}}});
      }
    }
  }
  ASSERT_GT(static_cast<double>(names.size()), kNamesTotalShare * kNameShare);
  std::string dictionary = std::string(kDictionary.substr(0, kDictionary.size() - 1)) + R"(,"n":[)";
  for (size_t i = 0; i < words.size(); ++i) dictionary += (i ? ",\"" : "\"") + words[i] + "\"";
  dictionary += "]}";
  // A text of many words, so that the two floors differ.
  std::string corpus;
  for (int i = 0; i < 2000; ++i) corpus += kCorpus;
  Inputs few = fixture_inputs(corpus);
  few.dictionary = dictionary;
  few.names = {names.front()};
  Inputs many = few;
  many.names = names;
  auto a = open(build(few)), b = open(build(many));
  ASSERT_TRUE(a && b);
  const std::string& name = words.front();
  EXPECT_LT(model::score(*b, {}, id(*b, name)), model::score(*a, {}, id(*a, name)));

  // Within that share, a word that several names hold (a common family
  // name, a name of its own too) counts as more common than a spelling only
  // one name has, however often that one name is listed; an everyday word
  // that several names hold but is no name of its own (the দুর্গ of forts'
  // names) does not.
  const std::string common = "রহমান", rare = "রাহমান", part = "দুর্গ";
  many.names.push_back({{common}, {{"rahman"}}});
  for (size_t i = 0; i < 3; ++i) many.names.push_back({{words[i], common}, {{"a"}, {"rahman"}}});
  for (int twice = 0; twice < 2; ++twice) many.names.push_back({{words[3], rare}, {{"a"}, {"rahman"}}});
  for (size_t i = 4; i < 7; ++i) many.names.push_back({{words[i], part}, {{"a"}, {"durgo"}}});
  const std::string more =
      dictionary.substr(0, dictionary.size() - 2) + ",\"" + common + "\",\"" + rare + "\",\"" + part + "\"]}";
  many.dictionary = more;
  auto c = open(build(many));
  ASSERT_TRUE(c);
  EXPECT_GT(model::score(*c, {}, id(*c, common)), model::score(*c, {}, id(*c, rare)));
  EXPECT_EQ(model::score(*c, {}, id(*c, rare)), model::score(*c, {}, id(*c, words.back())));
  EXPECT_EQ(model::score(*c, {}, id(*c, part)), model::score(*c, {}, id(*c, rare)));
}

// A name of several words is a sentence of the text for its bigrams only:
// the words of a long list of such names, which no text shows, leave the
// text's counts and its unigram discount as they were (a longer gazetteer
// would otherwise give the words the text never shows a larger share and
// move everyday words), and the name's second word still follows its first.
TEST(ModelBuilder, NamesOfSeveralWordsGiveBigramsNotTextCounts) {
  const std::u32string letters = U"কখগঘচছজঝটঠডঢতথদধনপফবভমরলশসহ";
  std::string dictionary = std::string(kDictionary.substr(0, kDictionary.size() - 1)) + R"(,"n":[)";
  std::vector<sources::GazetteerName> names;
  for (size_t i = 0; i < letters.size(); ++i) {
    const std::string tag{static_cast<char>('a' + i / 26), static_cast<char>('a' + i % 26)};
    std::string given = "নাম", family = "পদ";
    unicode::append_utf8(given, letters[i]);
    unicode::append_utf8(family, letters[i]);
    dictionary += (i ? ",\"" : "\"") + given + "\",\"" + family + "\"";
    names.push_back({{given, family}, {{"nam" + tag}, {"pod" + tag}}});
  }
  dictionary += "]}";
  Inputs without = fixture_inputs();
  without.dictionary = dictionary;
  Inputs with = without;
  with.names = names;
  Stats a, b;
  build(without, &a);
  auto m = open(build(with, &b));
  ASSERT_TRUE(m);
  EXPECT_EQ(a.tokens, b.tokens);
  EXPECT_EQ(a.discounts[0], b.discounts[0]);
  const uint32_t given = id(*m, names.front().words[0]), family = id(*m, names.front().words[1]);
  EXPECT_GT(model::score(*m, {&given, 1}, family), model::score(*m, {}, family));
}

// The genitive র follows a vowel: বছর is no form of বছ, which no text
// shows (and stays out, a weak word) and which gets no share of বছর's count.
// A form read two ways (ছাদের: ছাদ + ের or ছা + দের) credits only the plain
// form the text also shows alone: ছা gets no more than ঝা, which no text
// touches.
TEST(ModelBuilder, PlainFormsOnlyWhereTheEndingJoins) {
  Inputs in = fixture_inputs("");
  in.dictionary = R"({"b":["বছর","বছ","বই"],"p":["পাথ"],"c":["ছা"],"j":["ঝা"]})";
  in.everyday_text =
      "এক বছর\nদুই বছর\nতিন বছর\nবই পড়ি\nসেই পাথর\nএই পাথর\nকোন পাথর\n"
      "ছাদের ওপরে\nছাদের কোণে\nছাদ ভিজে\n";
  in.weak = {"বছ"};
  auto m = open(build(in));
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->ids.contains("বছ"));
  auto unigram = [&](std::string_view w) { return model::score(*m, {}, id(*m, w)); };
  EXPECT_LT(unigram("পাথ"), unigram("বই"));
  EXPECT_FLOAT_EQ(unigram("ছা"), unigram("ঝা"));
  EXPECT_GT(unigram("ছাদ"), unigram("ঝা"));
}

// A verb's bare stem (কর) is not the plain form of its conjunctive and
// infinitive (করে, করতে), and "koro" with its typed closing "o" is the
// ো-form করো, not the stem; a noun (মসজিদ) is still seen in its forms.
TEST(ModelBuilder, VerbStemAndItsOForm) {
  Inputs in = fixture_inputs("");
  in.dictionary = R"({"k":["কর","করো","করে","করতে","করেন","করি","কলম"],"m":["মসজিদ","মসজিদে"],"b":["বস","বসো"]})";
  const std::string everyday =
      "কাজটা করো\nএখনই করো\nভালো করে দেখো\nকী করে করতে হয়\nকাজ করে যাও\nকরতে পারবে\n"
      "আমি করি\nতিনি করেন\nতুই কর\nমসজিদে যাই\nমসজিদে গেলাম\nএখানে বসো\n";
  in.everyday_text = everyday;
  auto m = open(build(in));
  ASSERT_TRUE(m);
  auto unigram = [&](std::string_view w) { return model::score(*m, {}, id(*m, w)); };
  EXPECT_LT(unigram("কর"), unigram("করো"));
  EXPECT_GT(unigram("মসজিদ"), unigram("কলম"));
  auto listed = [&](std::string_view key, std::string_view w) {
    auto list = model::roman_candidates(*m, key);
    return std::any_of(list.begin(), list.end(), [&](auto c) { return model::word(*m, c.id) == w; });
  };
  EXPECT_TRUE(listed("koro", "করো"));
  EXPECT_FALSE(listed("koro", "কর"));
  EXPECT_TRUE(listed("kor", "কর"));
  // Also where the ো-form has the spelling as a typist's only (স typed sh).
  EXPECT_TRUE(listed("bosho", "বসো"));
  EXPECT_FALSE(listed("bosho", "বস"));
}

// Bangla words made from an index, all distinct.
std::string made_up_word(size_t i) {
  static const char32_t consonants[] = {0x0995, 0x0996, 0x0997, 0x0998, 0x099A, 0x099B, 0x099C, 0x099D,
                                        0x099F, 0x09A0, 0x09A1, 0x09A2, 0x09A4, 0x09A5, 0x09A6, 0x09A7};
  std::string w;
  unicode::append_utf8(w, consonants[i % 16]);
  unicode::append_utf8(w, 0x09BE);
  unicode::append_utf8(w, consonants[i / 16 % 16]);
  return w;
}

TEST(ModelBuilder, ListsAreCappedAndOrdered) {
  // আমি is followed by 40 different words, each twice, at sentence starts.
  // তুমি is followed by কথা ten times and once by একটি, which is far more
  // common elsewhere.
  std::string corpus;
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < 40; ++i) corpus += "আমি " + made_up_word(i) + "\n";
  }
  for (int i = 0; i < 10; ++i) corpus += "তুমি কথা\n";
  corpus += "তুমি একটি\n";
  for (int i = 0; i < 200; ++i) corpus += "একটি\n";
  auto t = build(fixture_inputs(corpus));
  auto m = open(t);
  ASSERT_TRUE(m);
  auto by_score = [](const std::vector<model::ScoredId>& l) {
    return std::is_sorted(l.begin(), l.end(), [](auto a, auto b) { return a.score < b.score; });
  };
  uint32_t ami = id(*m, "আমি");
  EXPECT_EQ(t.bigrams[ami].size(), kMaxBigrams);
  EXPECT_EQ(model::trigrams(*m, 0, ami).size(), kMaxTrigrams);
  // Listed, একটি would score worse than the back-off gives it unlisted.
  const auto& tumi = t.bigrams[id(*m, "তুমি")];
  ASSERT_EQ(tumi.size(), 1u);
  EXPECT_EQ(tumi[0].id, id(*m, "কথা"));
  for (const auto& list : t.bigrams) {
    EXPECT_LE(list.size(), kMaxBigrams);
    EXPECT_TRUE(by_score(list));
    for (auto e : list) EXPECT_NE(e.id, 0u);
  }
  for (const auto& tri : t.trigrams) {
    EXPECT_LE(tri.entries.size(), kMaxTrigrams);
    EXPECT_FALSE(tri.entries.empty());
    EXPECT_TRUE(by_score(tri.entries));
  }
  for (const auto& r : t.roman) {
    EXPECT_LE(r.entries.size(), kMaxRomanEntries);
    ASSERT_FALSE(r.entries.empty());
    EXPECT_EQ(r.entries.front().score, 255);
    EXPECT_GT(r.entries.back().score, 0);
    EXPECT_TRUE(std::is_sorted(r.entries.begin(), r.entries.end(), [](auto a, auto b) { return a.score > b.score; }));
  }
}

TEST(ModelBuilder, RomanListsWeightWordsByProbability) {
  auto m = open(build(fixture_inputs()));
  ASSERT_TRUE(m);
  auto listed = [&](std::string_view key) {
    std::vector<std::pair<std::string, float>> out;
    for (auto c : model::roman_candidates(*m, key)) out.emplace_back(model::word(*m, c.id), c.weight);
    return out;
  };
  ASSERT_FALSE(listed("ami").empty());
  EXPECT_EQ(listed("ami").front(), (std::pair<std::string, float>{"আমি", 1.0f}));
  // কি is typed "ki"; the long কী ("kee") is also typed so, and ranks below.
  auto ki = listed("ki");
  ASSERT_EQ(ki.size(), 2u);
  EXPECT_EQ(ki[0].first, "কি");
  EXPECT_EQ(ki[1].first, "কী");
  EXPECT_LT(ki[1].second, 0.5f);
  // Keys are unique lower-case a-z (the reader refuses anything else) and
  // every word the rules can spell has one.
  auto t = model::unpack(*m);
  std::set<uint32_t> keyed;
  for (const auto& r : t.roman) {
    for (auto e : r.entries) keyed.insert(e.id);
  }
  EXPECT_EQ(keyed.size(), m->word_count - 1);
  // A word far less likely than a key's best is not what the key means.
  for (const auto& r : t.roman) {
    for (auto e : r.entries) EXPECT_GE(e.score, std::floor(255 * kMinListShare)) << r.key;
  }
}

// Our text is a small text repeated: a word it uses once weighs as a word
// seen once (Good and Turing's estimate from the text's own counts of
// counts), not as one seen as often as the text is repeated.
TEST(ModelBuilder, OwnTextCountsAsTheSmallTextItIs) {
  // Three words used once, one twice, one five times; repeated 7 times.
  EXPECT_EQ(own_text_counts({0, 1, 1, 1, 2, 5}, 7), (std::vector<uint64_t>{0, 5, 5, 5, 14, 35}));
  // Never above the count itself, never below one use.
  EXPECT_EQ(own_text_counts({1, 2, 2, 2}, 1), (std::vector<uint64_t>{1, 2, 2, 2}));
}

TEST(ModelBuilder, TypistSpellings) {
  using K = KeyKind;
  struct Case {
    const char* word;
    std::vector<RomanKey> keys;
  };
  const Case cases[] = {
      {"আমি", {{"ami", K::Exact}}},
      // The unwritten vowel between two consonants that stay apart.
      {"অথবা", {{"othba", K::Exact}, {"othoba", K::Exact}}},
      // ... and after a final conjunct, never inside one.
      {"বন্ধ", {{"bondh", K::Exact}, {"bondho", K::Exact}}},
      // The reph typed as a plain r; sibilants both ways.
      {"নির্বাচন", {{"nirrbacon", K::Exact}, {"nirbacon", K::Loose}}},
      {"কী", {{"kee", K::Exact}, {"ki", K::Loose}}},
      {"সময়", {{"somoy", K::Exact}, {"shomoy", K::Sibilant}}},
      {"দেশ", {{"desh", K::Exact}, {"des", K::Sibilant}}},
  };
  // The typists' spellings come on top; the others are exactly these.
  for (const auto& c : cases) {
    auto keys = roman_keys(romanizer_(), rules(), c.word);
    std::erase_if(keys, [](const RomanKey& k) { return k.kind == K::Typist; });
    EXPECT_EQ(keys, c.keys) << c.word;
  }
  // Text the rules cannot produce has no key.
  EXPECT_TRUE(roman_keys(romanizer_(), rules(), "abc").empty());
}

TEST(ModelBuilder, CommonTypistSpellings) {
  const std::pair<const char*, const char*> cases[] = {
      {"চাই", "chai"},           // চ typed ch
      {"যাই", "jai"},            // য typed j
      {"কাঁদি", "kandi"},         // chandrabindu typed n
      {"স্বামী", "sami"},         // silent ব-ফলা, long ী typed i
      {"সন্ধ্যা", "sondha"},       // silent য-ফলা
      {"ব্যাপার", "bepar"},       // first-syllable য-ফলা typed e
      {"দুঃখ", "dukkho"},         // visarga typed as a doubled consonant
      {"ক্ষতি", "khoti"},         // ক্ষ typed kh
      {"বিজ্ঞান", "bigyan"},      // জ্ঞ typed gy
      {"আচ্ছা", "acha"},          // one consonant of a double
      {"কোথায়", "kothai"},       // final য় typed i
      {"হয়তো", "hoito"},         // ... and before a consonant
      {"আছে", "ase"},            // ছ typed s
      {"হচ্ছে", "hosse"},         // ... and চ্ছ typed ss
      {"বড়", "boro"},            // the closing vowel typed
      {"কোনটা", "konta"},        // no "o" between the consonants of two syllables
      {"চিনতে", "chinte"},       // ... and with চ typed ch
      {"শুভেচ্ছা", "shuvechha"},   // habits together: ভ typed v, the doubled ছ typed chh
      {"চাঁদ", "chand"},          // a choice for one word (ঁ typed n) on top of a habit (চ typed ch)
      {"স্বভাব", "sovab"},        // ... a silent ব-ফলা left out and ভ typed v
      {"বিজ্ঞান", "biggyan"},     // জ্ঞ typed ggy
      {"কৃতজ্ঞ", "kritogyo"},      // ... gy with the closing vowel a final conjunct sounds
      {"দোয়া", "dowa"},          // য় after ো typed w
      {"দুঃখ", "dukhho"},         // the visarga's doubled kh written with its h doubled
      {"নিঃস্ব", "nissho"},       // ... a স said sh doubled as ssh, the silent ব-ফলা left out
      {"নিঃশ্বাস", "nishshash"},  // ... the whole digraph twice, স typed sh
      {"নিঃশ্বাস", "nisshash"},   // ... the first letter doubled, স typed sh
      {"প্রিয়", "priyo"},         // the closing য় after ি said yo
      {"তৃতীয়", "tritiyo"},       // ... and after ী, with ৃ typed ri
      {"অন্য", "onnyo"},          // the য-ফলা both doubled and typed
      {"যোগ্য", "joggo"},         // ... doubled, with য typed j: the doubled g is no জ্ঞ to type gy
      {"জল", "jal"},             // the inherent vowel typed a
      {"স্বপ্ন", "swapna"},        // ... after a cluster too, and the closing one
      {"স্বপ্ন", "swapno"},        // ... or all but the closing one
      {"ঈশ্বর", "ishwar"},        // ... with the long vowel typed short
      {"পরীক্ষা", "pariksha"},    // ... with ক্ষ typed ksh
      {"করছি", "karchhi"},       // ... with ছ typed chh
      {"বৈশাখ", "baishakh"},     // ৈ typed ai, as English spells it
      {"গৌরব", "gaurab"},        // ... ৌ typed au, with the inherent vowel a
      {"চৌদ্দ", "choddo"},        // ৌ typed o
      {"নৌকা", "nowka"},         // ৌ typed ow
      {"বউ", "bow"},             // ... and the উ after an unwritten vowel
      {"বউদি", "bowdi"},         // ... before a consonant
      {"কেউ", "kew"},            // ... and after এ
      {"বুঝি", "buji"},           // ঝ typed j
      {"মূল", "mool"},            // ূ typed oo
      {"ব্যবসা", "bebsha"},       // স said শ typed sh in a typist's spelling
      {"ব্যবসা", "babsha"},       // ... and in one with the inherent vowel a
      {"চৈতন্য", "chaitanya"},    // as Sanskrit is transliterated, keeping the য-ফলা
      {"যোগ", "yog"},            // ... য typed y
      {"পাহা\u09DC", "pahad"},   // ড় typed d
      {"আষা\u09DD", "ashadh"},   // ... and ঢ় dh
      {"পরীক্ষা", "porixa"},      // ক্ষ typed x
      {"লক্ষ্মী", "laxmi"},        // ... with the inherent vowel a
      {"শংকর", "shonkor"},       // ং before ক typed n, as ঙ is
      {"সংগীত", "songit"},       // ... and before গ
  };
  for (const auto& [word, typed] : cases) {
    auto keys = roman_keys(romanizer_(), rules(), word);
    auto it = std::find_if(keys.begin(), keys.end(), [&](const RomanKey& k) { return k.key == typed; });
    ASSERT_NE(it, keys.end()) << word << " " << typed;
    EXPECT_EQ(it->kind, KeyKind::Typist) << word << " " << typed;
  }
  // স is said শ before a vowel, typed "sh" there while a cluster keeps "s".
  auto keys = roman_keys(romanizer_(), rules(), "সস্তা");
  EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [](const RomanKey& k) { return k.key == "shosta"; }));
  // A typist's spelling never displaces what the rules convert back exactly.
  keys = roman_keys(romanizer_(), rules(), "ছাই");
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front().key, "chai");
  EXPECT_EQ(keys.front().kind, KeyKind::Exact);
  // Only ছ is typed "s", never a চ typed "ch" (solo is no spelling of চলো),
  // and a ছ typed "s" is no sibilant to type "sh" (ashe is none of আছে).
  keys = roman_keys(romanizer_(), rules(), "চলো");
  EXPECT_TRUE(std::none_of(keys.begin(), keys.end(), [](const RomanKey& k) { return k.key[0] == 's'; }));
  keys = roman_keys(romanizer_(), rules(), "আছে");
  EXPECT_TRUE(std::none_of(keys.begin(), keys.end(), [](const RomanKey& k) { return k.key == "ashe"; }));
  // Only the inherent vowel is typed "a", not অ or ও, and no closing "o" is
  // added to a spelling that types it "a".
  for (const auto& [word, never] : {std::pair{"অজয়", "ajay"}, std::pair{"নাও", "naa"}, std::pair{"পর", "paro"}}) {
    keys = roman_keys(romanizer_(), rules(), word);
    EXPECT_TRUE(std::none_of(keys.begin(), keys.end(), [&](const RomanKey& k) { return k.key == never; })) << word;
  }
  // Two syllables' consonants, brought together by the unsounded "o" left
  // out, are not typed as one (chol is চল, not চলল); a double of the word's
  // own is (acha above).
  keys = roman_keys(romanizer_(), rules(), "চলল");
  EXPECT_TRUE(std::none_of(keys.begin(), keys.end(), [](const RomanKey& k) { return k.key == "chol"; }));
  // ব is never typed v, which is ভ's (vasa is ভাষা).
  keys = roman_keys(romanizer_(), rules(), "বাসা");
  EXPECT_TRUE(std::none_of(keys.begin(), keys.end(), [](const RomanKey& k) { return k.key[0] == 'v'; }));
  // স typed sh, but not before a closing "o" the word does not write.
  keys = roman_keys(romanizer_(), rules(), "এস");
  EXPECT_TRUE(std::none_of(keys.begin(), keys.end(), [](const RomanKey& k) { return k.key == "esho"; }));
  // The U of ৌ's "OU" is no ূ to type "oo".
  keys = roman_keys(romanizer_(), rules(), "চৌদ্দ");
  EXPECT_TRUE(
      std::none_of(keys.begin(), keys.end(), [](const RomanKey& k) { return k.key.find("ooo") != std::string::npos; }));
  // The closing য় is said "yo" only after an i.
  keys = roman_keys(romanizer_(), rules(), "দেয়");
  EXPECT_TRUE(std::none_of(keys.begin(), keys.end(), [](const RomanKey& k) { return k.key == "deyo"; }));
}

// The ো or ে of a verb root typed as the উ or ই of its other forms, and of
// no other word.
TEST(ModelBuilder, RaisedRootVowelOnlyForVerbs) {
  const std::set<std::string> vocabulary = {"বুঝি", "চিনতে", "উঠে", "পিষি"};
  auto has = [&](const std::string& w) { return vocabulary.contains(w); };
  const std::pair<const char*, bool> cases[] = {
      {"বোঝো", true}, {"বোঝে", true}, {"চেনো", true}, {"ওঠো", true}, {"পেশি", false},  // পিষি is another root
      {"লোক", false}, {"বই", false},  {"", false},
  };
  for (auto [word, verb] : cases) EXPECT_EQ(raised_root_form(word, has), verb) << word;
  auto typed = [](std::string_view word, bool verb, std::string_view key) {
    auto keys = roman_keys(romanizer_(), rules(), word, verb);
    return std::any_of(keys.begin(), keys.end(), [&](const RomanKey& k) { return k.key == key; });
  };
  EXPECT_TRUE(typed("বোঝো", true, "bujho"));
  EXPECT_FALSE(typed("বোঝো", false, "bujho"));
  EXPECT_FALSE(typed("লোক", false, "luk"));
}

// The particle ই or ও on a word ending in a consonant, typed as a vowel sign.
TEST(ModelBuilder, ParticleTypedAsAVowelSign) {
  const std::set<std::string> vocabulary = {"আমার", "আজ", "না"};
  auto has = [&](const std::string& w) { return vocabulary.contains(w); };
  const std::pair<const char*, bool> cases[] = {
      {"আমারই", true}, {"আজও", true}, {"বই", false}, {"নাও", false}, {"আমরাই", false}, {"", false},
  };
  for (auto [word, particle] : cases) EXPECT_EQ(particle_form(word, has), particle) << word;
  auto typed = [](std::string_view word, bool particle, std::string_view key) {
    auto keys = roman_keys(romanizer_(), rules(), word, false, particle);
    return std::any_of(keys.begin(), keys.end(), [&](const RomanKey& k) { return k.key == key; });
  };
  EXPECT_TRUE(typed("আমারই", true, "amari"));
  EXPECT_TRUE(typed("আজও", true, "ajo"));
  EXPECT_FALSE(typed("আমারই", false, "amari"));
}

TEST(ModelBuilder, ScoreBytes) {
  const std::pair<double, int> cases[] = {{1.0, 0},     {0.5, 6},   {0.1, 20}, {1e-3, 60},
                                          {1e-13, 255}, {0.0, 255}, {-1, 255}};
  for (auto [p, byte] : cases) EXPECT_EQ(score_byte(p), byte) << p;
}

TEST(ModelBuilder, SameModelWhateverTheThreads) {
  auto one = model::write_model(build(fixture_inputs(), nullptr, 1));
  EXPECT_EQ(model::write_model(build(fixture_inputs(), nullptr, 3)), one);
  EXPECT_FALSE(one.empty());
}

TEST(ModelBuilder, RefusesADictionaryThatDoesNotRead) {
  for (const char* dictionary : {"[]", R"({"a":"আমি"})", R"({"a":[1]})", "{"}) {
    Inputs in = fixture_inputs();
    in.dictionary = dictionary;
    std::string error;
    EXPECT_FALSE(build_model(in, rules(), &error)) << dictionary;
    EXPECT_NE(error.find("dictionary"), std::string::npos) << error;
  }
}

}  // namespace
