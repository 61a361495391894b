#include "places.h"

#include <gtest/gtest.h>

using namespace zarvik;

namespace {

const parser::RuleSet& rules() {
  static const auto r = [] {
    std::string error;
    return parser::load_rules(parser::phonetic_rules_text(), parser::RuleKind::Phonetic, &error);
  }();
  return *r;
}

}  // namespace

TEST(PlaceNames, ReadsTheThreeSources) {
  auto cities = places::read_cldr_places(
      "city\tAmerica/Port_of_Spain\tপোর্ট অফ স্পেন\nterritory\tBD\tবাংলাদেশ\n# a note\ncity\tAsia/Dhaka\t\n");
  ASSERT_EQ(cities.size(), 2u);
  EXPECT_EQ(cities[0].bangla, "পোর্ট অফ স্পেন");
  EXPECT_EQ(cities[0].english, "Port of Spain");
  EXPECT_EQ(cities[1].english, "");  // a territory's id is a code
  auto countries = places::read_iso_3166_1("iso_3166-1\t\tJapan\tজাপান\niso_3166-1\t\tNowhere\t\n");
  ASSERT_EQ(countries.size(), 1u);
  EXPECT_EQ(countries[0].english, "Japan");
  auto regions = places::read_iso_3166_2("AD-02\tCanillo\tক্যানিলো\n");
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].bangla, "ক্যানিলো");
}

// The rows the dictionary and the model read: the romanizer's spelling and
// the English name, one row per Bangla name; names of several words and
// what no rule can make left out.
TEST(PlaceNames, RowsCarryTheRomanizersAndTheEnglishSpellings) {
  const romanizer::Romanizer romanizer(rules());
  const auto rows = places::gazetteer_rows({{"টোকিও", "Tokyo"},
                                            {"টোকিও", "Tokio"},               // a second source: one row
                                            {"কুরাসাও", "Curaçao"},            // accented: no English form
                                            {"নিউ ইয়র্ক", "New York"},         // several words
                                            {"গিনি-বিসাউ", "Guinea-Bissau"},  // a hyphen separates words
                                            {"আরুবা", "Aruba Island"},         // words do not match: no English form
                                            {"abc", "Abc"}},                  // not Bangla
                                           romanizer);
  const std::string& t = rows.text;
  EXPECT_NE(t.find("টোকিও\ttokio|tokyo\n"), std::string::npos) << t;
  EXPECT_NE(t.find("কুরাসাও\t"), std::string::npos) << t;
  EXPECT_NE(t.find("আরুবা\taruba\n"), std::string::npos) << t;
  for (const char* absent : {"curacao", "cura", "new", "york", "guinea", "bissau", "island", "abc"}) {
    EXPECT_EQ(t.find(absent), std::string::npos) << absent << "\n" << t;
  }
  EXPECT_EQ(rows.skipped.size(), 3u);
  // Every row reads as our gazetteer lists do.
  std::vector<std::string> bad;
  auto names = sources::read_gazetteer(t, &bad);
  EXPECT_TRUE(bad.empty());
  EXPECT_EQ(names.size(), 3u);
}
