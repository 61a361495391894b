// The suggestion engine through its C interface on the full compiled-in data
// and model: the cost of building an engine and of its first queries, the
// time per key press while everyday words are typed letter by letter, and
// the memory an engine holds.
//
// Per-key times are measured one by one and reported as counters (p50_us,
// p99_us, max_us); the benchmark's own time is that of the whole run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "zarvik/core.h"

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The resident set of the process, in megabytes.
double resident_mb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// The roman spellings of the evaluation table, in order.
std::vector<std::string> everyday_words(size_t count) {
  std::ifstream in(ZARVIK_EVAL_TABLE);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line) && out.size() < count;) {
    if (line.empty() || line[0] == '#') continue;
    out.push_back(line.substr(0, line.find('\t')));
  }
  return out;
}

void release(char* text) {
  benchmark::DoNotOptimize(text);
  core_string_free(text);
}

double query_micros(CoreEngine* e, const std::string& roman, const char* context) {
  auto start = Clock::now();
  release(core_engine_suggest(e, roman.c_str(), 0, 9, 1, 1, 1, context));
  return micros(Clock::now() - start);
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// The first engine of the process parses every compiled-in text; later
// engines share that data. The first query sorts the dictionary groups of its
// letter; the first one with two consonants builds the model's word index.
void BM_EngineStart(benchmark::State& state) {
  for (auto _ : state) {
    auto start = Clock::now();
    CoreEngine* e = core_engine_new(nullptr);
    double build = micros(Clock::now() - start);
    double first = query_micros(e, "ami", R"(["<s>"])");
    double skeleton = query_micros(e, "bangladesh", R"(["<s>"])");
    state.counters["new_ms"] = build / 1000;
    state.counters["first_query_ms"] = first / 1000;
    state.counters["first_two_consonant_query_ms"] = skeleton / 1000;
    core_engine_free(e);
  }
}
BENCHMARK(BM_EngineStart)->Iterations(1)->Unit(benchmark::kMillisecond);

// An engine built after the data exists in the process: what a second engine,
// or the first one's own share beyond the data build, costs.
BENCHMARK(BM_EngineStart)->Name("BM_EngineStart/data_built")->Iterations(3)->Unit(benchmark::kMillisecond);

// 300 everyday words typed letter by letter, each word after the one before
// it, on a warm engine (its data, word order and word index built by typing
// other words first). The first pass meets every spelling for the first
// time; the second finds them cached.
void BM_TypingEverydayWords(benchmark::State& state) {
  CoreEngine* e = core_engine_new(nullptr);
  for (const char* warm : {"xyz", "qrs", "vwp", "fgh"}) release(core_engine_suggest(e, warm, 0, 9, 1, 1, 1, "[]"));
  const auto words = everyday_words(300);
  std::vector<double> first_pass, second_pass;
  for (auto _ : state) {
    for (auto* times : {&first_pass, &second_pass}) {
      std::string context = R"(["<s>"])";
      for (const auto& w : words) {
        for (size_t k = 1; k <= w.size(); ++k) times->push_back(query_micros(e, w.substr(0, k), context.c_str()));
        char* s = core_engine_suggest(e, w.c_str(), 0, 9, 1, 1, 1, context.c_str());
        std::string list = s;
        core_string_free(s);
        // The first candidate becomes the context of the next word.
        size_t from = list.find("\"candidates\":[\"") + 15;
        context = "[\"" + list.substr(from, list.find('"', from) - from) + "\"]";
      }
    }
  }
  state.counters["keys"] = static_cast<double>(first_pass.size());
  state.counters["p50_us"] = percentile(first_pass, 0.50);
  state.counters["p99_us"] = percentile(first_pass, 0.99);
  state.counters["max_us"] = percentile(first_pass, 1.0);
  state.counters["cached_p50_us"] = percentile(second_pass, 0.50);
  state.counters["cached_p99_us"] = percentile(second_pass, 0.99);
  state.counters["rss_mb"] = resident_mb();
  core_engine_free(e);
}
BENCHMARK(BM_TypingEverydayWords)->Iterations(1)->Unit(benchmark::kMillisecond);

// A pasted run of 200 letters: only its phonetic conversion is offered.
void BM_LongSpelling(benchmark::State& state) {
  CoreEngine* e = core_engine_new(nullptr);
  std::string roman;
  for (int i = 0; i < 40; ++i) roman += "bhalo";
  for (auto _ : state) release(core_engine_suggest(e, roman.c_str(), 0, 9, 1, 1, 1, "[]"));
  core_engine_free(e);
}
BENCHMARK(BM_LongSpelling)->Unit(benchmark::kMicrosecond);

}  // namespace
