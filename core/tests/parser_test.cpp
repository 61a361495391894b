/*
 * Tests the rule-file reader and the converter that rewrites typed text by a rule file's finds,
 * replaces and context rules. A JSON rule text goes through load_rules for a RuleKind, and convert
 * then applies the compiled patterns to input that fix_string has first case-folded or stripped.
 * The cases trace how prefix and suffix matches judge the characters around a found stretch, which
 * find wins at a position, the tail added in search-pattern mode, the error text for malformed
 * files, and a read, write and read again round trip through read_rule_file, write_rule_file and
 * compile.
 */
#include "parser.h"
#include "unicode.h"

#include <gtest/gtest.h>

using namespace zarvik;
using parser::RuleKind;

namespace {

// One pattern "x" → "0" whose single rule (→ "1") has the given matches. In
// this rule file a is the only vowel and b the only consonant, and B keeps
// its capital.
bool rule_fires(const std::string& matches, const std::string& input) {
  // The pattern writes "0" when its find matched but the rule failed, and "1" when the rule held;
  // casesensitive "b" keeps a typed B from being folded, which the "Bx" case relies on.
  std::string file = R"({"patterns":[{"find":"x","replace":"0","rules":[{"matches":[)" + matches +
                     R"(],"replace":"1"}]}],"vowel":"a","consonant":"b","casesensitive":"b"})";
  std::string error;
  auto rules = parser::load_rules(file, RuleKind::Phonetic, &error);
  EXPECT_TRUE(rules) << error;
  std::string out = parser::convert(*rules, input);
  // Fails the case when "x" was never found at all, so a false result can only mean the rule's
  // matches did not hold.
  EXPECT_NE(out.find_first_of("01"), std::string::npos) << matches << " on " << input;
  return out.find('1') != std::string::npos;
}

// Prefix matches look at the character before the found stretch and suffix matches at the one
// after. "!" and a negative of "true" or "yes" in any case each negate, and together they negate
// only once. An exact suffix fails when the text ends right after it ("xab") but holds when more
// follows ("xab-").
TEST(Conversion, ContextConditions) {
  struct Case {
    const char* matches;
    const char* input;
    bool fires;
  } cases[] = {
      // character classes before and after the found stretch
      {R"({"type":"prefix","scope":"vowel"})", "ax", true},
      {R"({"type":"prefix","scope":"vowel"})", "bx", false},
      {R"({"type":"prefix","scope":"consonant"})", "bx", true},
      {R"({"type":"prefix","scope":"consonant"})", "Bx", true},  // a kept capital still counts
      {R"({"type":"prefix","scope":"punctuation"})", "-x", true},
      {R"({"type":"prefix","scope":"punctuation"})", "ax", false},
      {R"({"type":"suffix","scope":"vowel"})", "xa", true},
      {R"({"type":"suffix","scope":"consonant"})", "xa", false},
      {R"({"type":"suffix","scope":"punctuation"})", "xb", false},
      // the start and the end of the text count as punctuation only
      {R"({"type":"prefix","scope":"vowel"})", "x", false},
      {R"({"type":"prefix","scope":"consonant"})", "x", false},
      {R"({"type":"prefix","scope":"punctuation"})", "x", true},
      {R"({"type":"suffix","scope":"vowel"})", "x", false},
      {R"({"type":"suffix","scope":"punctuation"})", "x", true},
      // negation by "!" and by the negative text, never twice
      {R"({"type":"prefix","scope":"!vowel"})", "ax", false},
      {R"({"type":"prefix","scope":"!vowel"})", "x", true},
      {R"({"type":"prefix","scope":"vowel","negative":"TRUE"})", "ax", false},
      {R"({"type":"prefix","scope":"vowel","negative":"yEs"})", "bx", true},
      {R"({"type":"prefix","scope":"vowel","negative":"FALSE"})", "ax", true},
      {R"({"type":"prefix","scope":"vowel","negative":""})", "ax", true},
      {R"({"type":"prefix","scope":"vowel","negative":null})", "ax", true},
      {R"({"type":"prefix","scope":"!vowel","negative":"true"})", "ax", false},
      // exact text, with the strict end of a suffix stretch
      {R"({"type":"prefix","scope":"exact","value":"ab"})", "abx", true},
      {R"({"type":"prefix","scope":"exact","value":"ab"})", "bx", false},
      {R"({"type":"suffix","scope":"exact","value":"ab"})", "xab", false},
      {R"({"type":"suffix","scope":"exact","value":"ab"})", "xab-", true},
      {R"({"type":"suffix","scope":"!exact","value":"ab"})", "xab", true},
      {R"({"type":"suffix","scope":"exact"})", "x", false},
      {R"({"type":"suffix","scope":"exact"})", "x-", true},
      {R"({"type":"prefix","scope":"exact"})", "x", true},
      // unknown words: a capital makes another scope word, "!" alone negates punctuation
      {R"({"type":"prefix","scope":"Vowel"})", "x", true},
      {R"({"type":"prefix","scope":"Vowel"})", "ax", false},
      {R"({"type":"prefix","scope":"!"})", "ax", true},
      {R"({"type":"prefix","scope":""})", "x", true},
      {R"({"type":"Suffix","scope":"vowel"})", "ax", true},  // not "suffix": a prefix test
      {R"({"type":"Suffix","scope":"vowel"})", "xa", false},
      // every match must hold; no match at all always holds
      {R"({"type":"prefix","scope":"vowel"},{"type":"suffix","scope":"consonant"})", "axb", true},
      {R"({"type":"prefix","scope":"vowel"},{"type":"suffix","scope":"consonant"})", "axa", false},
      {"", "bx", true},
  };
  // Each case builds and loads its own rule file, so a load failure is reported against that one
  // case.
  for (const auto& c : cases) EXPECT_EQ(rule_fires(c.matches, c.input), c.fires) << c.matches << " on " << c.input;
}

// At each position the finds are tried in file order, and the first that matches is used even if
// none of its rules holds; its plain replace is then written.
TEST(Conversion, FirstFindInFileOrderWinsEvenWhenNoRuleHolds) {
  auto rules = parser::load_rules(R"({"patterns":[
      {"find":"","replace":"E"},
      {"find":"ab","replace":"[AB]","rules":[{"matches":[{"type":"prefix","scope":"vowel"}],"replace":"[ab after vowel]"}]},
      {"find":"a","replace":"[A]","rules":[{"matches":[],"replace":"[A by rule]"}]},
      {"find":"ab","replace":"[never]"}],
      "vowel":"a","consonant":"b","casesensitive":""})",
                                  RuleKind::Phonetic);
  ASSERT_TRUE(rules);
  // The empty find is dropped, so the "[never]" pattern sits at index 2 behind the earlier "ab".
  ASSERT_EQ(rules->patterns.size(), 3u);  // the empty find is dropped
  // All three kept finds begin with 'a', so all are candidates for it, in file order.
  EXPECT_EQ(rules->candidates(u'a'), (std::vector<uint32_t>{0, 1, 2}));
  // In "ab" the "ab" find wins, but its prefix is the text start, not a vowel, so the plain "[AB]"
  // is written.
  EXPECT_EQ(parser::convert(*rules, "ab"), "[AB]");
  // In "aab" the "ab" find fails at position 0, so "a" takes it by its empty-match rule. At
  // position 1, "ab" follows the vowel a and its rule holds.
  EXPECT_EQ(parser::convert(*rules, "aab"), "[A by rule][ab after vowel]");
  EXPECT_EQ(parser::convert(*rules, ""), "");
  // characters that begin no find pass through, astral ones intact
  EXPECT_EQ(parser::convert(*rules, "q a😀b"), "q [A by rule]😀b");
}

TEST(Conversion, SearchPatternsDropRemovedCharactersAndAddTheTail) {
  auto rules = parser::load_rules(
      R"({"patterns":[{"find":"kh","replace":"K"},{"find":"a","replace":"A"}],"vowel":"a","consonant":"kh","casesensitive":"()?"})",
      RuleKind::SearchPattern);
  // The casesensitive text "()?" names the characters that search-pattern input loses before any
  // find is tried.
  ASSERT_TRUE(rules);
  // The same tail follows every replaced stretch in search-pattern mode.
  const std::string tail = "(\u09CD[\u09AF\u09AC\u09AE])?(\u09CD?)([\u09C3\u0981]?)";
  // "k(h)A?" loses its brackets and question mark and folds A, leaving "kha", which converts by
  // the "kh" and "a" finds.
  EXPECT_EQ(parser::convert(*rules, "k(h)A?"), "K" + tail + "A" + tail);
  // "z" and the space begin no find, so they pass through with no tail.
  EXPECT_EQ(parser::convert(*rules, "z kh"), "z K" + tail);  // no tail after what no find matched
}

// Only ASCII capitals are ever folded: the É survives both kinds unchanged.
TEST(FixString, FoldsOnlyAsciiCapitals) {
  auto phonetic =
      parser::load_rules(R"({"patterns":[],"vowel":"","consonant":"","casesensitive":"t("})", RuleKind::Phonetic);
  auto search =
      parser::load_rules(R"({"patterns":[],"vowel":"","consonant":"","casesensitive":"t("})", RuleKind::SearchPattern);
  ASSERT_TRUE(phonetic && search);
  // fix_string returns UTF-16, turned back into UTF-8 here for the comparisons.
  auto text = [](std::u16string u) { return unicode::from_utf16(u); };
  // Phonetic kind keeps T because "t" is listed in casesensitive, folds X, and keeps "(".
  EXPECT_EQ(text(parser::fix_string(*phonetic, "TaXt(É")), "Taxt(É");
  // Search-pattern kind folds T and X, then drops every listed character, t and ( alike, so
  // "TaXt(É" becomes "axÉ".
  EXPECT_EQ(text(parser::fix_string(*search, "TaXt(É")), "axÉ");
  EXPECT_TRUE(parser::fix_string(*phonetic, "").empty());
  // with no patterns the conversion gives the normalised input back
  EXPECT_EQ(parser::convert(*phonetic, "AbT"), "abT");
}

// A struct given as an array must carry exactly as many elements as it has fields, and each error
// names the expected count.
TEST(RuleFile, ReadingErrors) {
  struct Case {
    const char* text;
    const char* error_start;
  } cases[] = {
      {R"(["x"])", "invalid length 1, expected struct RuleFile with 4 elements"},
      {R"({"patterns":[["k"]],"vowel":"","consonant":"","casesensitive":""})",
       "invalid length 1, expected struct FilePattern with 3 elements"},
      {R"({"patterns":[["k","K",[[[]]]]],"vowel":"","consonant":"","casesensitive":""})",
       "invalid length 1, expected struct FileRule with 2 elements"},
      {R"({"patterns":[["k","K",[[[["prefix"]],"x"]]]],"vowel":"","consonant":"","casesensitive":""})",
       "invalid length 1, expected struct FileMatch with 4 elements"},
      {R"({"patterns":[["k","K",null,1]],"vowel":"","consonant":"","casesensitive":""})",
       "invalid length 4, expected struct FilePattern with 3 elements"},
      {R"({"patterns":[{"find":"k","replace":"K","replace":"L"}],"vowel":"","consonant":"","casesensitive":""})",
       "duplicate field `replace`"},
      {R"({"patterns":[],"vowel":"","consonant":""})", "missing field `casesensitive`"},
      {R"({"patterns":[{"find":"k"}],"vowel":"","consonant":"","casesensitive":""})", "missing field `replace`"},
      {R"({"patterns":[{"find":"k","replace":"K","rules":[{"matches":[{"type":"prefix","scope":"vowel","negative":true}],"replace":""}]}],"vowel":"","consonant":"","casesensitive":""})",
       "invalid type: boolean `true`, expected a string"},
      {R"({"patterns":[],"vowel":1,"consonant":"","casesensitive":""})", "invalid type: integer `1`"},
      {R"({"patterns":[],"vowel":"","consonant":"","casesensitive":""},)", "trailing characters"},
      {R"({"patterns":[],"vowel":"","consonant":"","casesensitive":"",})", "trailing comma"},
      {R"({"patterns":[],"vowel":"","consonant":"","casesensitive":"")", "EOF while parsing"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parser::load_rules(c.text, RuleKind::Phonetic, &error)) << c.text;
    // rfind from position 0 can only match at the start, so this checks that the error begins with
    // the expected text.
    EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << error;
    // Every reading error also carries its position in the text.
    EXPECT_NE(error.find(" at line "), std::string::npos) << error;
  }
}

// Patterns, rules and matches may be written as arrays in field order. A null stands in for an
// absent rules list or value, and unknown keys such as "note" and "x" are skipped.
TEST(RuleFile, ArraysNullsAndUnknownKeysAreAccepted) {
  std::string error;
  auto rules = parser::load_rules(
      R"({"note":{"any":["thing"]},"patterns":[["k","K",null],{"find":"a","replace":"A","x":1,
          "rules":[{"matches":[["suffix","exact",null,null]],"replace":"R"},[[], "no"]]}],
          "vowel":"a","consonant":"k","casesensitive":""})",
      RuleKind::Phonetic, &error);
  ASSERT_TRUE(rules) << error;
  // In "ka" the a ends the text, so the exact suffix with no value fails, as in the earlier "x"
  // case, and the array rule with no matches writes "no".
  EXPECT_EQ(parser::convert(*rules, "ka"), "Kno");
  // In "kak" the a is followed by k, so the exact suffix holds and "R" is written between the two
  // K's.
  EXPECT_EQ(parser::convert(*rules, "kak"), "KRK");

  // written back, it reads to the same rules
  parser::RuleFile file;
  // The round trip starts from the bundled phonetic rule text rather than the small file above.
  ASSERT_TRUE(parser::read_rule_file(parser::phonetic_rules_text(), file, error)) << error;
  parser::RuleFile again;
  ASSERT_TRUE(parser::read_rule_file(parser::write_rule_file(file), again, error)) << error;
  auto a = parser::compile(file, RuleKind::Phonetic);
  auto b = parser::compile(again, RuleKind::Phonetic);
  // Equal output on these words stands for equal rules, since the compiled rule sets are not
  // compared directly.
  for (const char* word : {"ami banglay gan gai", "kOthay rri", "rZ kry"})
    EXPECT_EQ(parser::convert(*a, word), parser::convert(*b, word));
}

}  // namespace
