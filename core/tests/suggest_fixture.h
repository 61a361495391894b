// A small suggestion engine: the compiled-in rule files over a dictionary,
// suffix and autocorrect maps, English list and language model of a few
// words each, so that every rank and placement can be worked out by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "dictionary_data.h"
#include "model.h"
#include "suggest.h"

namespace fixture {

using namespace zarvik;

// Each key holds a handful of words, and some are stems of others in the same group (কথা, কথাটা,
// কথাগুলো under "k"; বাংলা, বাংলাদেশ under "b"), so completion order can be worked out by hand.
inline constexpr std::string_view kDictionary = R"({
  "a": ["অনেক", "অ্যাম"],
  "aa": ["আমি", "আমার", "আম"],
  "k": ["কাকা", "কর", "করি", "কথা", "কথাটা", "কথাগুলো", "কাকাতুয়া"],
  "kh": ["খাই"],
  "b": ["বাংলা", "বাংলাদেশ", "বই"],
  "bh": ["ভাত"],
  "t": ["তুমি"],
  "s": ["সুন্দর", "স্কুল", "সিটি"],
  "r": ["রং"],
  "d": ["দাতা"]
})";
// Maps a typed ending to the Bangla ending joined onto a stem.
inline constexpr std::string_view kSuffixes = R"({"r": "র", "er": "ের", "e": "ে", "ke": "কে", "te": "তে", "s": "স"})";
// The autocorrect values are roman spellings, not Bangla words, so a typed "tmi" is looked up
// again as "tumi".
inline constexpr std::string_view kAutocorrect = R"({"tmi": "tumi", "amr": "amar"})";
// Each entry gives the Bangla spellings of one English word; only "data" sets banglaFirst.
inline constexpr std::string_view kEnglish = R"([
  {"en": "school", "bn": ["স্কুল"]},
  {"en": "city", "bn": ["সিটি"]},
  {"en": "data", "bn": ["ডাটা", "ডেটা"], "banglaFirst": true},
  {"en": "account", "bn": ["অ্যাকাউন্ট"]},
  {"en": "boi", "bn": ["বয়"]}
])";

// Starts from the compiled-in texts so the rule files stay real, and replaces only these three. A
// parse error is recorded as a test failure, after which std::get throws std::bad_variant_access.
inline std::shared_ptr<const suggest::DictionaryData> data(std::string_view dictionary = kDictionary,
                                                           std::string_view suffixes = kSuffixes,
                                                           std::string_view autocorrect = kAutocorrect) {
  auto texts = suggest::builtin_texts();
  texts.dictionary = dictionary;
  texts.suffixes = suffixes;
  texts.autocorrect = autocorrect;
  auto r = suggest::parse_bundled_data(texts, {});
  if (auto* error = std::get_if<std::string>(&r)) ADD_FAILURE() << *error;
  return std::get<std::shared_ptr<const suggest::DictionaryData>>(r);
}

// The vocabulary, with its unigram bytes (score = byte x -0.05).
inline const std::vector<std::pair<std::string, uint8_t>> kVocabulary = {
    {"<s>", 195},   {"আমি", 40},        {"তুমি", 60},         {"ভাত", 80},     {"খাই", 80},     {"বাংলাদেশ", 90},
    {"আমার", 50},   {"কাকা", 120},      {"করি", 70},         {"বাংলা", 60},   {"কথা", 70},     {"মার", 100},
    {"কথাটা", 100}, {"বাংলাদেশী", 100}, {"বাংলাদেশীয়", 100}, {"কাকাতুয়া", 60}, {"কথাগুলো", 110}, {"দাতা", 80},
};

// Linear search, so a word's id is its index in kVocabulary. An unknown word fails the test and
// returns 0, which is the id of "<s>".
inline uint32_t id(std::string_view word) {
  for (uint32_t i = 0; i < kVocabulary.size(); ++i) {
    if (kVocabulary[i].first == word) return i;
  }
  ADD_FAILURE() << "no word " << word;
  return 0;
}

// Words and unigrams are pushed in vocabulary order, so each id indexes both lists. bigrams[0] is
// the list after "<s>". The roman table ties a typed spelling to word ids with a byte weight each,
// such as "bangla" giving বাংলা 255 and বাংলাদেশ 100.
inline model::UnpackedModel tables() {
  model::UnpackedModel t;
  for (const auto& [w, u] : kVocabulary) {
    t.words.push_back(w);
    t.unigrams.push_back(u);
  }
  // One bigram list per word, most of them empty, so any id can index the table.
  t.bigrams.resize(t.words.size());
  t.bigrams[0] = {{id("আমি"), 20}, {id("তুমি"), 30}};
  t.bigrams[id("আমি")] = {{id("ভাত"), 10}, {id("আমার"), 12}, {id("খাই"), 14}};
  t.bigrams[id("ভাত")] = {{id("খাই"), 10}};
  t.roman = {{"ami", {{id("আমি"), 255}, {id("আমার"), 255}}},
             {"bangla", {{id("বাংলা"), 255}, {id("বাংলাদেশ"), 100}}},
             {"school", {{id("কথাটা"), 255}}},
             {"tmi", {{id("তুমি"), 200}}}};
  return t;
}

// Writes the tables to bytes and parses them back, so the model is read on the same path as a
// model file; a failure is an expectation failure, not a stop.
inline std::shared_ptr<const model::LanguageModel> model(const model::UnpackedModel& t = tables()) {
  std::string error;
  auto bytes = model::write_model(t, &error);
  EXPECT_FALSE(bytes.empty()) << error;
  auto m = model::parse(std::move(bytes), &error);
  EXPECT_TRUE(m) << error;
  return m;
}

// Each default calls data() or model(), so every Options object builds its own data and model
// unless given them.
struct Options {
  std::shared_ptr<const suggest::DictionaryData> data = fixture::data();
  std::shared_ptr<const model::LanguageModel> model = fixture::model();
  std::string_view english = kEnglish;
  std::vector<std::pair<std::string, std::string>> fixes = {};
  std::optional<std::filesystem::path> memory = {};
  std::shared_ptr<dictionary_sync::SyncHandle> sync = {};
};

// Takes Options by value and moves its fields out in the order make_engine's aggregate declares
// them.
inline std::shared_ptr<suggest::Engine> engine(Options o = {}) {
  return suggest::make_engine(
      {std::move(o.data), std::move(o.model), o.english, std::move(o.fixes), std::move(o.memory), std::move(o.sync)});
}

}  // namespace fixture
