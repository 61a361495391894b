#include "model.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

#include <cstring>
#include <functional>
#include <fstream>
#include <map>
#include <random>
#include <set>

using namespace zarvik;
using model::ScoredId;

namespace {

// A small model that exercises every lookup:
//   0 <s>  1 আমি  2 ভাত  3 খাই  4 তুমি  5 বাংলাদেশ  6 আই  7 কাকা  8 কোকো
model::UnpackedModel small_tables() {
  model::UnpackedModel t;
  t.words = {"<s>", "আমি", "ভাত", "খাই", "তুমি", "বাংলাদেশ", "আই", "কাকা", "কোকো"};
  t.unigrams = {195, 40, 60, 80, 50, 100, 120, 90, 110};
  t.bigrams.resize(t.words.size());
  t.bigrams[0] = {{1, 10}, {4, 12}};
  t.bigrams[1] = {{2, 20}, {3, 30}};
  t.bigrams[2] = {{3, 5}, {0, 6}, {8, 40}, {7, 40}};
  // Given out of key order: the writer sorts them.
  t.trigrams = {{1, 2, {{3, 2}}}, {0, 1, {{3, 8}, {4, 60}}}};
  t.roman = {
      {"bangladesh", {{5, 255}}}, {"ami", {{1, 255}, {4, 128}, {1, 100}}}, {"amar", {{1, 200}}}, {"a", {{1, 10}}}};
  return t;
}

std::string write(const model::UnpackedModel& t) {
  std::string error;
  std::string bytes = model::write_model(t, &error);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

std::shared_ptr<const model::LanguageModel> open(std::string bytes) {
  std::string error;
  auto m = model::parse(std::move(bytes), &error);
  EXPECT_TRUE(m) << error;
  return m;
}

std::vector<ScoredId> list(model::Entries e) { return {e.begin(), e.end()}; }

class SmallModel : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes = write(small_tables());
    m = open(bytes);
    ASSERT_TRUE(m);
  }
  std::string bytes;
  std::shared_ptr<const model::LanguageModel> m;
};

TEST_F(SmallModel, WordsAndIds) {
  EXPECT_EQ(m->word_count, 9u);
  EXPECT_EQ(model::word(*m, 0), "<s>");
  EXPECT_EQ(model::word(*m, 5), "বাংলাদেশ");
  EXPECT_EQ(model::word(*m, 9), "");
  ASSERT_EQ(m->ids.size(), 9u);
  for (uint32_t id = 0; id < 9; ++id) EXPECT_EQ(m->ids.find(model::word(*m, id)), id);
  for (const char* absent : {"", "আম", "আমিi", "<s> "}) EXPECT_FALSE(m->ids.contains(absent)) << absent;
}

TEST_F(SmallModel, FollowerLists) {
  EXPECT_EQ(list(model::bigrams(*m, 1)), (std::vector<ScoredId>{{2, 20}, {3, 30}}));
  EXPECT_TRUE(model::bigrams(*m, 3).empty());
  EXPECT_TRUE(model::bigrams(*m, 9).empty());
  EXPECT_TRUE(model::bigrams(*m, 0xFFFFFFFF).empty());
  EXPECT_EQ(list(model::trigrams(*m, 0, 1)), (std::vector<ScoredId>{{3, 8}, {4, 60}}));
  EXPECT_EQ(list(model::trigrams(*m, 1, 2)), (std::vector<ScoredId>{{3, 2}}));
  EXPECT_TRUE(model::trigrams(*m, 1, 0).empty());
  EXPECT_TRUE(model::trigrams(*m, 2, 1).empty());
}

TEST_F(SmallModel, ScoresBackOffTwoLevels) {
  struct Case {
    std::vector<uint32_t> context;
    uint32_t id;
    float expected;
  } cases[] = {
      {{}, 1, -2.0f},         // unigram, no penalty without context
      {{0}, 1, -0.898f},      // "<s>" uses the bigram list of id 0
      {{0, 1}, 3, -0.4f},     // trigram
      {{0, 1}, 2, -1.398f},   // pair known, word only a bigram follower
      {{4, 1}, 3, -1.898f},   // absent pair falls back to the last word's bigrams
      {{0, 1}, 5, -5.796f},   // in neither list: one unigram penalty, not two
      {{1}, 5, -5.796f},      //
      {{7, 0, 1}, 3, -0.4f},  // only the last two context ids count
      {{}, 9, -12.75f},       // outside the vocabulary: the least probable score
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(model::score(*m, c.context, c.id), c.expected) << "id " << c.id << " after " << c.context.size();
  }
  // Computed in single precision with the nearest single-precision constants.
  EXPECT_EQ(model::score(*m, std::vector<uint32_t>{0, 1}, 5), 100 * -0.05f + -0.796f);
  EXPECT_EQ(model::score(*m, std::vector<uint32_t>{0}, 1), 10 * -0.05f + -0.398f);
}

TEST_F(SmallModel, Predictions) {
  auto ids = [](const std::vector<model::Prediction>& p) {
    std::vector<uint32_t> out;
    for (auto& x : p) out.push_back(x.id);
    return out;
  };
  std::vector<uint32_t> ctx{0, 1};
  auto p = model::predict(*m, ctx, 10);
  // 3 is a trigram and a bigram follower: once, with its trigram score.
  ASSERT_EQ(ids(p), (std::vector<uint32_t>{3, 2, 4}));
  EXPECT_FLOAT_EQ(p[0].score, -0.4f);
  EXPECT_FLOAT_EQ(p[1].score, -1.398f);
  EXPECT_FLOAT_EQ(p[2].score, -3.0f);  // trigram follower 4 at byte 60 stays below bigram follower 2

  EXPECT_EQ(ids(model::predict(*m, ctx, 2)), (std::vector<uint32_t>{3, 2}));
  EXPECT_TRUE(model::predict(*m, ctx, 0).empty());
  EXPECT_TRUE(model::predict(*m, {}, 10).empty());
  // Id 0 is never predicted; equal scores keep list order (8 before 7).
  EXPECT_EQ(ids(model::predict(*m, std::vector<uint32_t>{2}, 10)), (std::vector<uint32_t>{3, 8, 7}));
  EXPECT_TRUE(model::predict(*m, std::vector<uint32_t>{9}, 10).empty());
}

TEST_F(SmallModel, RomanLists) {
  auto r = model::roman_candidates(*m, "ami");
  ASSERT_EQ(r.size(), 3u);  // a repeated id comes back twice
  EXPECT_EQ(r[0].id, 1u);
  EXPECT_EQ(r[0].weight, 1.0f);
  EXPECT_EQ(r[1].id, 4u);
  EXPECT_EQ(r[1].weight, 128.0f / 255.0f);
  EXPECT_EQ(r[2].id, 1u);
  EXPECT_EQ(model::roman_candidates(*m, "a").size(), 1u);
  EXPECT_EQ(model::roman_candidates(*m, "bangladesh").at(0).id, 5u);
  for (const char* absent : {"am", "amii", "amarr", "", "b", "bangladeshi", "Ami"}) {
    EXPECT_TRUE(model::roman_candidates(*m, absent).empty()) << absent;
  }
}

TEST_F(SmallModel, RomanNeighbours) {
  auto ids = [&](std::string_view typed) {
    std::vector<uint32_t> out;
    for (auto& r : model::roman_neighbours(*m, typed)) out.push_back(r.id);
    return out;
  };
  const struct {
    std::string_view typed;
    std::vector<uint32_t> ids;
  } cases[] = {
      {"bangladash", {5}},   // a vowel changed
      {"bangldesh", {5}},    // a letter left out
      {"bangladeshh", {5}},  // a letter added
      {"bnagladesh", {5}},   // two letters swapped
      {"vangladesh", {5}},   // v for b
      {"bangladexh", {}},    // x is not written for s
      {"amii", {1, 4}},      // each word once, heaviest first
      {"Bangladash", {}},   {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ids(c.typed), c.ids) << c.typed;
  auto r = model::roman_neighbours(*m, "amii");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].weight, 1.0f);
}

TEST(Skeleton, Keys) {
  std::pair<const char*, const char*> cases[] = {
      {"বাংলাদেশ", "bnlds"},       {"কাকা", "k"}, {"সংসার", "snsr"}, {"ক্য", "k"},   {"যম", "jm"}, {"আই", ""},
      {"\u09DC\u098B\u09C3", "r"}, {"", ""},      {"ক-ক", "k"},      {"abc১২", ""},
  };
  for (auto [text, key] : cases) EXPECT_EQ(model::skeleton_key(text), key) << text;
}

std::vector<uint32_t> indexed(const model::LanguageModel& m, std::string_view key) {
  auto ids = model::lookup_word_index(m, key);
  return {ids.begin(), ids.end()};
}

TEST_F(SmallModel, WordIndex) {
  EXPECT_EQ(indexed(*m, "k"), (std::vector<uint32_t>{3, 7, 8}));
  EXPECT_EQ(indexed(*m, "bnlds"), (std::vector<uint32_t>{5}));
  EXPECT_TRUE(indexed(*m, "").empty());  // আই has no skeleton
  EXPECT_TRUE(indexed(*m, "x").empty());
}

TEST(Shortened, VowelsLeftOut) {
  struct Case {
    const char* typed;
    const char* key;
    bool shortens;
  } cases[] = {
      {"kmn", "kemon", true},     {"tmr", "tomar", true},   {"tomr", "tomar", true},    // all or some vowels
      {"amr", "amar", true},      {"vlo", "valo", true},    {"bhi", "bhai", true},      // first or last kept
      {"jnno", "jonno", true},    {"bhlo", "bhalo", true},                              // letters already together
      {"amar", "amar", false},                                                          // nothing left out
      {"amer", "amar", false},    {"kmun", "kemon", false}, {"kmeon", "kemon", false},  // vowels changed, moved
      {"ar", "amar", false},      {"amrr", "amar", false},                              // a consonant lost or added
      {"mr", "amar", false},                                                            // the first vowel left out
      {"sunno", "sununo", false}, {"khn", "kohon", false},  // two letters brought together read as one
      {"", "a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(model::shortens(c.typed, c.key), c.shortens) << c.typed << " " << c.key;
}

// Only the words at least as likely as the gate (a byte of 66 at most) are
// offered for a shortened spelling, most probable first, whatever key of
// theirs it shortens.
TEST(Shortened, CommonWordsOnly) {
  model::UnpackedModel t;
  t.words = {"<s>", "কেমন", "কমান", "কামান", "ভালো", "ক"};
  t.unigrams = {195, 60, 66, 67, 40, 50};
  t.bigrams.resize(t.words.size());
  t.roman = {
      {"kemon", {{1, 255}}}, {"koman", {{3, 255}, {2, 40}}},  // the rare word first: only the common one is offered
      {"kaman", {{3, 255}}}, {"bhalo", {{4, 255}}},          {"valo", {{4, 128}}}, {"ko", {{5, 255}}}};
  auto m = open(write(t));
  ASSERT_TRUE(m);
  EXPECT_EQ(model::shortened_words(*m, "kmn"), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(model::shortened_words(*m, "vl"), (std::vector<uint32_t>{4}));
  EXPECT_EQ(model::shortened_words(*m, "bhl"), (std::vector<uint32_t>{4}));
  for (const char* none : {"kemon", "k", "kamn", "bl", "", "KMN"})
    EXPECT_TRUE(model::shortened_words(*m, none).empty()) << none;
}

// Vocabularies the compiled-in model never has: id 0 with a skeleton, a
// repeated text, bytes that are not UTF-8.
TEST(ModelVocabulary, OddWords) {
  model::UnpackedModel t;
  t.words = {"কা", "কি", "\xff", "কি", "\xc3", "কে"};
  t.unigrams.assign(t.words.size(), 100);
  t.bigrams.resize(t.words.size());
  auto m = open(write(t));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->ids.find("কি"), 3u);  // the highest id of a text wins
  EXPECT_EQ(model::word(*m, 2), "");
  EXPECT_EQ(m->ids.find(""), 4u);
  EXPECT_EQ(m->ids.size(), 4u);
  EXPECT_EQ(indexed(*m, "k"), (std::vector<uint32_t>{1, 3, 5}));  // never id 0
  EXPECT_EQ(model::unpack(*m).words, (std::vector<std::string>{"কা", "কি", "", "কি", "", "কে"}));
}

TEST(ModelVocabulary, EmptyModelOpensAndAnswersNothing) {
  auto m = open(write({}));
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->ids.empty());
  EXPECT_TRUE(model::bigrams(*m, 0).empty());
  EXPECT_TRUE(model::trigrams(*m, 0, 0).empty());
  EXPECT_TRUE(model::roman_candidates(*m, "a").empty());
  EXPECT_TRUE(model::predict(*m, std::vector<uint32_t>{0, 0}, 5).empty());
  EXPECT_TRUE(indexed(*m, "k").empty());
}

// Lookups of two models agree everywhere the tables can be asked.
void expect_same_lookups(const model::LanguageModel& a, const model::LanguageModel& b, const model::UnpackedModel& t) {
  ASSERT_EQ(a.word_count, b.word_count);
  for (uint32_t id = 0; id <= a.word_count; ++id) {
    EXPECT_EQ(model::word(a, id), model::word(b, id));
    EXPECT_EQ(list(model::bigrams(a, id)), list(model::bigrams(b, id)));
    for (uint32_t prev = 0; prev <= a.word_count; ++prev) {
      EXPECT_EQ(list(model::trigrams(a, prev, id)), list(model::trigrams(b, prev, id)));
      for (uint32_t w = 0; w <= a.word_count; ++w) {
        std::vector<uint32_t> ctx{prev, id};
        EXPECT_EQ(model::score(a, ctx, w), model::score(b, ctx, w));
      }
      auto pa = model::predict(a, std::vector<uint32_t>{prev, id}, 100),
           pb = model::predict(b, std::vector<uint32_t>{prev, id}, 100);
      ASSERT_EQ(pa.size(), pb.size());
      for (size_t i = 0; i < pa.size(); ++i) EXPECT_TRUE(pa[i].id == pb[i].id && pa[i].score == pb[i].score);
    }
  }
  for (const auto& r : t.roman) {
    auto ra = model::roman_candidates(a, r.key), rb = model::roman_candidates(b, r.key);
    ASSERT_EQ(ra.size(), rb.size());
    for (size_t i = 0; i < ra.size(); ++i) EXPECT_TRUE(ra[i].id == rb[i].id && ra[i].weight == rb[i].weight);
  }
  ASSERT_EQ(a.ids.size(), b.ids.size());
  for (uint32_t id = 0; id < a.word_count; ++id)
    EXPECT_EQ(a.ids.find(model::word(a, id)), b.ids.find(model::word(b, id)));
}

TEST_F(SmallModel, UnpackWriteOpenRoundTripThroughAFile) {
  model::UnpackedModel t = model::unpack(*m);
  EXPECT_EQ(t.words, small_tables().words);
  EXPECT_EQ(t.bigrams, small_tables().bigrams);
  // Unpacked in key order.
  ASSERT_EQ(t.trigrams.size(), 2u);
  EXPECT_EQ(std::pair(t.trigrams[0].first, t.trigrams[0].second), std::pair(0u, 1u));
  ASSERT_EQ(t.roman.size(), 4u);
  EXPECT_EQ(t.roman[0].key, "a");
  EXPECT_EQ(t.roman[3].key, "bangladesh");

  std::string again = write(t);
  EXPECT_EQ(again, bytes);
  TempFolder dir;
  auto path = dir / "model.bin";
  std::ofstream(path, std::ios::binary) << again;
  std::string error;
  auto reopened = model::open_file(path, &error);
  ASSERT_TRUE(reopened) << error;
  expect_same_lookups(*m, *reopened, t);

  EXPECT_FALSE(model::open_file(dir / "absent.bin", &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(ModelWriter, SortsKeysStablyAndKeepsListOrder) {
  model::UnpackedModel t;
  t.words = {"<s>", "ক", "খ", "গ", "ঘ", "ঙ", "চ"};
  t.unigrams.assign(7, 50);
  t.bigrams.resize(7);
  t.trigrams = {{2, 0, {{6, 1}}}, {1, 5, {{4, 9}, {3, 2}}}, {1, 2, {}}};
  t.roman = {{"ab", {{2, 3}}}, {"b", {}}, {"a", {{3, 1}, {2, 9}}}};
  auto m = open(write(t));
  ASSERT_TRUE(m);
  auto u = model::unpack(*m);
  ASSERT_EQ(u.trigrams.size(), 3u);
  EXPECT_EQ(std::pair(u.trigrams[0].first, u.trigrams[0].second), std::pair(1u, 2u));
  EXPECT_EQ(std::pair(u.trigrams[1].first, u.trigrams[1].second), std::pair(1u, 5u));
  EXPECT_EQ(u.trigrams[1].entries, (std::vector<ScoredId>{{4, 9}, {3, 2}}));
  EXPECT_EQ(std::pair(u.trigrams[2].first, u.trigrams[2].second), std::pair(2u, 0u));
  ASSERT_EQ(u.roman.size(), 3u);
  EXPECT_EQ(u.roman[0].key, "a");
  EXPECT_EQ(u.roman[0].entries, (std::vector<ScoredId>{{3, 1}, {2, 9}}));
  EXPECT_EQ(u.roman[1].key, "ab");
  EXPECT_EQ(u.roman[2].key, "b");
}

TEST(ModelWriter, RefusesTablesItCannotWriteFaithfully) {
  std::string error;
  auto t = small_tables();
  t.roman[0].entries.push_back({1u << 24, 0});
  EXPECT_TRUE(model::write_model(t, &error).empty());
  EXPECT_NE(error.find("24 bits"), std::string::npos);

  t = small_tables();
  t.unigrams.pop_back();
  EXPECT_TRUE(model::write_model(t, &error).empty());
  t = small_tables();
  t.bigrams.pop_back();
  EXPECT_TRUE(model::write_model(t, &error).empty());
}

// Keys that share their first eight bytes are ordered by the rest, and a key
// that repeats the one before is refused however long it is.
TEST(ModelReader, LongRomanKeysOrderedPastTheirFirstBytes) {
  auto t = small_tables();
  t.roman = {{"bangladesh", {{5, 255}}}, {"bangladeshe", {{5, 9}}}, {"bangladeshi", {{5, 7}}}};
  const std::string bytes = write(t);
  ASSERT_TRUE(open(bytes));
  const size_t last = bytes.rfind("bangladeshi");
  ASSERT_NE(last, std::string::npos);
  for (char c : {'a', 'e'}) {
    std::string b = bytes;
    b[last + 10] = c;  // before or the same as the key before it
    std::string error;
    EXPECT_FALSE(model::parse(b, &error)) << c;
    EXPECT_NE(error.find("roman keys are not strictly ascending at 2"), std::string::npos) << error;
  }
}

// Each damaged copy of the small model is refused with a reason.
TEST_F(SmallModel, RefusesDamagedModels) {
  auto put32 = [](std::string& b, size_t pos, uint32_t v) { std::memcpy(b.data() + pos, &v, 4); };
  auto get32 = [](const std::string& b, size_t pos) {
    uint32_t v;
    std::memcpy(&v, b.data() + pos, 4);
    return v;
  };
  const uint32_t V = m->word_count;
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* reason;
  };
  const auto& M = *m;
  std::vector<Case> cases = {
      {"29 bytes", [](std::string& b) { b.resize(29); }, "header"},
      {"wrong magic", [](std::string& b) { b[5] = '2'; }, "ZVKLM1"},
      {"one byte short", [](std::string& b) { b.pop_back(); }, "sections need"},
      {"huge V", [&](std::string& b) { put32(b, 6, 0xFFFFFFFF); }, "word offsets run past"},
      {"huge B", [&](std::string& b) { put32(b, 10, 0x40000000); }, "roman key offsets run past"},
      {"huge L", [&](std::string& b) { put32(b, 26, 0xFFFFFFFF); }, "sections need"},
      {"W beyond the bytes", [&](std::string& b) { put32(b, M.word_offsets + 4 * V, 0xFFFFFF00); }, "run past the end"},
      {"word offsets decrease", [&](std::string& b) { put32(b, M.word_offsets + 4, get32(b, M.word_offsets + 8) + 1); },
       "word offsets decrease"},
      {"bigram offset past B",
       [&](std::string& b) { put32(b, M.bigram_offsets + 4 * V, get32(b, M.bigram_offsets + 4 * V) + 1); },
       "bigram offsets point past"},
      {"bigram offsets decrease", [&](std::string& b) { put32(b, M.bigram_offsets, 3); }, "bigram offsets decrease"},
      {"bigram id not below V", [&](std::string& b) { put32(b, M.bigram_entries + 4, V << 8); }, "bigram entry 1"},
      {"trigram keys repeat",
       [&](std::string& b) { std::memcpy(b.data() + M.trigram_keys + 8, b.data() + M.trigram_keys, 8); },
       "not strictly ascending"},
      {"trigram key id not below V", [&](std::string& b) { put32(b, M.trigram_keys + 8 + 4, V); }, "trigram key 1"},
      {"trigram offsets past E", [&](std::string& b) { put32(b, M.trigram_offsets + 8, 99); }, "trigram offsets"},
      {"trigram id not below V", [&](std::string& b) { put32(b, M.trigram_entries, 0xFFFFFF00); }, "trigram entry 0"},
      {"roman key with a capital", [&](std::string& b) { b[M.roman_key_text + 1] = 'M'; }, "a-z"},
      {"roman key with a digit", [&](std::string& b) { b[M.roman_key_text] = '1'; }, "a-z"},
      {"roman keys unsorted", [&](std::string& b) { b[M.roman_key_text + 8] = 'a'; }, "roman keys are not strictly"},
      {"roman key offsets decrease", [&](std::string& b) { put32(b, M.roman_key_offsets + 8, 0); },
       "roman key offsets decrease"},
      {"huge K", [&](std::string& b) { put32(b, 22, 0x10000000); }, "roman key offsets run past"},
      {"roman list offsets past L", [&](std::string& b) { put32(b, M.roman_list_offsets + 4 * 4, 77); },
       "roman list offsets point past"},
      {"roman id not below V", [&](std::string& b) { put32(b, M.roman_entries, 9 << 8); }, "roman list entry 0"},
  };
  for (const auto& c : cases) {
    std::string b = bytes;
    c.damage(b);
    std::string error;
    EXPECT_FALSE(model::parse(b, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_FALSE(model::parse_view(b)) << c.what;
  }
  std::string longer = bytes + std::string(7, '\x7f');
  EXPECT_TRUE(model::parse(longer));
}

// Exercises every read path of a model that opened.
void read_everything(const model::LanguageModel& m) {
  uint32_t V = m.word_count;
  for (uint32_t id = 0; id <= V; ++id) {
    (void)model::word(m, id);
    for (ScoredId e : model::bigrams(m, id)) ASSERT_LT(e.id, V);
    for (uint32_t prev : {0u, 1u, id}) {
      std::vector<uint32_t> ctx{prev, id};
      (void)model::score(m, ctx, id);
      (void)model::predict(m, ctx, 50);
    }
  }
  auto t = model::unpack(m);
  for (const auto& r : t.roman) (void)model::roman_candidates(m, r.key);
  (void)model::lookup_word_index(m, "k");
  (void)model::shortened_words(m, "kmn");
  (void)model::write_model(t);
}

// Random damage to a valid model: whatever opens must read safely.
TEST_F(SmallModel, SurvivesRandomDamage) {
  std::mt19937 rng(20240601);
  int opened = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string b = bytes;
    int kind = round % 4;
    if (kind == 0) {
      b.resize(rng() % b.size());
    } else if (kind == 1) {
      // Bytes of the header and the offset tables, where damage matters most.
      for (int i = 0, n = 1 + rng() % 3; i < n; ++i)
        b[rng() % std::min<size_t>(b.size(), 120)] = static_cast<char>(rng());
    } else {
      for (int i = 0, n = 1 + rng() % 4; i < n; ++i) b[rng() % b.size()] = static_cast<char>(rng());
    }
    auto damaged = model::parse(std::move(b));
    if (damaged) {
      ++opened;
      read_everything(*damaged);
    }
  }
  // Random bytes behind a valid magic and small counts.
  for (int round = 0; round < 5000; ++round) {
    std::string b(30 + rng() % 400, '\0');
    for (auto& c : b) c = static_cast<char>(rng());
    std::memcpy(b.data(), "ZVKLM1", 6);
    for (size_t pos = 6; pos < 30; pos += 4) b[pos + 1] = b[pos + 2] = b[pos + 3] = 0, b[pos] &= 0x0F;
    if (auto damaged = model::parse(std::move(b))) {
      ++opened;
      read_everything(*damaged);
    }
  }
  EXPECT_GT(opened, 0);  // some damage lands where nothing depends on it
}

// A model whose first word has 20 followers, ids 2 to 21 in list order.
std::shared_ptr<const model::LanguageModel> many_followers() {
  model::UnpackedModel t;
  t.words = {"<s>", "কক"};
  for (char32_t c = 0x0996; c < 0x0996 + 20; ++c) {
    std::string w = "ক";
    w += static_cast<char>(0xE0), w += static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
        w += static_cast<char>(0x80 | (c & 0x3F));
    t.words.push_back(w);
  }
  t.unigrams.assign(t.words.size(), 100);
  t.bigrams.resize(t.words.size());
  for (uint32_t id = 2; id < t.words.size(); ++id) t.bigrams[1].push_back({id, static_cast<uint8_t>(id)});
  return open(write(t));
}

TEST(ModelNewPairs, KeepsOnlyPairsWorthSharing) {
  auto m = many_followers();
  ASSERT_TRUE(m);
  std::string first(model::word(*m, 1));
  auto pair = [&](uint32_t second) { return first + " " + std::string(model::word(*m, second)); };
  std::map<std::string, uint32_t> pairs = {
      {pair(17), 3},                                 // 16th follower: known
      {pair(18), 3},                                 // 17th follower: new
      {pair(3), 2},                                  // counted twice
      {pair(4), 9},                                  // already sent
      {first + std::string(model::word(*m, 5)), 3},  // no space
      {"খখ গগ", 5},                                  // words unknown to the model
      {first + " x", 4},                             // second word not shareable
  };
  std::set<std::string> sent = {pair(4)};
  auto shareable = [](std::string_view w) { return w != "x"; };

  using Yield = std::vector<std::pair<std::string, uint32_t>>;
  EXPECT_EQ(model::new_pairs(pairs, sent, m.get(), shareable), (Yield{{pair(18), 3}, {"খখ গগ", 5}}));
  // Without a model, or with an empty one, every pair is new to it.
  Yield all = {{pair(17), 3}, {pair(18), 3}, {"খখ গগ", 5}};
  EXPECT_EQ(model::new_pairs(pairs, sent, nullptr, shareable), all);
  auto empty = open(write({}));
  EXPECT_EQ(model::new_pairs(pairs, sent, empty.get(), shareable), all);
}

}  // namespace
