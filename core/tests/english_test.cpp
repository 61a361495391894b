/*
 * Tests the English word module end to end: reading and writing single records in object or
 * short-array form, key and Bangla spelling normalisation, and the store that lays user edits over
 * a shared shipped table. It also covers row statuses, the upsert and save-edit rules for edits,
 * inflection stems, and the fatal load of a bad list. The fixture loads the five-row kList fresh
 * for each test, which then edits or queries that store.
 */
#include "english.h"

#include <gtest/gtest.h>

using namespace zarvik;
using english::EnglishRow;
using english::EnglishWord;

namespace {

// A few rows in the compiled-in list's own layout; "china" writes its
// nukta as a separate sign.
constexpr const char* kList = R"([
  {"en": "able", "bn": ["এবল"]},
  {"en": "academic", "bn": ["একাডেমিক", "অ্যাকাডেমিক"]},
  {"en": "china", "bn": ["চা\u09af\u09bcনা"]},
  {"en": "data", "bn": ["ডাটা", "ডেটা"], "banglaFirst": true},
  {"en": "zurich", "bn": ["জুরিখ"]}
]
)";

// Builds a record with `banglaFirst` and `checked` left at their defaults.
EnglishWord word(std::string en, std::vector<std::string> bn, bool removed = false) {
  EnglishWord w;
  w.en = std::move(en);
  w.bn = std::move(bn);
  w.removed = removed;
  return w;
}

TEST(EnglishWordJson, ReadsObjectsAndShortArrays) {
  struct Case {
    const char* text;
    EnglishWord expected;
  };
  // In the short array form, positions 2, 3 and 4 are `banglaFirst`, `checked` and `removed`. So
  // ["x",[],true,false,true] sets the first and third of these, and an empty array reads as a
  // default word.
  EnglishWord flags = word("x", {});
  flags.banglaFirst = flags.removed = true;
  const Case cases[] = {
      {R"({"en":"tea"})", word("tea", {})},
      {R"(["tea",["চা"]])", word("tea", {"চা"})},
      {R"({"bn":["চা"],"other":[1,{"en":2}],"en":"tea"})", word("tea", {"চা"})},
      {R"(["x",[],true,false,true])", flags},
      {" [] ", EnglishWord{}},
  };
  for (const auto& c : cases) {
    std::string error;
    auto w = english::read_word(c.text, &error);
    ASSERT_TRUE(w) << c.text << ": " << error;
    EXPECT_EQ(*w, c.expected) << c.text;
  }
}

TEST(EnglishWordJson, RefusesBadRecords) {
  // Five elements is the longest array form, so six is refused. The list reader refuses both text
  // after the array and an object in place of an array.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"en":"a","en":"b"})", "duplicate field `en`"},
      {R"(["a",[],false,false,true,false])", "invalid length 6"},
      {R"({"en":5})", "invalid type: integer `5`, expected a string"},
      {R"({"bn":null})", "invalid type: null"},
      {R"({"bn":["a",1]})", "invalid type: integer `1`"},
      {R"({"en":"a"} x)", "trailing characters"},
  };
  for (const auto& [text, message] : cases) {
    std::string error;
    EXPECT_FALSE(english::read_word(text, &error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << text << " gave " << error;
  }
  std::string error;
  EXPECT_FALSE(english::parse_word_list(R"([{"en":"a"}] ])", &error));
  EXPECT_FALSE(english::parse_word_list(R"({"en":"a"})", &error));
}

TEST(EnglishWordJson, WritesRemovedOnlyWhenSet) {
  EnglishWord w = word("tea", {"চা"});
  // Fields are written in a fixed order, and `removed` appears only when true. The round trip
  // below checks that a quote, a backslash and a newline survive escaping.
  EXPECT_EQ(english::write_word(w), R"({"en":"tea","bn":["চা"],"banglaFirst":false,"checked":false})");
  w.removed = true;
  w.checked = true;
  EXPECT_EQ(english::write_word(w), R"({"en":"tea","bn":["চা"],"banglaFirst":false,"checked":true,"removed":true})");

  const std::vector<EnglishWord> list = {w, word("a\"b\\c\n", {"ক", "খ"})};
  EXPECT_EQ(english::parse_word_list(english::write_word_list(list)), list);
  EXPECT_EQ(english::write_rows({{w, "removed"}}),
            R"([{"en":"tea","bn":["চা"],"banglaFirst":false,"checked":true,"removed":true,"status":"removed"}])");
}

TEST(EnglishNormalize, KeysKeepOnlyLowerLatinLetters) {
  const std::pair<const char*, const char*> cases[] = {
      {"  Hello World! \t", "helloworld"},
      {"Data", "data"},
      {"১২৩", ""},
      {"42!", ""},
      {"\u212Aelvin", "kelvin"},  // the Kelvin sign lower-cases to k
      {"Ünïcode", "ncode"},
  };
  // Letters are lower-cased and anything but a–z is then dropped, so "Ü" and "ï" vanish rather
  // than fold, while the Kelvin sign becomes k.
  for (const auto& [in, out] : cases) EXPECT_EQ(english::normalize_key(in), out) << in;
}

TEST(EnglishNormalize, SpellingsAreCleanedAndDeduplicated) {
  // Each spelling is trimmed, blanks are dropped, and joiners are removed. A letter followed by a
  // separate nukta is composed, so the decomposed and precomposed forms dedupe to one, and the
  // first occurrence keeps its place.
  EnglishWord w = word(" Tea ", {" চা ", "চা", "", "   ", "\u09AF\u09BC\u09BE", "\u09DF\u09BE", "ক\u200Cখ\u200D"});
  w.checked = true;
  EnglishWord n = english::normalize_word(w);
  EXPECT_EQ(n.en, "tea");
  EXPECT_EQ(n.bn, (std::vector<std::string>{"চা", "\u09DF\u09BE", "কখ"}));
  EXPECT_TRUE(n.checked);
  EXPECT_EQ(english::normalize_bangla("\u09A1\u09BC\u09A2\u09BC"), "\u09DC\u09DD");
}

class EnglishStore : public ::testing::Test {
 protected:
  english::EnglishWordStore store = english::load(kList);
  const EnglishWord* indexed(const std::string& en) { return english::indexed(store, en); }
};

// China's separate nukta is composed on load. With no edits, the index points straight at the
// table's own entries.
TEST_F(EnglishStore, LoadsNormalisedTable) {
  EXPECT_EQ(store.table->size(), 5u);
  EXPECT_EQ(store.table->at("china").bn, std::vector<std::string>{"চা\u09DFনা"});
  EXPECT_TRUE(store.table->at("data").banglaFirst);
  for (const auto& [key, w] : *store.table) EXPECT_EQ(indexed(key), &w) << key;
  EXPECT_TRUE(store.edits.empty());
}

// "Tea" is keyed as "tea" with its spellings deduped. A removed edit, or one with no spellings,
// hides a shipped word from the index. "123" normalises to an empty key and is dropped, leaving 4
// edits.
TEST_F(EnglishStore, EditsShapeTheIndexButNeverTheTable) {
  EnglishWord changed = store.table->at("able");
  changed.bn = {"এইবল"};
  english::set_user_words(store, {
                                     word("Tea", {" চা ", "চা"}),
                                     word("data", {}, true),
                                     changed,
                                     word("academic", {}),
                                     word("123", {"সংখ্যা"}),
                                 });
  ASSERT_EQ(store.edits.size(), 4u);  // the digits-only word is dropped
  ASSERT_TRUE(indexed("tea"));
  EXPECT_EQ(indexed("tea")->bn, std::vector<std::string>{"চা"});
  EXPECT_FALSE(indexed("data"));
  EXPECT_FALSE(indexed("academic"));
  EXPECT_EQ(indexed("able")->bn, std::vector<std::string>{"এইবল"});
  EXPECT_EQ(store.table->at("data").bn, (std::vector<std::string>{"ডাটা", "ডেটা"}));

  // The shipped entry, never the edit, whatever spacing or case the text has.
  const EnglishWord* entry = english::find_entry(*store.table, "  Data ");
  ASSERT_TRUE(entry);
  EXPECT_EQ(*entry, store.table->at("data"));
  EXPECT_FALSE(english::find_entry(*store.table, "tea"));

  // New synced data keeps the user's edits on top.
  english::replace_table(store, std::make_shared<const english::WordTable>(english::build_table(
                                    {word("data", {"ডেটা"}), word("tea", {"টি"}), word("zoo", {"জুউ"})})));
  EXPECT_EQ(store.table->size(), 3u);
  EXPECT_EQ(indexed("tea")->bn, std::vector<std::string>{"চা"});
  EXPECT_FALSE(indexed("data"));
  EXPECT_EQ(indexed("able")->bn, std::vector<std::string>{"এইবল"});
  EXPECT_TRUE(indexed("zoo"));
}

TEST_F(EnglishStore, RowsCarryTheirStatusSortedByWord) {
  EnglishWord changed = store.table->at("able");
  changed.checked = true;
  // Six rows result from five shipped words plus "zebra". An edit equal to the shipped entry
  // ("zurich") still shows as shipped. A removed or spelling-less edit of an unshipped word
  // ("gone", "empty") gives no row.
  english::set_user_words(store, {
                                     word("zebra", {"জেব্রা"}),
                                     word("data", {}, true),
                                     store.table->at("zurich"),
                                     changed,
                                     word("gone", {"গন"}, true),
                                     word("empty", {}),
                                 });
  const std::vector<EnglishRow> expected = {
      {changed, "changed"},
      {store.table->at("academic"), "shipped"},
      {store.table->at("china"), "shipped"},
      {store.table->at("data"), "removed"},  // with the shipped spellings
      {word("zebra", {"জেব্রা"}), "added"},
      {store.table->at("zurich"), "shipped"},
  };
  EXPECT_EQ(english::rows(store), expected);
  EXPECT_EQ(english::write_rows({expected[3]}),
            R"([{"en":"data","bn":["ডাটা","ডেটা"],"banglaFirst":true,"checked":false,"status":"removed"}])");
}

TEST_F(EnglishStore, UpsertKeepsOneSortedEditPerWord) {
  std::vector<EnglishWord> edits;
  // Returns the shipped entry for the word, if any, which `upsert_user_word` compares the edit
  // against.
  auto builtin = [&](const std::string& en) -> std::optional<EnglishWord> {
    if (auto* e = english::find_entry(*store.table, en)) return *e;
    return std::nullopt;
  };
  // The key is normalised ("Zoo!" becomes "zoo") and spellings are cleaned. The edit list stays
  // sorted by word, with one edit per word.
  english::upsert_user_word(edits, builtin("zoo"), word("Zoo!", {" জুউ "}));
  english::upsert_user_word(edits, builtin("able"), word("able", {"এইবল"}));
  EXPECT_EQ(edits, (std::vector<EnglishWord>{word("able", {"এইবল"}), word("zoo", {"জুউ"})}));

  // Restoring the shipped values drops the edit; removing an own word deletes it.
  english::upsert_user_word(edits, builtin("able"), store.table->at("able"));
  english::upsert_user_word(edits, builtin("zoo"), word("zoo", {"জুউ"}, true));
  EXPECT_TRUE(edits.empty());

  // An own word left with no spellings is deleted, just as an own word marked removed is.
  english::upsert_user_word(edits, builtin("zoo"), word("zoo", {"জু"}));
  english::upsert_user_word(edits, builtin("zoo"), word("zoo", {}));
  EXPECT_TRUE(edits.empty());

  // Removing a shipped word is an edit of its own.
  english::upsert_user_word(edits, builtin("data"), word("data", {"ডাটা", "ডেটা"}, true));
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_TRUE(edits[0].removed);
}

TEST_F(EnglishStore, SaveEditWorksOnJsonTexts) {
  const std::string list = R"([{"en":"zoo","bn":["জু"]}])";
  // The list is read, the word is upserted with normalisation, and the whole list is written back
  // sorted with every flag spelled out.
  EXPECT_EQ(english::save_edit(*store.table, list, R"({"en":"Hello!","bn":["হ্যালো"]})"),
            R"([{"en":"hello","bn":["হ্যালো"],"banglaFirst":false,"checked":false},)"
            R"({"en":"zoo","bn":["জু"],"banglaFirst":false,"checked":false}])");
  // A word that does not read leaves the list as it was; a list that does not read is empty.
  EXPECT_EQ(english::save_edit(*store.table, list, R"({"en":"a"} junk)"),
            R"([{"en":"zoo","bn":["জু"],"banglaFirst":false,"checked":false}])");
  // A key that normalises to nothing is refused.
  for (const char* nameless : {R"({"en":"!!","bn":["ক"]})", R"({"en":"","bn":["ক"]})", R"({"en":"১২","bn":["ক"]})"}) {
    EXPECT_EQ(english::save_edit(*store.table, list, nameless),
              R"([{"en":"zoo","bn":["জু"],"banglaFirst":false,"checked":false}])")
        << nameless;
  }
  // The unreadable list counts as empty, and the edit equals the shipped "data" entry, so no edit
  // is kept and the result is "[]".
  EXPECT_EQ(english::save_edit(*store.table, "not json", R"({"en":"data","bn":["ডাটা","ডেটা"],"banglaFirst":true})"),
            "[]");
}

TEST(EnglishInflections, ListsStemsWithTheirEndings) {
  using P = std::vector<std::pair<std::string, std::string>>;
  // Candidate stems come from stripping an ending and, for some, restoring a final e or y or
  // undoubling a consonant (running gives runn, runne, run). Each stem is paired with the Bangla
  // ending to add.
  const std::pair<const char*, P> cases[] = {
      {"cities", {{"city", "জ"}, {"citie", "স"}}},
      {"studied", {{"study", "ড"}, {"studi", "ড"}, {"studie", "ড"}}},
      {"boxes", {{"box", "েস"}, {"boxe", "স"}}},
      {"buses", {{"bus", "েস"}, {"buse", "স"}}},
      {"dies", {{"die", "স"}}},
      {"cars", {{"car", "স"}}},
      {"class", {}},
      {"making", {{"mak", "িং"}, {"make", "িং"}}},
      {"running", {{"runn", "িং"}, {"runne", "িং"}, {"run", "িং"}}},
      {"wanted", {{"want", "েড"}, {"wante", "ড"}}},
      {"stopped", {{"stopp", "ড"}, {"stoppe", "ড"}, {"stop", "ড"}}},
      {"is", {}},
      {"ed", {}},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(english::inflections(in), out) << in;
}

TEST(EnglishLoad, ListThatDoesNotReadEndsTheProcess) {
  // A bad compiled-in list aborts the process, with the error prefixed by the list's file name.
  EXPECT_DEATH(english::load(R"([{"en":"a","en":"b"}])"), "english-words.json: duplicate field `en`");
}

}  // namespace
