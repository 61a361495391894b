// The first spell check and the first query that needs the language model's
// word index, in a fresh process, after the application's start-up warm-up
// (an engine and its query for "ami") has had its moment. Its own program,
// so that nothing else in the process has built anything first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "zarvik/core.h"

namespace {

using Clock = std::chrono::steady_clock;

double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_FirstCallsAfterWarmUp(benchmark::State& state) {
  for (auto _ : state) {
    CoreEngine* e = core_engine_new(nullptr);
    auto start = Clock::now();
    core_string_free(core_engine_suggest(e, "ami", 0, 9, 1, 1, 1, "[]"));
    const double warm_query = millis(Clock::now() - start);
    // The user has not typed the next key yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));

    start = Clock::now();
    core_string_free(core_spell_check(e, "আমি ভাত খাই। তোমার বাড়ি কোথায়? সরকারী কাজ", "{}"));
    const double spell = millis(Clock::now() - start);
    start = Clock::now();
    core_string_free(core_engine_suggest(e, "bangladesh", 0, 9, 1, 1, 1, R"(["<s>"])"));
    const double index_query = millis(Clock::now() - start);

    state.counters["warm_up_query_ms"] = warm_query;
    state.counters["first_spell_check_ms"] = spell;
    state.counters["first_word_index_query_ms"] = index_query;
    core_engine_free(e);
  }
}
// The pause between the warm-up and the first use: none, and a second.
BENCHMARK(BM_FirstCallsAfterWarmUp)->Arg(0)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // One case per process: the second would find everything built.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
