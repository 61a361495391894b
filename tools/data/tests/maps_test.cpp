#include <gtest/gtest.h>

#include "autocorrect.h"
#include "json.h"
#include "parser.h"
#include "suffixes.h"

using namespace zarvik;
using namespace zarvik::maps;

namespace {

const parser::RuleSet& rules() {
  static auto r = parser::load_rules(parser::phonetic_rules_text(), parser::RuleKind::Phonetic);
  return *r;
}

// A counting word, two case endings that depend on the sound before them,
// a plural marker that takes only a particle, and the particle.
constexpr std::string_view kParts =
    "# pieces\n"
    "1\tta\tটা\tany\n"
    "1\tjon\tজন\tany\n"
    "1\tra\tরা\tany\t3\n"
    "2\ty\tয়\tvowel\n"
    "2\ter\tের\tconsonant\n"
    "3\to\tও\tany\n";

TEST(Suffixes, JoinsOnePieceOfEachSlotWherePiecesFit) {
  std::string error;
  auto parts = read_suffix_parts(kParts, &error);
  ASSERT_TRUE(parts) << error;
  std::vector<std::string> got;
  for (const auto& e : combine_suffix_parts(*parts)) got.push_back(e.roman + "=" + e.bangla);
  const std::vector<std::string> want = {// one piece
                                         "o=ও", "y=য়", "er=ের", "ta=টা", "jon=জন", "ra=রা",
                                         // two: y only after the vowel of টা, er only after the consonant of জন,
                                         // রা takes no case ending
                                         "yo=য়ও", "ero=েরও", "tao=টাও", "tay=টায়", "jono=জনও", "joner=জনের", "rao=রাও",
                                         // three
                                         "tayo=টায়ও", "jonero=জনেরও"};
  EXPECT_EQ(got, want);
}

TEST(Suffixes, RejectsMalformedPieceRows) {
  const char* bad[] = {
      "x\tta\tটা\tany\n",       // slot not a number
      "1\tta\tটা\n",            // too few fields
      "1\tta\tটা\tbefore\n",    // unknown after
      "1\tta\tটা\tany\t2,x\n",  // bad then
      "1\t\tটা\tany\n",         // empty roman
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(read_suffix_parts(text, &error)) << text;
    EXPECT_NE(error.find("in row"), std::string::npos) << error;
  }
}

// A key is kept when its letters, with capitals and marks added, read as the
// ending right after a stem the way the search joins them: gulO after a
// consonant, y after a vowel (কায়), ye after a vowel where the ending is ে
// (মা + ে is মায়ে), O after a backtick for ও.
TEST(Suffixes, KeepsOnlyKeysThatReadAsTheirEnding) {
  const std::vector<Ending> endings = {
      {"gulo", "গুলো"},
      {"ta", "টা"},
      {"y", "য়"},
      {"o", "ও"},
      {"khanayo", "খানায়ও"},
      {"r", "র"},
      {"ye", "ে"},                           // after a vowel the search writes য়ে
      {"gula", "গুলো"},                       // the letters cannot give it
      {"Ta", "টা"},                          // not lower case
      {"tukudwaraderkei", "টুকুদ্বারাদেরকেই"},  // longer than 13 letters
      {"ta", "তা"},                          // key already taken
  };
  auto map = build_suffix_map(rules(), endings);
  EXPECT_EQ(
      map.entries,
      (std::map<std::string, std::string>{
          {"gulo", "গুলো"}, {"khanayo", "খানায়ও"}, {"o", "ও"}, {"r", "র"}, {"ta", "টা"}, {"y", "য়"}, {"ye", "ে"}}));
  ASSERT_EQ(map.rejected.size(), 4u);
  for (const auto& [key, bangla] : map.entries) EXPECT_TRUE(suffix_reading(rules(), {key, bangla})) << key;
  EXPECT_EQ(write_suffix_map(map.entries),
            R"({"gulo":"গুলো","khanayo":"খানায়ও","o":"ও","r":"র","ta":"টা","y":"য়","ye":"ে"})");
}

TEST(Autocorrect, ReadsListsAndEnglishWords) {
  std::string error;
  auto listed = read_corrections("# ordinals\n1st\t১ম\n\nabong\tএবং\n", &error);
  ASSERT_TRUE(listed) << error;
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_EQ((*listed)[1].typed, "abong");
  EXPECT_EQ((*listed)[1].bangla, "এবং");
  EXPECT_FALSE(read_corrections("1st\n", &error));
  EXPECT_FALSE(read_corrections("1st\t১ম\textra\n", &error));

  std::vector<english::EnglishWord> words(4);
  words[0] = {"zoom", {"জুম", "যুম"}};
  words[1] = {"gone", {"গন"}, false, false, true};  // removed
  words[2] = {"empty", {}};
  words[3] = {"car", {"কার"}, true};  // the letters mean চার first
  auto english = english_corrections(words);
  ASSERT_EQ(english.size(), 1u);
  EXPECT_EQ(english[0].bangla, "জুম");
}

TEST(Autocorrect, BuildsCheckedValuesAndWritesThemOneALine) {
  AutocorrectInput input;
  input.listed = {{"1st", "১ম"},
                  {".com", ".কম"},
                  {"abong", "এবং"},
                  {"ami", "আমি"},   // the rules already give it
                  {"x y", "এক্স"}};  // a space cannot be typed into a key
  input.english = {{"Hello", "হ্যালো"},
                   {"academy", "অ্যাকাডেমি"},
                   {"abong", "আবং"},  // key taken by our list
                   {"word", "ক্ম"}};   // no roman spelling gives it
  auto map = build_autocorrect_map(rules(), input);
  EXPECT_EQ(map.entries,
            (std::map<std::string, std::string>{
                {".com", ".`kom"}, {"1st", "1m"}, {"abong", "ebong"}, {"academy", "aZkaDemi"}, {"hello", "hyalO"}}));
  EXPECT_EQ(map.rejected.size(), 4u);
  EXPECT_EQ(write_autocorrect_map(map.entries),
            "{\r\n"
            "  \".com\": \".`kom\",\r\n"
            "  \"1st\": \"1m\",\r\n"
            "  \"abong\": \"ebong\",\r\n"
            "  \"academy\": \"aZkaDemi\",\r\n"
            "  \"hello\": \"hyalO\"\r\n"
            "}\r\n");
  EXPECT_EQ(write_autocorrect_map({}), "{\r\n}\r\n");
}

}  // namespace
