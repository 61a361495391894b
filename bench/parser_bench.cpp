/*
 * Times conversion with the phonetic rule set, on running roman text of 64 KiB and 1 MiB and on
 * one 20-letter word, and times building the phonetic and search-pattern rule sets from their
 * text. The conversion benchmarks share one phonetic rule set, built once through a function-local
 * static, so building stays out of their timing; the two build benchmarks build anew every
 * iteration.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "parser.h"

using namespace zarvik;

namespace {

const parser::RuleSet& phonetic() {
  static auto rules = parser::load_rules(parser::phonetic_rules_text(), parser::RuleKind::Phonetic);
  return *rules;
}

// Typical roman typing: everyday words with spaces and some punctuation.
std::string typical_text(size_t bytes) {
  static const char* words[] = {"ami",        "banglay",        "gan",    "gai",       "tumi",    "kemon",
                                "acho",       "amar",           "sonar",  "bangla",    "ami",     "tomay",
                                "bhalobashi", "kotha",          "bolo.",  "shuvo",     "shokal,", "rajdhani",
                                "dhaka",      "bishwobiddaloy", "kOthay", "jachchho?", "ekhon",   "shomoy"};
  std::string out;
  size_t i = 0;
  // Whole words are appended until the text reaches `bytes`, and the resize then trims the excess,
  // so the last word may be cut mid-word and the size is exact.
  while (out.size() < bytes) {
    out += words[i++ % (sizeof(words) / sizeof(*words))];
    out += ' ';
  }
  out.resize(bytes);
  return out;
}

void BM_ConvertTypicalText(benchmark::State& state) {
  const auto& rules = phonetic();
  std::string text = typical_text(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(parser::convert(rules, text));
  // Throughput comes from the text's bytes times the iterations.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// Arguments are 65,536 and 1,048,576 bytes.
BENCHMARK(BM_ConvertTypicalText)->Arg(64 << 10)->Arg(1 << 20);

void BM_ConvertWord20(benchmark::State& state) {
  const auto& rules = phonetic();
  const std::string word = "bishwobiddaloyershoh";  // 20 letters
  for (auto _ : state) benchmark::DoNotOptimize(parser::convert(rules, word));
}
BENCHMARK(BM_ConvertWord20);

void BM_BuildPhoneticRules(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(parser::load_rules(parser::phonetic_rules_text(), parser::RuleKind::Phonetic));
}
BENCHMARK(BM_BuildPhoneticRules)->Unit(benchmark::kMicrosecond);

void BM_BuildSearchRules(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(parser::load_rules(parser::search_pattern_rules_text(), parser::RuleKind::SearchPattern));
}
BENCHMARK(BM_BuildSearchRules)->Unit(benchmark::kMicrosecond);

}  // namespace
