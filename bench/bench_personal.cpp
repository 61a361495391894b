// What the engine's files cost the typing thread: recording committed words
// into the learned-word store (the save that every 20th word starts runs on
// the store's writer), recording picks, and a whole commit through the C
// interface with the maps full and the files on the real file system.
#include "personal.h"
#include "selections.h"
#include "zarvik/core.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace zarvik;

namespace {

struct Folder {
  std::filesystem::path path;
  Folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zarvik-bench-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~Folder() { std::filesystem::remove_all(path); }
};

// Bangla-looking words of five letters, distinct for every number below 32^5.
std::string word(size_t i) {
  std::string w;
  for (size_t k = 0; k < 5; ++k) {
    char32_t c = 0x0995 + static_cast<char32_t>(i % 32);
    i /= 32;
    w += static_cast<char>(0xE0 | (c >> 12));
    w += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    w += static_cast<char>(0x80 | (c & 0x3F));
  }
  return w;
}

personal::Learned full_maps() {
  personal::Learned l;
  for (size_t i = 0; i < personal::kMaxEntries; ++i) {
    l.words[word(i)] = static_cast<uint32_t>(1 + i % 50);
    l.pairs[word(i) + " " + word(i + 7)] = static_cast<uint32_t>(1 + i % 30);
    l.newWords[word(i + 3)] = static_cast<uint32_t>(1 + i % 20);
  }
  l.seeded = true;
  return l;
}

// Typing: mostly words already counted, one new word in eight, so that the
// maps stay at their bound and every save trims.
void BM_RecordCommittedWord(benchmark::State& state) {
  Folder folder;
  const bool with_file = state.range(0) != 0;
  std::optional<std::filesystem::path> path;
  if (with_file) {
    path = folder.path / "learned.json";
    personal::save_learned(*path, full_maps());
  }
  auto store = personal::open(path);
  for (size_t i = 0; !with_file && i < personal::kMaxEntries; ++i) personal::record(store, std::nullopt, word(i), true);
  size_t i = 0, fresh = 1000000;
  std::string previous = word(0);
  for (auto _ : state) {
    std::string w = i % 8 == 7 ? word(fresh++) : word(i * 7919 % personal::kMaxEntries);
    personal::record(store, previous, w, i % 4 != 0);
    previous = std::move(w);
    ++i;
  }
  state.SetLabel(with_file ? "learned.json at 3 x 20,000 entries" : "memory only");
}
BENCHMARK(BM_RecordCommittedWord)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One save of full maps on its own (the file unchanged since the last save).
void BM_PersistFullMaps(benchmark::State& state) {
  Folder folder;
  auto path = folder.path / "learned.json";
  personal::save_learned(path, full_maps());
  auto store = personal::open(path);
  size_t i = 0;
  for (auto _ : state) {
    personal::record(store, std::nullopt, word(i++ % 100), true);
    personal::persist(store);
  }
}
BENCHMARK(BM_PersistFullMaps)->Unit(benchmark::kMillisecond);

// The first save after another writer changed the file reads it back.
void BM_PersistAfterAnotherWriter(benchmark::State& state) {
  Folder folder;
  auto path = folder.path / "learned.json";
  auto maps = full_maps();
  personal::save_learned(path, maps);
  auto store = personal::open(path);
  for (auto _ : state) {
    state.PauseTiming();
    personal::save_learned(path, maps);
    state.ResumeTiming();
    personal::record(store, std::nullopt, word(1), true);
    personal::persist(store);
  }
}
BENCHMARK(BM_PersistAfterAnotherWriter)->Unit(benchmark::kMillisecond);

// The parts of a save that are not the disk's.
void BM_SerializeFullMaps(benchmark::State& state) {
  auto l = full_maps();
  for (auto _ : state) benchmark::DoNotOptimize(personal::serialize_learned(l));
}
BENCHMARK(BM_SerializeFullMaps)->Unit(benchmark::kMillisecond);

void BM_TrimOneMap(benchmark::State& state) {
  auto l = full_maps();
  l.words[word(999999)] = 1;
  for (auto _ : state) benchmark::DoNotOptimize(personal::trimmed_keys(l.words));
}
BENCHMARK(BM_TrimOneMap)->Unit(benchmark::kMillisecond);

// Each pick starts a save of the whole memory on the store's writer; the
// calling thread only changes the map and wakes the writer.
void BM_RecordSelection(benchmark::State& state) {
  Folder folder;
  suggest::SelectionMap picks;
  for (size_t i = 0; i < static_cast<size_t>(state.range(0)); ++i) picks["r" + std::to_string(i)] = word(i);
  suggest::save_selections(folder.path / "selections.json", picks);
  auto store = suggest::load_selections(folder.path / "selections.json");
  size_t i = 0;
  for (auto _ : state) suggest::record_selection(store, "ami", word(i++));
  suggest::flush_selections(store);
}
BENCHMARK(BM_RecordSelection)->Arg(100)->Arg(5000)->Arg(suggest::kMaxSelections)->Unit(benchmark::kMicrosecond);

// Committing a typed word through the C interface, as an input controller
// does on the space key once the suggestion list is shown: the commit
// records the pick and learns the word. The data folder holds full learned maps and a full selection
// memory. Each commit is timed on its own; p50/p99/max are the counters.
void BM_WholeCommit(benchmark::State& state) {
  Folder folder;
  personal::save_learned(folder.path / "learned.json", full_maps());
  suggest::SelectionMap picks;
  for (size_t i = 0; i < suggest::kMaxSelections; ++i) picks["r" + std::to_string(i)] = word(i);
  suggest::save_selections(folder.path / "selections.json", picks);
  CoreEngine* engine = core_engine_new((folder.path / "selections.json").c_str());
  CoreComposer* composer = core_composer_new(engine);
  const char* words[] = {"ami", "bhat", "khai", "tumi", "kothay", "jabe", "amader", "bari", "onek", "dur"};
  std::vector<double> times;
  size_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const char* roman = words[n++ % std::size(words)];
    for (const char* c = roman; *c; ++c) core_composer_handle_key(composer, 0, static_cast<unsigned char>(*c), 0);
    // The list comes from the suggestions queue, as in the application.
    char* list = core_engine_suggest(engine, roman, 0, 9, 1, 1, 1, "[]");
    core_composer_set_suggestions(composer, list);
    core_string_free(list);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    char* text = core_composer_commit(composer);
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    core_string_free(text);
  }
  std::sort(times.begin(), times.end());
  auto at = [&](double p) { return times[std::min(times.size() - 1, static_cast<size_t>(p * times.size()))]; };
  state.counters["p50_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = at(1.0);
  core_composer_free(composer);
  core_engine_free(engine);
}
BENCHMARK(BM_WholeCommit)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// A word typed on a fixed layout without a space: every key works on the
// end of the composition, so the time per key stays flat as the word grows.
void BM_FixedLayoutLongWord(benchmark::State& state) {
  static CoreEngine* engine = core_engine_new(nullptr);
  const auto keys = static_cast<size_t>(state.range(0));
  const char typed[] = "kjhgfdsaytrewq";  // consonants and vowel signs on the layout
  double worst = 0, worst_at = 0;
  for (auto _ : state) {
    CoreComposer* composer = core_composer_new(engine);
    core_composer_set_layout(composer, "national-jatiya", 1, 1, 1, 0, 0);
    for (size_t i = 0; i < keys; ++i) {
      auto start = std::chrono::steady_clock::now();
      core_composer_handle_key(composer, 0, static_cast<unsigned char>(typed[i % (sizeof typed - 1)]), 0);
      const double took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      if (took > worst) {
        worst = took;
        worst_at = static_cast<double>(i);
      }
    }
    state.PauseTiming();
    core_string_free(core_composer_commit(composer));
    core_composer_free(composer);
    state.ResumeTiming();
  }
  state.counters["worst_key_us"] = worst;
  state.counters["worst_key_at"] = worst_at;
  state.SetItemsProcessed(static_cast<int64_t>(keys) * state.iterations());
}
BENCHMARK(BM_FixedLayoutLongWord)->Arg(10000)->Arg(40000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
