/*
 * Checks that the compiled-in English word list parses and loads into a table with one entry per
 * parsed word. Each entry must already be normalised, carry at least one Bangla spelling, and be
 * neither checked nor removed. Every row it yields must be "shipped" and sorted by English word.
 */
#include "embedded.h"
#include "english.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zarvik;

TEST(CompiledEnglishWords, LoadIntoAStoreOfNormalisedShippedRows) {
  auto list = english::parse_word_list(embedded::text(embedded::Blob::EnglishWords));
  ASSERT_TRUE(list);
  auto store = english::load(embedded::text(embedded::Blob::EnglishWords));
  EXPECT_EQ(store.table->size(), list->size()) << "every word unique and already normalised";
  for (const auto& [key, w] : *store.table) {
    EXPECT_EQ(english::normalize_word(w), w);
    EXPECT_FALSE(w.bn.empty()) << key;
    EXPECT_FALSE(w.checked || w.removed) << key;
  }
  auto rows = english::rows(store);
  EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](const auto& r) { return r.status == "shipped"; }));
  EXPECT_TRUE(
      std::is_sorted(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.word.en < b.word.en; }));
}
