/*
 * Times building the dictionary record from the compiled-in texts, and reports the word count of
 * one build and the largest growth of the resident set seen across builds.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "dictionary_data.h"

using namespace zarvik;

namespace {

// Reads the VmRSS line of /proc/self/status; std::stol skips the spaces after the six-letter
// prefix and stops at " kB". Returns 0 when no such line is read.
long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// Builds the record the engines start from, from the compiled-in texts.
void BM_BuildBuiltinData(benchmark::State& state) {
  const auto texts = suggest::builtin_texts();
  const auto excluded = suggest::read_excluded_words(suggest::excluded_words_text());
  size_t words = 0;
  long grown_kib = 0;
  for (auto _ : state) {
    long before = resident_kib();
    auto result = suggest::parse_bundled_data(texts, excluded);
    grown_kib = std::max(grown_kib, resident_kib() - before);  // the first build shows the full growth
    // std::get throws if the parse holds its other alternative.
    const auto& data = std::get<std::shared_ptr<const suggest::DictionaryData>>(result);
    // Reset each round so the counter reports one build's total.
    words = 0;
    for (const auto& [key, list] : data->groups) words += list.size();
    benchmark::DoNotOptimize(data);
  }
  state.counters["words"] = static_cast<double>(words);
  state.counters["resident_MiB"] = static_cast<double>(grown_kib) / 1024.0;
}
BENCHMARK(BM_BuildBuiltinData)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
