/*
 * Checks the spell data builder against the built-in search rules. Every letter list must end with
 * the letter alone, every pattern must compile, and the chunk total must be exactly 154. Given
 * patterns must come out unchanged, gates must match the dictionary groups one to one, and sample
 * chunks must fully match, or fail to match, chosen Bangla spellings.
 */
#include "spell_data.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <set>

#include "spell.h"
#include "spell_tables.h"

using namespace zarvik;

namespace {

const parser::RuleSet& search_rules() {
  // Loaded once on first use and shared by every test in this file.
  static auto rules = parser::load_rules(parser::search_pattern_rules_text(), parser::RuleKind::SearchPattern);
  return *rules;
}

TEST(SpellData, EveryChunkHasACompilingPatternAndTheGivenOnesStand) {
  auto data = datagen::build_spell_data(search_rules());
  size_t chunks = 0;
  for (const auto& [letter, list] : data["letters"].items()) {
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back()[0], letter);  // the letter alone closes its list
    for (const auto& pair : list) {
      ++chunks;
      RE2 re(pair[1].get<std::string>());
      EXPECT_TRUE(re.ok()) << pair[0];
    }
  }
  // The total number of entries across all letter lists; adding or removing a chunk in kChunks
  // means changing this count.
  EXPECT_EQ(chunks, 154u);
  for (const auto& [chunk, pattern] : datagen::kGivenPatterns)
    EXPECT_EQ(datagen::chunk_pattern(search_rules(), chunk), pattern) << chunk;

  // one gate for every dictionary group
  std::set<std::string> gated, groups(spell::group_keys().begin(), spell::group_keys().end());
  for (const auto& g : data["gates"]) gated.insert(g[0].get<std::string>());
  // Checking both the size and the set also fails if any group has two gates.
  EXPECT_EQ(data["gates"].size(), groups.size());
  EXPECT_EQ(gated, groups);
}

// A letter alone stands for itself or doubled (হ as well as হহ).
TEST(SpellData, BuiltChunksMatchTheirEverydaySpellings) {
  struct Case {
    const char* chunk;
    const char* bangla;
    bool matches;
  } cases[] = {
      {"shm", "শ্ম", true}, {"kkh", "ক্ষ", true}, {"ngg", "ঙ্গ", true}, {"tth", "ত্থ", true}, {"bh", "ভ", true},
      {"ch", "ছ", true},   {"ph", "ফ", true},   {"aa", "আ", true},   {"ksh", "খ", false}, {"ss", "ক", false},
      {"mb", "ম্ব", true},  {"nd", "ন্দ", true},  {"h", "হ", true},    {"h", "হহ", true},
  };
  // FullMatch needs the whole Bangla string to match, so "ksh" must not give খ and "ss" must not
  // give ক.
  for (const auto& c : cases) {
    std::string pattern = datagen::chunk_pattern(search_rules(), c.chunk);
    EXPECT_EQ(RE2::FullMatch(c.bangla, pattern), c.matches) << c.chunk << " " << pattern;
  }
}

}  // namespace
