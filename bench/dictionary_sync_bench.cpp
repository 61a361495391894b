// Dictionary sync on the full compiled-in data: applying a snapshot of
// 100,000 entries of every kind, the model's among them (time and peak
// memory on the applying thread), the first key an engine handles after
// taking the result over, and the worker's pass when there is nothing to do.
//
// Peak memory: the kernel's high-water mark of the resident set is reset
// (/proc/self/clear_refs) before each apply; peak_mb is that mark minus the
// resident set before the apply.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "dictionary_sync.h"
#include "suggest.h"

using namespace zarvik;
using namespace zarvik::dictionary_sync;

namespace {

double status_mb(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
  }
  return 0;
}

void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string letters(size_t n) {
  std::string out = "zq";
  do {
    out.push_back(static_cast<char>('a' + n % 26));
    n /= 26;
  } while (n);
  return out;
}

void add(json::Value& entries, const char* source, const std::string& key, json::Value value) {
  entries.push_back({{"source", source}, {"key", key}, {"value", std::move(value)}});
}

// 100,000 entries: rescored and respelt model words, Banglish keys, moved and
// hidden dictionary words, spelling fixes, autocorrect, suffix and English
// entries.
const std::string& big_snapshot() {
  static const std::string text = [] {
    auto m = model::open_builtin();
    auto data = suggest::builtin_data();
    json::Value entries = json::Value::array();
    for (uint32_t id = 1; id <= 30'000; ++id) {
      std::string w(model::word(*m, id));
      add(entries, "vocabulary", w, {{"word", id % 6 == 0 ? w + "ঽ" : w}, {"score", id % 256}});
    }
    for (size_t i = 0; i < 20'000; ++i) {
      json::Value list = json::Value::array();
      for (uint32_t k = 0; k < 3; ++k)
        list.push_back({{"word", std::string(model::word(*m, 40'000 + (i * 3 + k) % 50'000))}, {"score", 100 + k}});
      add(entries, "roman", letters(i), list);
    }
    size_t moved = 0;
    for (const auto& [group, words] : data->groups) {
      for (size_t i = 0; i < words.size() && moved < 15'000; i += 7, ++moved) {
        const std::string word(words[i]);
        add(entries, "bangla", group + "|" + word, {{"word", word + "ঽ"}, {"bucket", group}});
        if (moved % 3 == 0 && i + 1 < words.size()) {
          const std::string next(words[i + 1]);
          add(entries, "removed", next, next);
        }
      }
    }
    for (size_t i = 0; entries.size() < 90'000; ++i) add(entries, "standard", letters(i) + "ঞ", "শুদ্ধ" + letters(i));
    for (size_t i = 0; entries.size() < 95'000; ++i) add(entries, "autocorrect", letters(i), "ঠিক");
    for (size_t i = 0; entries.size() < 97'000; ++i) add(entries, "suffix", letters(i), "প্রত্যয়");
    for (size_t i = 0; entries.size() < 100'000; ++i)
      add(entries, "english", letters(i), {{"en", letters(i)}, {"bn", {"ইংরেজি"}}});
    return json::Value({{"format", 1}, {"entries", entries}}).dump();
  }();
  return text;
}

void BM_ApplyHundredThousandEntries(benchmark::State& state) {
  const std::string& text = big_snapshot();
  double peak = 0;
  for (auto _ : state) {
    double before = status_mb("VmRSS:");
    reset_peak();
    auto r = apply_snapshot(text);
    peak = std::max(peak, status_mb("VmHWM:") - before);
    if (r.index() != 0) state.SkipWithError(std::get<1>(r).c_str());
    benchmark::DoNotOptimize(r);
  }
  state.counters["peak_mb"] = peak;
  state.counters["snapshot_mb"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(BM_ApplyHundredThousandEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

// Taking over a published set and building the suggestions for the next
// key, the way the composer does at its first key while nothing is composed.
void BM_FirstKeyAfterTakeOver(benchmark::State& state) {
  static const auto applied = std::get<0>(apply_snapshot(big_snapshot()));
  auto handle = std::make_shared<SyncHandle>();
  auto engine =
      suggest::make_engine({suggest::builtin_data(), suggest::builtin_model(), "[]", {}, std::nullopt, handle});
  suggest::build_suggestions(*engine, "ami", {}, {});
  size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto next = std::make_shared<SyncData>(*applied);
    next->digest += std::to_string(round++);
    handle->publish(next);
    state.ResumeTiming();
    suggest::apply_pending_sync(*engine);
    benchmark::DoNotOptimize(suggest::build_suggestions(*engine, state.range(0) ? "kemon" : "ami", {}, {}));
  }
}
BENCHMARK(BM_FirstKeyAfterTakeOver)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A pass between rounds: approved.json unchanged, the last check recent.
void BM_QuietPass(benchmark::State& state) {
  auto folder = std::filesystem::temp_directory_path() / ("zarvik-bench-sync-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string body = R"({"format":1,"entries":[]})";
  write_atomically(folder / "approved.json", encode_cached({sha256_hex(body), body}));
  const int64_t now = 1'800'000'000LL * 1'000'000'000LL;
  write_atomically(folder / "checked", std::to_string(now / 1'000'000'000));
  Environment env;
  env.now_ns = [now] { return now; };
  env.sleep = [](std::chrono::seconds) {};
  Worker worker({folder, "http://127.0.0.1:1", std::make_shared<SyncHandle>()}, env);
  worker.pass();  // takes up the stored snapshot once
  // As between rounds: nothing in the folder changed for a while.
  timespec earlier[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
  utimensat(AT_FDCWD, folder.c_str(), earlier, 0);
  worker.pass();
  for (auto _ : state) benchmark::DoNotOptimize(worker.pass());
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_QuietPass)->Unit(benchmark::kMicrosecond);

}  // namespace
