// The compiled-in rule files: their transcription and what they convert.
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <map>

#include "parser.h"
#include "unicode.h"

using namespace zarvik;
using parser::RuleKind;

namespace {

// A function-local static, so the rule text is parsed once and the same RuleSet is shared by every
// test.
const parser::RuleSet& phonetic() {
  static auto rules = parser::load_rules(parser::phonetic_rules_text(), RuleKind::Phonetic);
  return *rules;
}
const parser::RuleSet& search() {
  static auto rules = parser::load_rules(parser::search_pattern_rules_text(), RuleKind::SearchPattern);
  return *rules;
}

// Counts patterns by the length of their find string in UTF-16 units.
std::map<size_t, size_t> find_lengths(const parser::RuleSet& rs) {
  std::map<size_t, size_t> out;
  for (const auto& p : rs.patterns) ++out[p.find.size()];
  return out;
}

// Pins the text size and the counts of patterns, rules and matches, so any change to the
// compiled-in phonetic rules shows up here.
TEST(CompiledRules, PhoneticTranscription) {
  const auto& rs = phonetic();
  EXPECT_EQ(parser::phonetic_rules_text().size(), 23500u);
  ASSERT_EQ(rs.patterns.size(), 289u);
  EXPECT_EQ(find_lengths(rs), (std::map<size_t, size_t>{{1, 54}, {2, 133}, {3, 85}, {4, 15}, {5, 2}}));
  size_t with_rules = 0, rules = 0, matches = 0;
  for (const auto& p : rs.patterns) {
    with_rules += !p.rules.empty();
    rules += p.rules.size();
    for (const auto& r : p.rules) matches += r.matches.size();
  }
  EXPECT_EQ(with_rules, 20u);
  EXPECT_EQ(rules, 38u);
  EXPECT_EQ(matches, 77u);
  EXPECT_EQ(rs.candidates(u'n').size(), 31u);
  // A u"" literal ends in a zero char16_t, which the if skips.
  for (char16_t c : u"aeiou")
    if (c) { EXPECT_TRUE(rs.vowels.contains(c)); }
  for (char16_t c : u"oiudgjnrstyz")
    if (c) { EXPECT_TRUE(rs.case_sensitive.contains(c)); }
  EXPECT_FALSE(rs.case_sensitive.contains(u'a'));
}

TEST(CompiledRules, SearchPatternTranscription) {
  const auto& rs = search();
  EXPECT_EQ(parser::search_pattern_rules_text().size(), 31592u);
  ASSERT_EQ(rs.patterns.size(), 168u);
  EXPECT_EQ(find_lengths(rs), (std::map<size_t, size_t>{{1, 37}, {2, 67}, {3, 50}, {4, 11}, {5, 3}}));
  for (const auto& p : rs.patterns) {
    // In the search set only the pattern for o carries rules. Every non-empty replacement must
    // compile as an RE2 pattern.
    EXPECT_EQ(p.rules.empty(), p.find != u"o") << unicode::from_utf16(p.find);
    if (p.replace.empty()) continue;
    RE2 re(p.replace);
    EXPECT_TRUE(re.ok()) << unicode::from_utf16(p.find) << ": " << re.error();
  }
  // Punctuation and regex symbols must all be case sensitive.
  for (char16_t c : u"|()[]{}^$*+?.~!@#%&-_=';<>/\\,:\"`")
    if (c) { EXPECT_TRUE(rs.case_sensitive.contains(c)); }
}

// Each roman input must convert to exactly the given Bangla text.
TEST(CompiledRules, PhoneticConversions) {
  struct Case {
    const char* roman;
    const char* bangla;
  } cases[] = {
      {"ami banglay gan gai", "আমি বাংলায় গান গাই"},
      {"bangla", "বাংলা"},
      {"kOtha", "কোথা"},
      {"krri", "কৃ"},
      {"kw", "ক্ব"},
      {"123", "১২৩"},
      {"hello.", "হেল্ল।"},
      {"bhl", "ভ্ল"},
      {"sh", "শ"},
      {"S", "শ"},
      {"Sh", "ষ"},
      {"a", "আ"},
      {"o", "অ"},
      {"x", "এক্স"},
      {"y", "ইয়"},
      {"ka", "কা"},
      {"ko", "ক"},
      {"bx", "বক্স"},
      {"ky", "ক্য"},
      {"bha", "ভা"},
      {"bhalo", "ভাল"},
      {"ao", "আও"},
      {"ngoo", "ঙ্গঅ"},
      {"a`", "া"},
      {"ki`", "কি"},
      {"kO", "কো"},
      {"OI", "ঐ"},
      {"kOI", "কৈ"},
      {"Amar", "আমার"},
      {"AmAr", "আমার"},
      {"AZ", "অ্যা"},
      {"rr", "রর"},
      {"rrk", "র্ক"},
      {"krr", "ক্রর"},
      {"rZ", "\u09B0\u200D\u09CD\u09AF"},
      {"kry", "ক্র্য"},
      {"kr", "ক্র"},
      {"t``", "ৎ"},
      {"k,,", "ক\u09CD\u200C"},
      {"$5", "৳৫"},
      {"ca^d", "চাঁদ"},
      {"ki?", "কি?"},
  };
  for (const auto& c : cases) EXPECT_EQ(parser::convert(phonetic(), c.roman), c.bangla) << c.roman;
}

TEST(CompiledRules, SearchPatternConversions) {
  // tail is the optional suffix the search rules append after a letter's alternatives, and i holds
  // the alternatives for i.
  const std::string tail = "(\u09CD[\u09AF\u09AC\u09AE])?(\u09CD?)([\u09C3\u0981]?)";
  const std::string i = "([ইঈিী]|(য়[িী]))";
  EXPECT_EQ(parser::convert(search(), "ki"), "ক" + tail + i + tail);
  EXPECT_EQ(parser::convert(search(), "o"), "([ওোঅ]|(অ্য)|(য়ো?))" + tail);
  EXPECT_EQ(parser::convert(search(), "ko"), "ক" + tail + "(([ওোঅ]|(অ্য)|(য়ো?))?)" + tail);
  // The brackets and question mark in the input yield the same pattern as plain kha.
  EXPECT_EQ(parser::convert(search(), "k(h)a?"), parser::convert(search(), "kha"));
  // Each conversion, anchored, must compile, and the one for ami must match আমি in full.
  for (const char* roman : {"ami", "bangladesh", "kkhm", "shchh", "rri", "jjh", "t``"}) {
    RE2 re("^" + parser::convert(search(), roman) + "$");
    EXPECT_TRUE(re.ok()) << roman << ": " << re.error();
  }
  EXPECT_TRUE(RE2::FullMatch("আমি", "^" + parser::convert(search(), "ami") + "$"));
}

}  // namespace
