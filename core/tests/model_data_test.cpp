// The compiled-in word model: its structure and a few telling rows. The
// lookups themselves are tested on a small hand-made model.
#include "model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace zarvik;

namespace {

const model::LanguageModel& builtin() {
  static auto m = model::open_builtin();
  return *m;
}

uint32_t id_of(std::string_view w) {
  auto id = builtin().ids.find(w);
  EXPECT_TRUE(id) << w;
  return id.value_or(0);
}

uint8_t unigram(std::string_view w) { return builtin().bytes[builtin().unigrams + id_of(w)]; }

TEST(CompiledModel, OpensInPlaceAndFillsItsBytesExactly) {
  std::string error;
  auto m = model::open_builtin(&error);
  ASSERT_TRUE(m) << error;
  auto bytes = model::builtin_bytes();
  EXPECT_EQ(m->bytes, bytes.data()) << "read where it lies, not copied";
  EXPECT_TRUE(m->owned.empty());

  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return uint64_t{v};
  };
  uint64_t V = u32(6), B = u32(10), T = u32(14), E = u32(18), K = u32(22), L = u32(26);
  uint64_t W = m->word_text_length, R = u32(m->roman_key_offsets + 4 * K);
  uint64_t computed = 30 + 4 * (V + 1) + W + V + 4 * (V + 1) + 4 * B + 8 * T + 4 * (T + 1) + 4 * E + 4 * (K + 1) + R +
                      4 * (K + 1) + 4 * L;
  EXPECT_EQ(computed, bytes.size());
  EXPECT_EQ(model::word(*m, 0), "<s>");
  EXPECT_EQ(m->ids.size(), m->word_count) << "word texts are unique";
}

TEST(CompiledModel, ListsFollowTheDataConventions) {
  const auto t = model::unpack(builtin());
  // Ids run from the most to the least probable word ("<s>" apart).
  EXPECT_TRUE(std::is_sorted(t.unigrams.begin() + 1, t.unigrams.end()));
  auto by_score = [](const std::vector<model::ScoredId>& l) {
    return std::is_sorted(l.begin(), l.end(), [](auto a, auto b) { return a.score < b.score; });
  };
  auto names_start = [](const std::vector<model::ScoredId>& l) {
    return std::any_of(l.begin(), l.end(), [](auto e) { return e.id == 0; });
  };
  for (const auto& list : t.bigrams) {
    ASSERT_LE(list.size(), 32u);
    ASSERT_TRUE(by_score(list));
    ASSERT_FALSE(names_start(list));
  }
  ASSERT_FALSE(t.trigrams.empty());
  EXPECT_EQ(t.trigrams.front().first, 0u) << "the first trigram keys open a sentence";
  for (const auto& tri : t.trigrams) {
    ASSERT_TRUE(!tri.entries.empty() && tri.entries.size() <= 12);
    ASSERT_TRUE(by_score(tri.entries));
    ASSERT_FALSE(names_start(tri.entries));
  }
  for (const auto& r : t.roman) {
    ASSERT_TRUE(!r.entries.empty() && r.entries.size() <= 24) << r.key;
    ASSERT_EQ(r.entries.front().score, 255) << r.key;
    ASSERT_TRUE(std::is_sorted(r.entries.begin(), r.entries.end(), [](auto a, auto b) { return a.score > b.score; }))
        << r.key;
    ASSERT_FALSE(names_start(r.entries)) << r.key;
  }
}

TEST(CompiledModel, CommonWordsOutscoreRareOnes) {
  // Seen often in the text, or early in their dictionary group, against
  // words from the end of theirs (old verb forms, rare compounds).
  const std::pair<const char*, const char*> pairs[] = {
      {"আমি", "বলিতেছি"}, {"করা", "বিক্ষুব্ধ"}, {"তুমি", "করিলেন"}, {"ভালো", "তুমি"}};
  for (auto [common, rare] : pairs) EXPECT_LT(unigram(common), unigram(rare)) << common << " " << rare;
  // Old verb forms and rare compounds that only hunspell-bn holds and no
  // text shows are never offered: they have no id at all.
  for (const char* w : {"বলিতেছিলেন", "ঝঞ্ঝাবিক্ষুব্ধ"}) EXPECT_FALSE(builtin().ids.contains(w)) << w;
}

TEST(CompiledModel, TellingRows) {
  const auto& m = builtin();
  auto ami = model::roman_candidates(m, "ami");
  ASSERT_FALSE(ami.empty());
  EXPECT_EQ(model::word(m, ami.front().id), "আমি");
  EXPECT_EQ(ami.front().weight, 1.0f);

  const uint32_t sentence_start[] = {0};
  EXPECT_FALSE(model::predict(m, sentence_start, 5).empty());
  for (const char* w : {"আমি", "করা", "ফাইল"}) {
    const uint32_t context[] = {id_of(w)};
    EXPECT_FALSE(model::predict(m, context, 5).empty()) << w;
  }
}

}  // namespace
