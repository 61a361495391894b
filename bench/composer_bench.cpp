#include <benchmark/benchmark.h>

#include <string>

#include "zarvik/core.h"

namespace {

// One key of a 20-letter word and the marked text shown after it, as the
// application asks for both on every key.
void BM_ComposerKeyAndPreedit(benchmark::State& state) {
  static CoreEngine* engine = core_engine_new(nullptr);
  CoreComposer* composer = core_composer_new(engine);
  const std::string word = "bishwobiddaloyershoh";
  size_t keys = 0;
  for (auto _ : state) {
    for (char ch : word) {
      core_composer_handle_key(composer, 0, static_cast<unsigned char>(ch), 0);
      core_string_free(core_composer_preedit(composer));
      ++keys;
    }
    state.PauseTiming();
    core_string_free(core_composer_commit(composer));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(keys));  // keys per second
  core_composer_free(composer);
}
BENCHMARK(BM_ComposerKeyAndPreedit)->Unit(benchmark::kMicrosecond);

}  // namespace
