// The suggestion engine on the full compiled-in data and model.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "parser.h"
#include "suggest.h"

using namespace zarvik;

namespace {

suggest::Engine& engine() {
  static auto e = suggest::new_engine(std::nullopt);
  return *e;
}

// The trie walk must find exactly what testing every word finds, for
// patterns of every shape the search rules write and for ones they never
// write (which fall back to the scan).
TEST(SuggestData, WalkFindsWhatAScanFinds) {
  auto index = suggest::search_data(engine());
  const auto& d = *index->data();
  suggest::PatternCache patterns(64);
  const char* spellings[] = {"a",    "o",       "e",     "i",        "u",      "k",    "kor", "amader", "shomoy",
                             "jh",   "oi",      "rri",   "ng",       "chchh",  "x",    "w",   "Shobuj", "kOr",
                             "ddh",  "t`",      "a.b",   "(a",       "a|b",    "[a]",  "ki?", "ksh",    "jno",
                             "hrid", "proshno", "rrong", "bidyaloy", "ae(i|o", "nnya", "z"};
  for (const char* s : spellings) {
    auto p = patterns.get(parser::convert(*d.patterns, s));
    for (const auto& [key, words] : d.groups) {
      EXPECT_EQ(index->whole_matches(key, *p), index->scan_whole(key, *p)) << s << " in " << key;
      EXPECT_EQ(index->completion_matches(key, *p, [](uint32_t) { return true; }), index->scan_completions(key, *p))
          << s << " in " << key;
    }
  }
}

TEST(SuggestData, EverydayWordsComeFirst) {
  struct Case {
    const char* roman;
    const char* word;
  } cases[] = {{"ami", "আমি"},       {"tumi", "তুমি"},   {"bangladesh", "বাংলাদেশ"}, {"kemon", "কেমন"},
               {"achi", "আছি"},      {"bhalo", "ভালো"}, {"dhaka", "ঢাকা"},          {"korchi", "করছি"},
               {"amader", "আমাদের"}, {"somoy", "সময়"}};
  for (const auto& c : cases) {
    auto s = suggest::build_suggestions(engine(), c.roman, {}, {"<s>"});
    ASSERT_FALSE(s.candidates.empty()) << c.roman;
    EXPECT_EQ(s.candidates[0], c.word) << c.roman;
  }
}

// Common words typed with their vowels left out, as in chats, come first
// where the letters spell no word themselves, and among the first three
// where they do: such a word keeps its place, a rare one too (kmon is
// কমন's own spelling).
TEST(SuggestData, WordsTypedWithoutTheirVowels) {
  auto suggested = [](const char* roman) {
    auto s = suggest::build_suggestions(engine(), roman, {}, {"<s>"});
    EXPECT_FALSE(s.candidates.empty()) << roman;
    return s.candidates;
  };
  for (auto [roman, word] : {std::pair{"kmn", "কেমন"},
                             {"tmr", "তোমার"},
                             {"vlo", "ভালো"},
                             {"bhlo", "ভালো"},
                             {"ksto", "কষ্ট"},
                             {"dkhi", "দেখি"},
                             {"krbo", "করব"},
                             {"amr", "আমার"}}) {
    const auto list = suggested(roman);
    EXPECT_TRUE(!list.empty() && list[0] == word) << roman;
  }
  for (auto [roman, word, own] : {std::tuple{"kmon", "কেমন", "কমন"}}) {
    const auto list = suggested(roman);
    EXPECT_TRUE(!list.empty() && list[0] == own) << roman;
    EXPECT_LT(std::find(list.begin(), list.end(), word) - list.begin(), 3) << roman;
  }
  for (auto [roman, word] : {std::pair{"kemon", "কেমন"}, {"amar", "আমার"}, {"bhalo", "ভালো"}, {"shunno", "শূন্য"}}) {
    const auto list = suggested(roman);
    EXPECT_TRUE(!list.empty() && list[0] == word) << roman;
  }
}

// A letter held for feeling (bhaiii) gives the word typed with it once,
// and what the letters spell as they stand is still offered.
TEST(SuggestData, ALetterHeldForFeeling) {
  for (auto [roman, word, literal] :
       {std::tuple{"bhaiii", "ভাই", "ভাইইই"}, {"naaa", "না", "নাআআ"}, {"ufff", "উফ", "উফফফ"}, {"thikkk", "ঠিক", ""}}) {
    const auto list = suggest::build_suggestions(engine(), roman, {}, {"<s>"}).candidates;
    EXPECT_TRUE(!list.empty() && list[0] == word) << roman;
    if (*literal) { EXPECT_NE(std::find(list.begin(), list.end(), literal), list.end()) << roman; }
  }
}

// Joins of a stem and a suffix (হাঁ and -e) once gave signs with nothing to
// sit on; every candidate must be well-formed Bangla.
TEST(SuggestData, EveryCandidateIsWellFormed) {
  for (const char* roman : {"hae", "hai", "gae", "hyae", "dukhe", "ae", "kae", "chae", "bhaier", "aer"}) {
    auto s = suggest::build_suggestions(engine(), roman, {}, {"<s>"});
    for (size_t i = 0; i < s.candidates.size(); ++i) {
      if (s.candidates[i] == s.phonetic) continue;  // what was typed can always be committed
      EXPECT_TRUE(suggest::well_formed(s.candidates[i])) << roman << ": " << s.candidates[i];
    }
  }
}

// A misspelt form the word lists hold beside its standard word (কারন for
// কারণ, খুজে for খুঁজে) gives way to it, and the checker's fixes name it.
TEST(SuggestData, StandardSpellingBeforeTheMisspeltForm) {
  struct Case {
    const char* roman;
    const char* word;
  } cases[] = {{"karon", "কারণ"}, {"khuje", "খুঁজে"}, {"porikkha", "পরীক্ষা"}, {"namaj", "নামাজ"}, {"tor", "তোর"}};
  for (const auto& c : cases) {
    auto s = suggest::build_suggestions(engine(), c.roman, {}, {"<s>"});
    ASSERT_FALSE(s.candidates.empty()) << c.roman;
    EXPECT_EQ(s.candidates[0], c.word) << c.roman;
  }
  EXPECT_EQ(suggest::standard_spelling(engine(), "কারন"), "কারণ");
  EXPECT_EQ(suggest::standard_spelling(engine(), "নামায"), "নামাজ");
  // The commonest words' slips of writing, whole words only.
  for (const auto& [slip, word] : {std::pair{"বালো", "ভালো"}, {"তইরি", "তৈরি"}, {"অ্যাখন", "এখন"}})
    EXPECT_EQ(suggest::standard_spelling(engine(), slip), word) << slip;
  // Words that merely begin like a misspelt form are not marked through it
  // (সোনালি is no সোন + ালি for শোনালি, কাণ্ড no কাণ + ্ড).
  for (const char* word : {"সোনার", "সোনালি", "প্রতিকার", "বিজিত", "কাণ্ড", "সংগতি", "ভাণ্ডার"})
    EXPECT_EQ(suggest::standard_spelling(engine(), word), std::nullopt) << word;
  for (const auto& [roman, word] : {std::pair{"sonar", "সোনার"}, {"protikar", "প্রতিকার"}}) {
    auto s = suggest::build_suggestions(engine(), roman, {}, {"<s>"});
    ASSERT_FALSE(s.candidates.empty()) << roman;
    EXPECT_EQ(s.candidates[0], word) << roman;
  }
}

// Next words come from everyday language: after ভালো the model used to
// offer interface words (মান, গুনমান, প্যারাগ্রাফ). After each word the
// first prediction is one of the words people commonly type next.
TEST(SuggestData, NextWordsAreEverydayLanguage) {
  struct Case {
    const char* word;
    std::vector<std::string> next;
  } cases[] = {
      {"ভালো", {"আছি", "আছে", "আছেন", "লাগছে", "লাগে", "লাগল", "লাগলো", "হয়েছে", "থেকো", "থাকবেন", "করে"}},
      {"শুভ", {"জন্মদিন", "সকাল", "রাত্রি", "নববর্ষ", "বিবাহ", "সন্ধ্যা", "কামনা"}},
      {"কেমন", {"আছ", "আছো", "আছেন", "আছিস", "হয়েছে", "হলো", "লাগছে", "চলছে"}},
      {"ঈদ", {"মোবারক"}},
      {"আসসালামু", {"আলাইকুম"}},
      {"খুব", {"ভালো", "সুন্দর", "মজা", "খুশি", "কষ্ট", "খারাপ", "গরম"}},
  };
  for (const auto& c : cases) {
    auto next = suggest::next_words(engine(), {"<s>", c.word}, 5);
    ASSERT_FALSE(next.empty()) << c.word;
    EXPECT_NE(std::find(c.next.begin(), c.next.end(), next.front()), c.next.end()) << c.word << ": " << next.front();
  }
  auto next = suggest::next_words(engine(), {"<s>", "ভালো"}, 5);
  for (const char* menu : {"মান", "গুনমান", "প্যারাগ্রাফ"}) {
    EXPECT_EQ(std::find(next.begin(), next.end(), menu), next.end()) << menu;
  }
}

}  // namespace

// An English spelling of ours never goes ahead of a very common Bangla word
// typed with the same letters: the Bangla word first, the loanword after; nor
// does a catalogue's (the language Fon before ফোন, itself a loanword).
TEST(SuggestData, AVeryCommonBanglaWordComesBeforeOurLoanword) {
  struct Case {
    const char* roman;
    const char* bangla;
    const char* loanword;
  } cases[] = {{"to", "তো", "টু"}, {"fon", "ফোন", "ফন"}};
  for (const auto& c : cases) {
    auto s = suggest::build_suggestions(engine(), c.roman, {}, {"<s>"});
    ASSERT_FALSE(s.candidates.empty()) << c.roman;
    EXPECT_EQ(s.candidates[0], c.bangla) << c.roman;
    EXPECT_NE(std::find(s.candidates.begin(), s.candidates.end(), c.loanword), s.candidates.end()) << c.roman;
  }
}

// Names of places, people, rivers and festivals, typed as people type them.
TEST(SuggestData, NamesAreWordsOfTheirOwn) {
  struct Case {
    const char* roman;
    const char* name;
  } cases[] = {{"chottogram", "চট্টগ্রাম"},
               {"robindronath", "রবীন্দ্রনাথ"},
               {"podma", "পদ্মা"},
               {"durgapuja", "দুর্গাপূজা"},
               {"jahangirnagar", "জাহাঙ্গীরনগর"},
               {"hossain", "হোসেন"},
               {"mymensingh", "ময়মনসিংহ"},
               {"tokyo", "টোকিও"},
               // Letters doubled or written English-style that no key holds.
               {"toofanganj", "তুফানগঞ্জ"},
               {"gaffargaon", "গফরগাঁও"}};
  for (const auto& c : cases) {
    auto s = suggest::build_suggestions(engine(), c.roman, {}, {"<s>"});
    auto at = std::find(s.candidates.begin(), s.candidates.end(), c.name);
    EXPECT_LT(at - s.candidates.begin(), 3) << c.roman;
  }
}
