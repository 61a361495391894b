// Unicode Bangla to Bijoy.
#include <gtest/gtest.h>

#include <string>

#include "bijoy.h"
#include "unicode.h"

namespace zarvik::bijoy {
namespace {

struct Case {
  const char* input;
  const char* output;
};

void check(std::initializer_list<Case> cases) {
  for (const auto& c : cases) EXPECT_EQ(to_bijoy(c.input), c.output) << c.input;
}

TEST(Bijoy, Words) {
  check({
      {"আমার সোনার বাংলা", "Avgvi †mvbvi evsjv"},
      {"ঠাকুর", "VvKzi"},
      {"ক্ষমা", "\u00B6gv"},
      {"গুরু", "\u00B8i\u201C"},
      {"প্রেম", "\u2020c\u00D6g"},
      {"ক্রিকেট", "w\u00B5\u2021KU"},
      {"স্কুল", "\u00AF\u2039zj"},
      {"কৃষক", "K\u2026lK"},
      {"বৈশাখ", "\u02C6ekvL"},
      {"কৌশল", "\u2020K\u0160kj"},
      {"কর্ম", "Kg\u00A9"},
  });
}

TEST(Bijoy, StageDetails) {
  check({
      // Reph needs three code points; র্ + ZWNJ keeps র and an explicit hasanta.
      {"র্ক", "K\u00A9"},
      {"র্", "i"},
      {"র্\u200C", "i&"},
      {"র্র্ক", "i\u2039\u00A9"},  // the second র্ belongs to the cluster the reph sits on
      // e-kar: wide at a word start, narrow inside.
      {"ে", "\u2020"},
      {"কো", "\u2020Kv"},
      {"কৌ", "\u2020K\u0160"},
      {"a কে", "a \u2020K"},
      {"\tকে\nকে\rকে", "\t\u2020K\n\u2020K\r\u2020K"},
      {"aকে", "a\u2021K"},
      {"কেকে", "\u2020K\u2021K"},
      {"কৈ কৈ", "\u02C6K \u02C6K"},
      // u-kar forms.
      {"রু", "i\u201C"},
      {"ক্রু", "\u00B5y"},
      {"শ্রু", "kª\u201C"},
      {"ষ্ণু", "\u00F2z"},
      {"নু", "by"},
      {"ড়ু", "o\u2013"},
      {"রূপ", "i\u0192c"},
      {"ভূত", "f\u201AZ"},
      {"হৃদয়", "\u00FC`q"},
      {"গৃহ", "M\u201En"},
      // Conjuncts win over half forms; ক্ষ্ম wins over ক্ষ.
      {"স্ট", "\u00F7"},
      {"ক্ষ্ম", "\u00B2"},
      {"ন্ত", "\u0161\u2014"},
      {"ন্তু", "\u0161\u2018"},
      {"দ্গ", "\u02DCM"},
      {"ন্ব", "\u0161^"},
      {"ত্র", "\u00CE"},
      {"ক্ত্র", "\u00B3\u00AB"},
      {"ন্ত্র", "\u0161\u00BF"},
      {"জ্য", "R\u00A8"},
      {"৳১২। ॥", "$12| \\"},
      {"কং", "Ks"},
      {"“কথা”", "\u00D2K_v\u00D3"},
  });
}

TEST(Bijoy, MendedFaults) {
  check({
      // A second pre-base sign is kept, not dropped.
      {"কেি", "\u2020Kw"},
      // A sign at the start is not moved in front of a space or a vowel.
      {" ে", " \u2020"},
      {"অি", "Aw"},
      // Look-behinds that would start before the text match nothing.
      {"্র", "\u00AA"},
      {"্ব", "\u00A1"},
      {"্ম", "\u00A5"},
      {"্ল", "\u00AC"},
      {"ু", "z"},
      {"ূ", "\u201A"},
      {"ৃ", "\u2026"},
  });
}

TEST(Bijoy, PassesThroughWhatItDoesNotKnow) {
  check({
      {"", ""},
      {"Hello, world 123", "Hello, world 123"},
      {"Привет 世界 🙂", "Привет 世界 🙂"},
      {"ঌঽ\u09BCৰ", "ঌঽ\u09BCৰ"},
      {"\u200C\u200D\u200C", ""},
  });
}

TEST(Bijoy, AnyInputConvertsWithoutLosingUnknownCharacters) {
  // Every scalar of the Bengali block and its neighbours, alone and after a
  // consonant, in runs with joiners: no crash, and a character with no Bijoy
  // form survives.
  std::string all;
  for (char32_t c = 0x0980; c <= 0x0A00; ++c) {
    for (const char* before : {"", "ক", "\u200D", " "}) {
      std::string t = before;
      unicode::append_utf8(t, c);
      unicode::append_utf8(all, c);
      auto out = to_bijoy(t + "\u09CD\u200C\u200D" + t);
      if (c == 0x098C || c == 0x09BD || c == 0x09E0 || c >= 0x09FA) {
        std::string s;
        unicode::append_utf8(s, c);
        EXPECT_NE(out.find(s), std::string::npos) << std::hex << static_cast<uint32_t>(c);
      }
    }
  }
  EXPECT_FALSE(to_bijoy(all).empty());
}

TEST(BijoyLists, ReplaceSequence) {
  struct Seq {
    std::u32string list, pattern, replacement, expected;
  };
  const Seq cases[] = {
      {U"aaa", U"aa", U"X", U"Xa"},     // no overlap
      {U"aba", U"a", U"aa", U"aabaa"},  // the replacement is not scanned again
      {U"abc", U"", U"X", U"abc"},      // empty pattern
      {U"ab", U"abc", U"X", U"ab"},     // pattern longer than the list
      {U"xab", U"ab", U"", U"x"},
  };
  for (auto c : cases) {
    replace_sequence(c.list, c.pattern, c.replacement);
    EXPECT_EQ(c.list, c.expected);
  }
}

TEST(BijoyLists, ReplaceRange) {
  Scalars s = U"abcde";
  replace_range(s, 2, 3, U'X');
  EXPECT_EQ(s, U"aXe");
  s = U"abcde";
  replace_range(s, 4, 10, U'X');  // cut at the end
  EXPECT_EQ(s, U"abcX");
  s = U"abc";
  replace_range(s, 0, 1, U'X');  // positions start at 1
  replace_range(s, 4, 1, U'X');
  EXPECT_EQ(s, U"abc");
}

TEST(BijoyLists, RuForm) {
  struct Ru {
    std::u32string list;
    bool joined;
  };
  const Ru cases[] = {
      {U"রু", true},    {U"গ্রু", true}, {U"ক্রু", false}, {U"ন্দ্রু", true}, {U"স্প্রু", true},
      {U"ন্ট্রু", false}, {U"প্লু", true}, {U"ক্লু", false}, {U"স্প্লু", true}, {U"লু", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ru_form(c.list, c.list.size() - 1, U'J', U'P'), c.joined ? U'J' : U'P');
}

}  // namespace
}  // namespace zarvik::bijoy
