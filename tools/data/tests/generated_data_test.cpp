// The structure of the generated data that the engine compiles in:
// dictionary.json, english-words.json and the corpus.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <unordered_set>

#include "dictionary_data.h"
#include "files.h"
#include "json.h"
#include "spell.h"
#include "unicode.h"

using namespace zarvik;

namespace {

std::string generated(const char* name) {
  auto r = files::read(std::string(GENERATED_DIR) + "/" + name);
  EXPECT_EQ(r.status, files::ReadStatus::Ok) << name;
  return r.bytes;
}

std::vector<char32_t> scalars(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t pos = 0; pos < s.size();) out.push_back(unicode::next_scalar(s, pos));
  return out;
}

bool nukta_after_folding_letter(const std::vector<char32_t>& s) {
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == 0x09BC && (s[i - 1] == 0x09A1 || s[i - 1] == 0x09A2 || s[i - 1] == 0x09AF || s[i - 1] == 0x09AC))
      return true;
  }
  return false;
}

}  // namespace

TEST(GeneratedDictionary, GroupsLettersAndEntries) {
  std::string text = generated("dictionary.json");
  ASSERT_TRUE(unicode::valid_utf8(text));
  EXPECT_EQ(text.find_first_of(" \n\t\r"), std::string::npos) << "written without white space";
  auto root = json::Ordered::parse(text);
  ASSERT_TRUE(root.is_object());

  std::vector<std::string> keys;
  for (const auto& [key, words] : root.items()) keys.push_back(key);
  const auto& want = spell::group_keys();
  ASSERT_EQ(keys, std::vector<std::string>(want.begin(), want.end()));

  const std::map<std::string, std::string> signs{{"aa", "া"}, {"i", "ি"}, {"ii", "ী"}, {"u", "ু"},  {"uu", "ূ"},
                                                 {"rri", "ৃ"}, {"e", "ে"}, {"oi", "ৈ"}, {"o", "ো"}, {"ou", "ৌ"}};
  std::map<std::string, int> seen_anywhere;
  size_t total = 0;
  for (const auto& [key, words] : root.items()) {
    ASSERT_TRUE(words.is_array()) << key;
    std::set<std::string> in_group;
    for (const auto& w : words) {
      ASSERT_TRUE(w.is_string()) << key;
      std::string word = w.get<std::string>();
      ++total;
      ++seen_anywhere[word];
      EXPECT_TRUE(in_group.insert(word).second) << key << ": " << word << " twice";
      auto s = scalars(word);
      ASSERT_FALSE(s.empty()) << key;
      EXPECT_LE(s.size(), 23u) << word;
      for (char32_t c : s) EXPECT_TRUE((c >= 0x0980 && c <= 0x09FF) || c == 0x200C) << word;
      EXPECT_FALSE(nukta_after_folding_letter(s)) << word << " has a consonant + nukta";
      if (auto sign = signs.find(key); sign != signs.end() && word == sign->second) continue;
      EXPECT_EQ(spell::group_key(s[0]).value_or(""), key) << word;
    }
    if (auto sign = signs.find(key); sign != signs.end()) { EXPECT_TRUE(in_group.count(sign->second)) << key; }
  }
  EXPECT_GE(total, 150000u);
  // The older spellings that the engine leaves out at load time.
  for (const char* old :
       {"খুশী",     "জাপানী",  "তরকারী",   "পাখী", "বাঙালী", "বাঙালীজাতি", "বাড়ী", "বাড়ীওয়ালা", "বিদেশী", "বুড়ী", "বেশী",
        "বেশীক্ষণ", "বেশীদিন", "বেশীরভাগ", "শাড়ী", "সরকারী", "সরকারীভাবে", "হাতী", "হাতীবান্ধা", "হাতীর"}) {
    EXPECT_EQ(seen_anywhere[old], 1) << old;
  }
}

// The dictionary follows our lists of misspellings and everyday words: it
// holds no listed misspelling and every everyday word.
TEST(GeneratedDictionary, FollowsOurListsOfMisspellingsAndEverydayWords) {
  auto root = json::Ordered::parse(generated("dictionary.json"));
  std::set<std::string> words;
  for (const auto& [key, list] : root.items()) {
    for (const auto& w : list) words.insert(w.get<std::string>());
  }
  auto lines = [](const char* name) {
    auto r = files::read(std::string(OUR_LISTS_DIR) + "/" + name);
    EXPECT_EQ(r.status, files::ReadStatus::Ok) << name;
    std::vector<std::string> out;
    std::istringstream in(r.bytes);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line[0] != '#') out.push_back(line);
    }
    return out;
  };
  for (const auto& line : lines("misspellings.tsv")) {
    const std::string wrong = line.substr(0, line.find('\t'));
    EXPECT_FALSE(words.count(wrong)) << wrong;
    EXPECT_TRUE(words.count(line.substr(wrong.size() + 1))) << line;
  }
  // The block patterns that keep an obscene word out spare the number
  // fourteen in both spellings, its date and its hundreds (filled by rule).
  for (const char* fourteen : {"চোদ্দ", "চোদ্দো", "চোদ্দোই", "চোদ্দোশো", "চোদ্দোশ"}) {
    EXPECT_TRUE(words.count(fourteen)) << fourteen;
  }
  // A word of West Bengal's usage carries its tag after a tab.
  for (const auto& line : lines("everyday-words.txt")) {
    const std::string word = line.substr(0, line.find('\t'));
    EXPECT_TRUE(words.count(word)) << word;
  }
}

// The compiled-in list of words accepted and never offered, and its filter:
// every word of the list is found through the filter, and the filter lets
// through few of the words the list lacks (the dictionary's own words).
TEST(GeneratedUnofferedWords, EveryWordPassesTheFilter) {
  std::istringstream in(generated("unoffered-words.txt"));
  std::set<std::string> listed;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    EXPECT_TRUE(suggest::unoffered_word(line)) << line;
    listed.insert(line);
  }
  EXPECT_FALSE(listed.empty());
  // The usual spelling made for vacation writes our ভ্যাকেশন's ্যা as ে:
  // that word's non-standard spelling, not one accepted beside it.
  EXPECT_FALSE(listed.count("ভেকেশন"));
  // A given name of the gazetteer with -দা and -দি, as people address an elder.
  EXPECT_TRUE(suggest::unoffered_word("রাজীবদা"));
  EXPECT_TRUE(suggest::unoffered_word("রাজীবদি"));
  // A name said with its closing "o" with the genitive র; not one said
  // without it (বিপ্লব: Biplob), which takes ের.
  EXPECT_TRUE(suggest::unoffered_word("অনিন্দ্যর"));
  EXPECT_TRUE(suggest::unoffered_word("সুব্রতর"));
  EXPECT_FALSE(suggest::unoffered_word("বিপ্লবর"));
  // A place's adjective in -ি (of a sari, a dialect).
  EXPECT_TRUE(suggest::unoffered_word("শান্তিপুরি"));
  EXPECT_TRUE(suggest::unoffered_word("বালুচরি"));
  // Words of our accepted text, which no list holds.
  EXPECT_TRUE(suggest::unoffered_word("আঁশটে"));
  EXPECT_TRUE(suggest::unoffered_word("তেষ্টা"));
  const std::string filter = generated("unoffered-filter.bin");
  ASSERT_EQ(filter.size(), suggest::kWordFilterBits / 8);
  size_t passed = 0, tried = 0;
  auto root = json::Ordered::parse(generated("dictionary.json"));
  for (const auto& [key, list] : root.items()) {
    for (const auto& w : list) {
      passed += suggest::word_filter_passes(filter, w.get<std::string>());
      ++tried;
    }
  }
  EXPECT_LT(passed * 100, tried);
}

// The compiled-in table of the commonest words' slips of writing: every
// line is found through its filter and gives its word, no key is a word of
// the dictionary, and the filter lets few of the dictionary's words through.
TEST(GeneratedSpellingSlips, EverySlipPassesTheFilter) {
  std::istringstream in(generated("spelling-slips.txt"));
  auto root = json::Ordered::parse(generated("dictionary.json"));
  std::unordered_set<std::string> words;
  for (const auto& [key, list] : root.items()) {
    for (const auto& w : list) words.insert(w.get<std::string>());
  }
  size_t listed = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    ++listed;
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    EXPECT_EQ(suggest::spelling_slip(line.substr(0, tab)), line.substr(tab + 1)) << line;
    EXPECT_FALSE(words.count(line.substr(0, tab))) << line;
  }
  EXPECT_GT(listed, 0u);
  const std::string filter = generated("spelling-slips-filter.bin");
  size_t passed = 0;
  for (const auto& w : words) passed += suggest::word_filter_passes(filter, w);
  EXPECT_LT(passed * 100, words.size());
}

TEST(GeneratedEnglishWords, OneSortedObjectPerLine) {
  std::string text = generated("english-words.json");
  ASSERT_TRUE(unicode::valid_utf8(text));
  auto root = json::Value::parse(text);
  ASSERT_TRUE(root.is_array());
  EXPECT_GE(root.size(), 2000u);

  const std::regex line_form(
      R"re(  \{"en": "[a-z]+", "bn": \["[^"]+"(, "[^"]+"){0,2}\](, "banglaFirst": true)?\},?)re");
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "the file ends with a line break";
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), root.size() + 2);
  EXPECT_EQ(lines.front(), "[");
  EXPECT_EQ(lines.back(), "]");
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    EXPECT_TRUE(std::regex_match(lines[i], line_form)) << lines[i];
    EXPECT_EQ(lines[i].back() == ',', i + 2 < lines.size()) << lines[i];
  }

  std::string previous;
  for (const auto& e : root) {
    std::string en = e["en"].get<std::string>();
    EXPECT_LT(previous, en) << "sorted and unique";
    previous = en;
    std::set<std::string> spellings;
    for (const auto& bn : e["bn"]) {
      auto s = scalars(bn.get<std::string>());
      for (char32_t c : s) EXPECT_TRUE(c >= 0x0980 && c <= 0x09FF) << en;
      EXPECT_FALSE(nukta_after_folding_letter(s)) << en;
      EXPECT_TRUE(spellings.insert(bn.get<std::string>()).second) << en;
    }
  }
}

TEST(GeneratedCorpus, DistinctBanglaLines) {
  std::string text = generated("corpus.txt");
  ASSERT_TRUE(unicode::valid_utf8(text));
  std::set<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    std::string line = text.substr(start, end - start);
    start = end + 1;
    EXPECT_TRUE(lines.insert(line).second) << line;
    auto s = scalars(line);
    EXPECT_FALSE(nukta_after_folding_letter(s)) << line;
    EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](char32_t c) { return c >= 0x0980 && c <= 0x09FF; })) << line;
  }
  EXPECT_GT(lines.size(), 10000u);
}
