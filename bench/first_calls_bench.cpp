// The first spell check and the first query that needs the language model's
// word index, in a fresh process, after the application's start-up warm-up
// (an engine and its query for "ami") has had its moment. Its own program,
// so that nothing else in the process has built anything first. With them,
// an editor's first check in a process of its own, and the engine's resident
// memory step by step (run one case per process with --benchmark_filter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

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

// An editor's first question in a process of its own: the engine made and
// one word checked, nothing warmed up before. (The figure that counts is
// the whole time; the engine's making is also shown on its own.)
void BM_FirstSpellCheckInProcess(benchmark::State& state) {
  for (auto _ : state) {
    auto start = Clock::now();
    CoreEngine* e = core_engine_new(nullptr);
    const double made = millis(Clock::now() - start);
    core_string_free(core_spell_check(e, "বাংলাদেশের", "{}"));
    state.counters["engine_made_ms"] = made;
    state.counters["first_check_ms"] = millis(Clock::now() - start);
    core_engine_free(e);
  }
}
BENCHMARK(BM_FirstSpellCheckInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

// Resident memory of the process (anonymous and file-backed), in MB.
std::pair<double, double> resident() {
  std::ifstream status("/proc/self/status");
  double anon = 0, file = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("RssAnon:", 0) == 0) anon = std::stod(line.substr(8)) / 1024.0;
    if (line.rfind("RssFile:", 0) == 0) file = std::stod(line.substr(8)) / 1024.0;
  }
  return {anon, file};
}

// What the engine holds, step by step: made, after its first query, and
// once the language model's word index and the spell checker are built and
// the warm-up has handed back its scratch memory.
void BM_EngineResidentMemory(benchmark::State& state) {
  for (auto _ : state) {
    const auto base = resident();
    CoreEngine* e = core_engine_new(nullptr);
    const auto made = resident();
    core_string_free(core_engine_suggest(e, "ami", 0, 9, 1, 1, 1, "[]"));
    core_string_free(core_spell_check(e, "আমি ভাত খাই। তোমার বাড়ি কোথায়? সরকারী কাজ", "{}"));
    core_string_free(core_engine_suggest(e, "bangladesh", 0, 9, 1, 1, 1, R"(["<s>"])"));
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the warm-up ends
    const auto used = resident();
    state.counters["process_anon_MB"] = base.first;
    state.counters["process_file_MB"] = base.second;
    state.counters["engine_made_anon_MB"] = made.first - base.first;
    state.counters["engine_made_file_MB"] = made.second - base.second;
    state.counters["engine_in_use_anon_MB"] = used.first - base.first;
    state.counters["engine_in_use_file_MB"] = used.second - base.second;
    core_engine_free(e);
  }
}
BENCHMARK(BM_EngineResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // One case per process: the second would find everything built.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
