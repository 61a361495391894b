#include "romanize.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "parser.h"

using namespace zarvik;

namespace {

const parser::RuleSet& rules() {
  static auto r = parser::load_rules(parser::phonetic_rules_text(), parser::RuleKind::Phonetic);
  return *r;
}

std::optional<std::string> romanize(std::string_view bangla) { return romanizer::romanize(rules(), bangla); }

// The spellings a Bangla typist would choose: plain letters where they do,
// a capital or mark only where nothing plainer converts back, the inherent
// vowel typed where it is heard and left out where it falls silent.
TEST(Romanizer, ChoosesTheNaturalSpelling) {
  const std::pair<const char*, const char*> cases[] = {
      {"আমি", "ami"},
      {"বাংলা", "bangla"},
      {"ভালো", "bhalO"},  // bhalo gives ভাল
      {"ভাল", "bhal"},
      {"কলম", "kolom"},
      {"এবং", "ebong"},
      {"করছি", "korchi"},
      {"ঘটনা", "ghoTna"},
      {"নদী", "nodee"},  // ee rather than the capital I
      {"জুম", "jum"},
      {"হ্যালো", "hyalO"},
      {"ক্ষমা", "kkhoma"},  // kkh rather than x
      {"মি\u09DFা", "miya"},
      {"কর্ম", "korrm"},
      {"ঐতিহ্য", "OItihy"},
      {"চাঁদ", "ca^d"},
      {"উৎসব", "ut``sob"},
      {"ও", "O"},  // not the lone w
      {"১ম", "1m"},
      {"২\u09DF", "2Y"},
      {".কম", ".`kom"},
      {"আমি ভাত খাই", "ami bhat khai"},
      {"", ""},
  };
  for (const auto& [bangla, roman] : cases) {
    auto got = romanize(bangla);
    ASSERT_TRUE(got.has_value()) << bangla;
    EXPECT_EQ(*got, roman) << bangla;
    EXPECT_EQ(parser::convert(rules(), *got), bangla) << *got;
  }
}

TEST(Romanizer, RefusesWhatNoRomanSpellingGives) {
  const char* cases[] = {
      "\u09AE\u09BE\u09AF\u09BC\u09BE",  // য + nukta: the rules write the single letter য়
      "ক্ম",                              // a hasant the rules never put between these two
      "সঙ্চ",                             // ঙ্চ, a misspelling of ঞ্চ
      "abc",                             // Latin letters are converted, never kept
      "1",                               // so are digits
      "অন্ত৷",                            // U+09F7, not the dari
      "\xE0\xA6",                        // not UTF-8
  };
  for (const char* bangla : cases) EXPECT_FALSE(romanize(bangla).has_value()) << bangla;
}

// Whatever roman text the rules convert, the romanizer finds a spelling of
// the result: a sweep over pseudo-random roman words from the letters,
// capitals and marks that the rules know.
TEST(Romanizer, FindsASpellingForEveryConversion) {
  const std::string alphabet = "abcdeghijklmnoprstuwyzkaoeiuDGJNORSTUYZ`^";
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  const romanizer::Romanizer romanizer(rules());
  for (int n = 0; n < 3000; ++n) {
    std::string roman;
    const size_t length = 1 + next() % 10;
    for (size_t i = 0; i < length; ++i) roman += alphabet[next() % alphabet.size()];
    const std::string bangla = parser::convert(rules(), roman);
    auto got = romanizer.romanize(bangla);
    ASSERT_TRUE(got.has_value()) << roman << " → " << bangla;
    EXPECT_EQ(parser::convert(rules(), *got), bangla) << roman << " → " << *got;
  }
}

TEST(Romanizer, SearchesAfterAStemAndWithinGivenLetters) {
  // gulo alone gives গুল; with capitals and marks allowed, gulO gives গুলো.
  romanizer::Search search{"q", "gulo"};
  EXPECT_EQ(romanizer::romanize(rules(), "কগুলো", search), "gulO");
  // The letters must stay the given ones.
  search.plain = "gula";
  EXPECT_FALSE(romanizer::romanize(rules(), "কগুলো", search).has_value());
  // After a vowel, i is the letter ই; after a consonant it would be the sign.
  EXPECT_EQ(romanizer::romanize(rules(), "কাই", romanizer::Search{"qa", "i"}), "i");
  EXPECT_EQ(romanizer::romanize(rules(), "কই", romanizer::Search{"q", "i"}), "`i");
  // A stem whose own conversion is not where the text starts finds nothing.
  EXPECT_FALSE(romanizer::romanize(rules(), "খা", romanizer::Search{"q", std::nullopt}).has_value());
}

TEST(Romanizer, PlainLettersDropCaseAndBackticks) {
  EXPECT_EQ(romanizer::plain_letters("bhalO"), "bhalo");
  EXPECT_EQ(romanizer::plain_letters(".`kom"), ".kom");
  EXPECT_EQ(romanizer::plain_letters("ca^d"), "ca^d");
}

}  // namespace
