/*
 * Builds, once, a synthetic language model sized like the shipped one from fixed seeds, then times
 * the model operations against it and against the built-in model. The tables, their written bytes
 * and the parsed view are each cached in a function static, so only the first benchmark to use
 * them pays to build them. Per-call inputs are drawn ahead into pools of 4096 and cycled with i &
 * 4095, so the timed loops neither allocate nor draw random numbers.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model.h"
#include "unicode.h"

using namespace zarvik;

namespace {

// A synthetic model with the proportions of the shipped one: 200,001 words of
// about 7 letters, 1.1 M bigram entries over 118 k words (at most 32 each),
// 37,704 trigram keys with up to 12 entries, 224,250 roman keys (most naming
// one word, at most 24).
constexpr uint32_t kWords = 200'001;
constexpr uint32_t kBigramWords = 118'393;
constexpr uint64_t kBigramEntries = 1'100'000;
constexpr uint32_t kTrigrams = 37'704;
constexpr uint32_t kRomanKeys = 224'250;
constexpr uint64_t kRomanEntries = 321'593;

// Writes the id in base 30, least significant digit first, one consonant per digit. For example,
// id 31 gives consonants[1] followed by consonants[1]. Each digit may be followed by a vowel sign
// (two draws in three), and none of the signs is a consonant.
std::string synthetic_word(uint32_t id, std::mt19937& rng) {
  static const char32_t consonants[] = {0x0995, 0x0996, 0x0997, 0x0998, 0x099A, 0x099B, 0x099C, 0x099D, 0x099F, 0x09A0,
                                        0x09A1, 0x09A2, 0x09A3, 0x09A4, 0x09A5, 0x09A6, 0x09A7, 0x09A8, 0x09AA, 0x09AB,
                                        0x09AC, 0x09AD, 0x09AE, 0x09AF, 0x09B0, 0x09B2, 0x09B6, 0x09B7, 0x09B8, 0x09B9};
  static const char32_t signs[] = {0x09BE, 0x09BF, 0x09C0, 0x09C1, 0x09C7, 0x09CB, 0x0982};
  std::string w;
  // The consonants spell the id, so words are unique; vowel signs pad them.
  uint32_t n = id;
  do {
    unicode::append_utf8(w, consonants[n % 30]);
    if (rng() % 3 != 0) unicode::append_utf8(w, signs[rng() % 7]);
    n /= 30;
  } while (n);
  // Adds zero to three virama-plus-sign pairs, which lengthens words without changing the
  // consonants that spell the id.
  for (uint32_t extra = rng() % 4; extra > 0; --extra) {
    unicode::append_utf8(w, 0x09CD);  // virama: no consonant value, keeps the id readable
    unicode::append_utf8(w, signs[rng() % 7]);
  }
  return w;
}

// Ids fall in 1 to words-1, never 0 (the "<s>" entry), and scores in 0 to 199. The list is sorted
// by ascending score, so the last entry has the highest score; words must be at least 2.
std::vector<model::ScoredId> sorted_list(std::mt19937& rng, size_t n, uint32_t words) {
  std::vector<model::ScoredId> list;
  for (size_t i = 0; i < n; ++i)
    list.push_back({1 + static_cast<uint32_t>(rng() % (words - 1)), static_cast<uint8_t>(rng() % 200)});
  std::sort(list.begin(), list.end(), [](auto a, auto b) { return a.score < b.score; });
  return list;
}

const model::UnpackedModel& tables() {
  static const model::UnpackedModel t = [] {
    std::mt19937 rng(7);
    model::UnpackedModel t;
    t.words.push_back("<s>");
    for (uint32_t id = 1; id < kWords; ++id) t.words.push_back(synthetic_word(id, rng));
    t.unigrams.resize(kWords);
    for (auto& u : t.unigrams) u = static_cast<uint8_t>(40 + rng() % 156);
    // Entry 0 is "<s>"; it gets a fixed score outside the random range of 40 to 195.
    t.unigrams[0] = 195;
    t.bigrams.resize(kWords);
    uint64_t left = kBigramEntries;
    for (uint32_t i = 0; i < kBigramWords; ++i) {
      // Each list has 1 to 17 entries, and the last has 32, the stated maximum; the min with left
      // keeps the total within kBigramEntries. The spacing kWords / kBigramWords is 200001 /
      // 118393 = 1 in integer division, so the lists sit at ids 0 to 118392.
      uint64_t n = std::min<uint64_t>(left, i + 1 == kBigramWords ? 32 : 1 + rng() % 17);
      t.bigrams[i * (kWords / kBigramWords)] = sorted_list(rng, n, kWords);
      left -= n;
    }
    std::set<std::pair<uint32_t, uint32_t>> pairs;
    // The set removes duplicate pairs, so there are exactly kTrigrams keys; the first word is
    // always below 2000, and the set keeps them ordered.
    while (pairs.size() < kTrigrams)
      pairs.insert({static_cast<uint32_t>(rng() % 2000), static_cast<uint32_t>(rng() % kWords)});
    // About one list in twelve gets 6 entries; the rest get 12.
    for (auto [a, b] : pairs) t.trigrams.push_back({a, b, sorted_list(rng, rng() % 12 == 0 ? 6 : 12, kWords)});
    std::set<std::string> keys;
    // Keys are 3 to 13 lowercase letters and distinct; iterating the set pushes them to roman in
    // sorted order.
    while (keys.size() < kRomanKeys) {
      std::string k;
      for (size_t len = 3 + rng() % 11; len > 0; --len) k.push_back(static_cast<char>('a' + rng() % 26));
      keys.insert(k);
    }
    // That leaves 321593 - 224250 = 97343 extra entries. About a third of the keys take 2 to 4
    // entries until these run out, so most keys name one word.
    uint64_t extra = kRomanEntries - kRomanKeys;
    for (const auto& k : keys) {
      size_t n = 1;
      if (extra > 0 && rng() % 3 == 0) {
        n = std::min<uint64_t>(extra + 1, 2 + rng() % 3);
        extra -= n - 1;
      }
      auto list = sorted_list(rng, n, kWords);
      // Inverting the ascending scores turns the order descending; for example, a score of 10
      // becomes 245.
      for (auto& e : list) e.score = static_cast<uint8_t>(255 - e.score);
      t.roman.push_back({k, list});
    }
    return t;
  }();
  return t;
}

const std::string& model_bytes() {
  static const std::string bytes = model::write_model(tables());
  return bytes;
}

const model::LanguageModel& opened() {
  static auto m = model::parse_view(model_bytes());
  return *m;
}

void BM_OpenModel(benchmark::State& state) {
  const std::string& bytes = model_bytes();
  // Only parsing is timed; the counters are read from the cached view after the loop.
  for (auto _ : state) benchmark::DoNotOptimize(model::parse_view(bytes));
  const auto& m = opened();
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["V"] = m.word_count;
  state.counters["T"] = m.trigram_count;
  state.counters["K"] = m.roman_count;
}
BENCHMARK(BM_OpenModel)->Unit(benchmark::kMillisecond);

// The model the engine opens at construction, read where it is linked.
void BM_OpenBuiltinModel(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(model::open_builtin());
  auto bytes = model::builtin_bytes();
  state.counters["bytes"] = static_cast<double>(bytes.size());
  // The six counts of the header, in order.
  const char* names[] = {"V", "B", "T", "E", "K", "L"};
  // Each count is 4 bytes, starting at byte 6 of the model, and is read in host byte order; memcpy
  // avoids an unaligned read.
  for (size_t i = 0; i < 6; ++i) {
    uint32_t count;
    std::memcpy(&count, bytes.data() + 6 + 4 * i, 4);
    state.counters[names[i]] = count;
  }
}
BENCHMARK(BM_OpenBuiltinModel)->Unit(benchmark::kMillisecond);

void BM_BuildBuiltinWordIndex(benchmark::State& state) {
  auto m = model::open_builtin();
  for (auto _ : state) benchmark::DoNotOptimize(model::build_word_index(*m));
}
BENCHMARK(BM_BuildBuiltinWordIndex)->Unit(benchmark::kMillisecond);

// Contexts and words that reach each level of the back-off.
struct ScoreQuery {
  std::vector<uint32_t> context;
  uint32_t id;
};

// At level 3 the context is a stored trigram key and the word comes from its entries. At levels 2
// and 1 the previous word is random and is kept only if it has bigram followers, which means an id
// below 118393. Level 2 then takes the highest-scored follower; level 1 takes a random word, which
// is the one meant to miss both the trigram and bigram levels.
std::vector<ScoreQuery> score_queries(int level) {
  const auto& t = tables();
  std::mt19937 rng(11);
  std::vector<ScoreQuery> out;
  while (out.size() < 4096) {
    const auto& tri = t.trigrams[rng() % t.trigrams.size()];
    if (level == 3) {
      out.push_back({{tri.first, tri.second}, tri.entries[rng() % tri.entries.size()].id});
      continue;
    }
    uint32_t prev = static_cast<uint32_t>(rng() % kWords);
    const auto& followers = t.bigrams[prev];
    if (level == 2 && !followers.empty()) out.push_back({{tri.first, prev}, followers.back().id});
    if (level == 1 && !followers.empty()) out.push_back({{tri.first, prev}, static_cast<uint32_t>(rng() % kWords)});
  }
  return out;
}

void BM_Score(benchmark::State& state) {
  const auto& m = opened();
  auto queries = score_queries(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    const auto& q = queries[i++ & 4095];
    benchmark::DoNotOptimize(model::score(m, q.context, q.id));
  }
}
// 3: trigram hit, 2: bigram hit at the end of a list, 1: unigram after both miss.
BENCHMARK(BM_Score)->Arg(3)->Arg(2)->Arg(1);

void BM_BigramFollowers(benchmark::State& state) {
  const auto& m = opened();
  std::mt19937 rng(5);
  std::vector<uint32_t> ids(4096);
  for (auto& id : ids) id = static_cast<uint32_t>(rng() % kWords);
  size_t i = 0;
  for (auto _ : state) {
    uint32_t sum = 0;
    // Summing the ids makes the loop walk every entry rather than only fetch the range.
    for (auto e : model::bigrams(m, ids[i++ & 4095])) sum += e.id;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BigramFollowers);

void BM_Predict(benchmark::State& state) {
  const auto& m = opened();
  auto queries = score_queries(3);
  size_t i = 0;
  // The contexts are the level-3 trigram keys, each asking for 20 predictions.
  for (auto _ : state) benchmark::DoNotOptimize(model::predict(m, queries[i++ & 4095].context, 20));
}
BENCHMARK(BM_Predict);

void BM_RomanCandidates(benchmark::State& state) {
  const auto& m = opened();
  std::mt19937 rng(3);
  std::vector<std::string> keys(4096);
  // The keys are taken from the stored ones, so every lookup finds its key.
  for (auto& k : keys) k = tables().roman[rng() % kRomanKeys].key;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(model::roman_candidates(m, keys[i++ & 4095]));
}
BENCHMARK(BM_RomanCandidates);

void BM_BuildWordIndex(benchmark::State& state) {
  const auto& m = opened();
  for (auto _ : state) benchmark::DoNotOptimize(model::build_word_index(m));
}
BENCHMARK(BM_BuildWordIndex)->Unit(benchmark::kMillisecond);

// The rebuild path of synced corrections: unpack, then write again.
void BM_Unpack(benchmark::State& state) {
  const auto& m = opened();
  for (auto _ : state) benchmark::DoNotOptimize(model::unpack(m));
}
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond);

void BM_WriteModel(benchmark::State& state) {
  const auto& t = tables();
  for (auto _ : state) benchmark::DoNotOptimize(model::write_model(t));
}
BENCHMARK(BM_WriteModel)->Unit(benchmark::kMillisecond);

}  // namespace
