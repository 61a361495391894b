#include "dictionary_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "embedded.h"
#include "parser.h"
#include "suggest_patterns.h"

using namespace zarvik;

namespace {

const char* kSpellData =
    R"({"inject":"","digits":{},"oFirst":"","rFirst":"","letters":{"k":[["k","ক"]]},"gates":[["k","ckqrx"]]})";

suggest::BundledTexts texts(std::string_view dictionary, std::string_view spell = kSpellData) {
  return {parser::phonetic_rules_text(), parser::search_pattern_rules_text(),          dictionary,
          R"({"hello":"hZalO"})",        R"({"der":"দের","e":"ে","r":"র","er":"ের"})", spell};
}

std::shared_ptr<const suggest::DictionaryData> parse(std::string_view dictionary,
                                                     const std::unordered_set<std::string>& excluded = {}) {
  auto r = suggest::parse_bundled_data(texts(dictionary), excluded);
  if (auto* e = std::get_if<std::string>(&r)) ADD_FAILURE() << *e;
  auto* d = std::get_if<std::shared_ptr<const suggest::DictionaryData>>(&r);
  return d ? *d : nullptr;
}

TEST(DictionaryData, BuildsEveryField) {
  auto d = parse(R"({"k":["কথা","কলম","কথা"],"kh":["খাতা"],"k":["কাল","কথা","কাজ","কথা"]})", {"কাজ", "নেই"});
  ASSERT_TRUE(d);
  // the later "k" wins; the excluded word goes, the repeated one stays twice
  EXPECT_EQ(suggest::group_words(*d, "k"), (std::vector<std::string>{"কাল", "কথা", "কথা"}));
  EXPECT_EQ(d->group_sets.at("k").size(), 2u);
  EXPECT_TRUE(suggest::group_words(*d, "zz").empty());
  EXPECT_EQ(d->suffix_words.size(), 4u);
  EXPECT_EQ(d->autocorrect.at("hello"), "hZalO");
  EXPECT_EQ(d->spell_data.letters.at("k").front().second, "ক");
  EXPECT_EQ(parser::convert(*d->phonetic, "ami"), "আমি");
  EXPECT_EQ(d->patterns->kind, parser::RuleKind::SearchPattern);
}

// Enough words that the table grows and probes collide; a repeated word is
// one member, seen once at its first place.
TEST(DictionaryData, WordSetHoldsEachListedWordOnce) {
  std::vector<std::string> words;
  for (int i = 0; i < 300; ++i) words.push_back("ক" + std::to_string(i % 200));
  words.push_back("");
  const suggest::GroupWords list(words.begin(), words.end());
  const suggest::WordSet set(list);
  EXPECT_EQ(set.size(), 201u);
  for (const auto& w : words) EXPECT_TRUE(set.contains(w)) << w;
  for (std::string_view absent : {"ক200", "ক", "খ1", "ক1 "}) EXPECT_FALSE(set.contains(absent)) << absent;
  std::vector<std::string> seen;
  set.each([&](std::string_view w) { seen.emplace_back(w); });
  std::vector<std::string> first(words.begin(), words.begin() + 200);
  first.push_back("");
  EXPECT_EQ(seen, first);
  EXPECT_FALSE(suggest::WordSet().contains("ক0"));
}

TEST(DictionaryData, NuktaLettersAreStoredAsSingleLetters) {
  auto d = parse("{\"d\":[\"\u09A6\u09BE\u09A2\u09BC\u09BF\",\"\u09A6\u09BE\u09AF\u09BC\"],\"j\":[\"\u099C\u09BC\"]}");
  ASSERT_TRUE(d);
  EXPECT_EQ(suggest::group_words(*d, "d"),
            (std::vector<std::string>{"\u09A6\u09BE\u09DD\u09BF", "\u09A6\u09BE\u09DF"}));
  EXPECT_EQ(d->groups.at("j").front(), "\u099C\u09BC");  // জ has no single letter
}

// The groups' words are read in place: a record made from a text that is
// gone afterwards (dictionary sync's rebuilt texts are) keeps its words, the
// plain ones and those reading changed alike.
TEST(DictionaryData, RecordOutlivesTheTextsItWasReadFrom) {
  for (const char* source : {"{\"k\":[\"কথা\",\"কলম\"],\"d\":[\"\u09A6\u09BE\u09AF\u09BC\"]}",
                             "{\"k\":[\"\\u0995\\u09a5\\u09be\",\"কলম\"],\"d\":[\"\u09A6\u09BE\u09AF\u09BC\"]}"}) {
    auto text = std::make_unique<std::string>(source);
    auto r = suggest::parse_bundled_data(texts(*text), {});
    text->assign(text->size(), 'x');
    text.reset();
    auto* d = std::get_if<std::shared_ptr<const suggest::DictionaryData>>(&r);
    ASSERT_TRUE(d) << source;
    EXPECT_EQ(suggest::group_words(**d, "k"), (std::vector<std::string>{"কথা", "কলম"})) << source;
    EXPECT_EQ(suggest::group_words(**d, "d"), (std::vector<std::string>{"\u09A6\u09BE\u09DF"})) << source;
    EXPECT_TRUE((*d)->group_sets.at("k").contains("কলম")) << source;
  }
}

// The generator's plain form is read straight from the text; escapes, other
// white space and bad bytes go through the full reader: the same groups,
// the same refusal.
TEST(DictionaryData, PlainAndEscapedDictionariesReadAlike) {
  const auto plain = parse(R"({"k":["কথা","কলম"],"kh":[]})");
  ASSERT_TRUE(plain);
  for (const char* text :
       {"{\"k\":[\"\\u0995\\u09a5\\u09be\",\"কলম\"],\"kh\":[]}", " {\n \"k\" : [ \"কথা\" ,\"কলম\" ] ,\"kh\":[ ]\t}\n",
        "{\"\\u006b\":[\"কথা\",\"কলম\"],\"kh\":[]}"}) {
    auto d = parse(text);
    ASSERT_TRUE(d) << text;
    EXPECT_EQ(d->groups, plain->groups) << text;
  }
  for (const char* bad : {"{\"k\":[\"\xff\"]}", "{\"k\":[\"a\tb\"]}", "{\"k\":[\"কথা\"]"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(suggest::parse_bundled_data(texts(bad), {}))) << bad;
  }
}

TEST(DictionaryData, FirstUnreadableTextIsTheError) {
  struct Case {
    suggest::BundledTexts t;
    const char* error_start;
  } cases[] = {
      {texts("[]"), "invalid type: sequence, expected a map"},
      {texts(R"({"k":"কথা"})"), "invalid type: string"},
      {texts(R"({"k":[1]})"), "invalid type: integer `1`, expected a string at line 1 column 7"},
      {texts(R"({"k":[]} x)"), "trailing characters"},
      {texts("{}", R"({"inject":"","digits":{},"oFirst":"","rFirst":"","letters":{}})"), "missing field `gates`"},
      {texts("{}", R"({"inject":"","inject":"","digits":{},"oFirst":"","rFirst":"","letters":{},"gates":[]})"),
       "duplicate field `inject`"},
  };
  for (auto& c : cases) {
    auto r = suggest::parse_bundled_data(c.t, {});
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.error_start;
    EXPECT_EQ(std::get<std::string>(r).rfind(c.error_start, 0), 0u) << std::get<std::string>(r);
  }
}

TEST(DictionaryData, ExcludedWordsAndSpellingFixesLines) {
  auto excluded = suggest::read_excluded_words("# note\nএক\r\nদুই \n\n#তিন\nচার");
  EXPECT_EQ(excluded, (std::unordered_set<std::string>{"এক", "দুই ", "", "চার"}));

  auto fixes = suggest::load_spelling_fixes(
      "# wrong\tright\n"
      "বেশী\tবেশি\n"
      "same\tsame\n"
      "\tempty\n"
      "no tab here\n"
      "  পাখী \t পাখি \n"
      "a\tb\tc\n"
      "\u09AC\u09BC\u09BE\u09A1\u09BC\u09BF\t\u09AC\u09BE\u09A1\u09BC\u09C0\r\n");
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(fixes, (std::vector<P>{{"বেশী", "বেশি"},
                                   {"পাখী", "পাখি"},
                                   {"a", "b\tc"},
                                   {"\u09B0\u09BE\u09DC\u09BF", "\u09AC\u09BE\u09DC\u09C0"}}));
}

// The list of words accepted and never offered is searched in place: every
// line is found, the first and the last, past the comment lines; a word
// between two lines, before the first, after the last or a line's start is not.
TEST(DictionaryData, SortedLinesAreSearchedInPlace) {
  for (std::string_view text : {"# accepted\n# and never offered\nআ\nক\nকক\nখ\nগগগ\n", "আ\nক\nকক\nখ\nগগগ"}) {
    for (std::string_view w : {"আ", "ক", "কক", "খ", "গগগ"}) EXPECT_TRUE(suggest::sorted_lines_hold(text, w)) << w;
    for (std::string_view w : {"অ", "কখ", "গ", "ঘ", "", "# accepted", "গগগগ"}) {
      EXPECT_FALSE(suggest::sorted_lines_hold(text, w)) << w;
    }
  }
  EXPECT_FALSE(suggest::sorted_lines_hold("", "ক"));
  EXPECT_FALSE(suggest::sorted_lines_hold("# only a comment\n", "ক"));
}

// So is the table of misspelt whole words: a key gives its own line's value
// (a key that begins a longer one included), never a neighbour's; a key's
// start, a value or a key with a tab in it gives nothing.
TEST(DictionaryData, SortedPairsAreSearchedInPlace) {
  const std::string_view text = "# slips\nকক\tখ\nককক\tগ\nকখ\tঘ\nখ\tঙ\n";
  for (const auto& [key, value] : {std::pair{"কক", "খ"}, {"ককক", "গ"}, {"কখ", "ঘ"}, {"খ", "ঙ"}})
    EXPECT_EQ(suggest::sorted_pair_value(text, key), value) << key;
  for (std::string_view key : {"ক", "কককক", "ঘ", "", "কক\tখ", "# slips"})
    EXPECT_EQ(suggest::sorted_pair_value(text, key), std::nullopt) << key;
}

TEST(DictionaryData, CompiledInListsRead) {
  auto excluded = suggest::read_excluded_words(suggest::excluded_words_text());
  EXPECT_EQ(excluded.size(), 20u);
  EXPECT_TRUE(excluded.count("\u09AC\u09C7\u09B6\u09C0"));  // বেশী
  // Our hand-kept pairs and the misspelt forms the data generator left out.
  auto fixes = suggest::load_spelling_fixes(suggest::spelling_fixes_text());
  EXPECT_GT(fixes.size(), 1000u);
  auto has = [&](std::string_view wrong, std::string_view right) {
    return std::find(fixes.begin(), fixes.end(), std::pair<std::string, std::string>(wrong, right)) != fixes.end();
  };
  EXPECT_TRUE(has("\u09AC\u09C7\u09B6\u09C0", "\u09AC\u09C7\u09B6\u09BF"));  // বেশী, বেশি
  EXPECT_TRUE(has("\u0995\u09BE\u09B0\u09A8", "\u0995\u09BE\u09B0\u09A3"));  // কারন, কারণ
}

}  // namespace

// The trie walk relies on each group's words in byte order. A group of words
// that are prefixes of one another, repeated, empty, or differ only in a late
// byte or in a line break must still give what testing every word gives.
TEST(DictionaryData, GroupOrderServesTheWalk) {
  std::string list =
      R"("", "ক", "ক", "কক", "ককক", "কককক", "ককখ", "কখ", "কা", "কাক", "কাকা", "কাকি", "কাকু", "কাকী")"
      R"(, "কি", "কী", "কু", "কূ", "কে", "কৈ", "কো", "কৌ", "ক্ক", "ক্ষ", "ক\n", "ক\nক", "কাকাকাকাকাকাকাকাকাকাকাখ")"
      R"(, "কাকাকাকাকাকাকাকাকাকাকাক", "কাকাকাকাকাকাকাকাকাকাকা", "কক", "কাকা")";
  auto d = parse(R"({"k":[)" + list + "]}");
  ASSERT_TRUE(d);
  suggest::GroupIndex index(d);
  suggest::PatternCache patterns(8);
  for (const char* body : {"ক", "কক?", "কা(ক|কা)", "ক(া|ি|ী)?ক", "কাকাকাকাকাকাকাকাকাকাকা(খ|ক)?", "(ক|খ)"}) {
    auto p = patterns.get(body);
    ASSERT_NE(p->automaton(), nullptr) << body;
    EXPECT_EQ(index.whole_matches("k", *p), index.scan_whole("k", *p)) << body;
    EXPECT_EQ(index.completion_matches("k", *p, [](uint32_t) { return true; }), index.scan_completions("k", *p))
        << body;
  }
}

// The compiled-in data once start-up has handed its pages back: every byte
// reads back as it was, and the record built from it still finds its words.
TEST(DictionaryData, CompiledInDataReadsTheSameAfterItsPagesAreUnmapped) {
  using embedded::Blob;
  const Blob blobs[] = {Blob::Dictionary, Blob::Model, Blob::Autocorrect, Blob::SpellData, Blob::EnglishWords};
  auto digests = [&] {
    std::vector<size_t> d;
    for (Blob b : blobs) d.push_back(std::hash<std::string_view>{}(embedded::text(b)));
    return d;
  };
  const auto data = suggest::builtin_data();
  const std::vector<std::string> k = suggest::group_words(*data, "k");
  ASSERT_GT(k.size(), 1000u);
  const auto before = digests();
  embedded::unmap_read_pages();
  EXPECT_EQ(digests(), before);
  EXPECT_EQ(suggest::group_words(*data, "k"), k);
  for (size_t i = 0; i < k.size(); i += 97) EXPECT_TRUE(data->group_sets.at("k").contains(k[i])) << k[i];
}
