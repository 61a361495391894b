// Hostile synced data against typing: the key that takes over a snapshot,
// and the worst key while a worst-case snapshot is applied and published
// again and again on another thread, typed through the C interface.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "dictionary_sync.h"
#include "embedded.h"
#include "ffi_objects.h"
#include "suggest.h"
#include "zarvik/core.h"

namespace {

using namespace zarvik;
using Clock = std::chrono::steady_clock;

// English words with a few spellings each and spelling fixes: about 9 MB,
// under every limit of the sync, and a large table to take over.
std::string big_snapshot(char tag) {
  std::string out = R"({"format":1,"entries":[)";
  bool first = true;
  auto add = [&](const std::string& entry) {
    if (!first) out += ',';
    first = false;
    out += entry;
  };
  for (int i = 0; i < 60'000; ++i) {
    std::string key = "zq";
    for (int n = i; n > 0; n /= 26) key += static_cast<char>('a' + n % 26);
    key += tag;
    std::string bn;
    for (int k = 0; k < 8; ++k) bn += std::string(k ? "," : "") + "\"শব্দ" + std::to_string(k) + "\"";
    add(R"({"source":"english","key":")" + key + R"(","value":{"en":")" + key + R"(","bn":[)" + bn + "]}}");
  }
  for (int i = 0; i < 20'000; ++i)
    add(R"({"source":"standard","key":"ভুল)" + std::to_string(i) + tag + R"(","value":"ঠিক"})");
  return out + "]}";
}

std::shared_ptr<const dictionary_sync::SyncData> applied(char tag) {
  auto r = dictionary_sync::apply_snapshot(big_snapshot(tag));
  return r.index() == 0 ? std::get<0>(r) : nullptr;
}

struct Rig {
  std::shared_ptr<dictionary_sync::SyncHandle> handle = std::make_shared<dictionary_sync::SyncHandle>();
  CoreEngine engine{suggest::make_engine(suggest::EngineParts{
      suggest::builtin_data(), suggest::builtin_model(), embedded::text(embedded::Blob::EnglishWords),
      suggest::load_spelling_fixes(suggest::spelling_fixes_text()), std::nullopt, handle})};
  CoreComposer* composer = core_composer_new(&engine);
  ~Rig() { core_composer_free(composer); }

  // The first key of a word (where synced data is taken over) and the
  // marked text shown after it; the time it took.
  double key(char ch) {
    const auto start = Clock::now();
    core_composer_handle_key(composer, 0, static_cast<unsigned char>(ch), 0);
    core_string_free(core_composer_preedit(composer));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    core_string_free(core_composer_commit(composer));
    return ms;
  }
};

// /0: as published now, everything built on the worker; /1: the same data
// with its index, fixes and table built at the key, as the take-over did
// before they moved to the worker.
void BM_TakeOverKey(benchmark::State& state) {
  static const auto a = applied('a'), b = applied('b');
  Rig rig;
  rig.key('k');  // the engine's own first key
  bool flip = false;
  for (auto _ : state) {
    state.PauseTiming();
    flip = !flip;
    auto data = std::make_shared<dictionary_sync::SyncData>(*(flip ? a : b));
    if (state.range(0) == 1) {
      data->index.reset();
      data->fixes.reset();
      data->english_table.reset();
    }
    if (state.range(0) == 0) rig.handle->publish(data);  // on the worker
    state.ResumeTiming();
    if (state.range(0) == 1) {
      dictionary_sync::build_derived(*data);
      rig.handle->publish(data);
    }
    core_composer_handle_key(rig.composer, 0, 'k', 0);
    core_string_free(core_composer_preedit(rig.composer));
    state.PauseTiming();
    core_string_free(core_composer_commit(rig.composer));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TakeOverKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// A worst-case snapshot applied and published over and over on a thread of
// its own while a key is typed every 3 ms: the worst and median key.
void BM_WorstKeyWhileSnapshotsArrive(benchmark::State& state) {
  const std::string texts[2] = {big_snapshot('a'), big_snapshot('b')};
  for (auto _ : state) {
    Rig rig;
    rig.key('k');
    std::atomic<bool> stop{false};
    std::atomic<int> published{0};
    std::thread sync([&] {
      for (int n = 0; !stop; ++n) {
        auto r = dictionary_sync::apply_snapshot(texts[n % 2]);
        if (r.index() == 0) rig.handle->publish(std::get<0>(r)), ++published;
      }
    });
    std::vector<double> keys;
    const std::string word = "amibhattkhai";
    while (published < 4) {
      for (char ch : word) {
        const auto start = Clock::now();
        core_composer_handle_key(rig.composer, 0, static_cast<unsigned char>(ch), 0);
        core_string_free(core_composer_preedit(rig.composer));
        keys.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
      }
      core_string_free(core_composer_commit(rig.composer));
    }
    stop = true;
    sync.join();
    std::sort(keys.begin(), keys.end());
    state.counters["keys"] = static_cast<double>(keys.size());
    state.counters["worst_ms"] = keys.back();
    state.counters["median_ms"] = keys[keys.size() / 2];
    state.counters["takeovers"] = published.load();
  }
}
BENCHMARK(BM_WorstKeyWhileSnapshotsArrive)->Unit(benchmark::kSecond)->Iterations(1);

// The English entry of the hostile snapshot, 300,000 spellings: its
// duplicate removal, once quadratic.
void BM_NormaliseManySpellings(benchmark::State& state) {
  english::EnglishWord w{"flood", {}, false, false, false};
  for (int i = 0; i < state.range(0); ++i) w.bn.push_back("শব্দ" + std::to_string(i));
  for (auto _ : state) benchmark::DoNotOptimize(english::normalize_word(w));
}
BENCHMARK(BM_NormaliseManySpellings)->Arg(300'000)->Unit(benchmark::kMillisecond);

}  // namespace
