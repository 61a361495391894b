// Recording committed words into the learned-word store, with the save that
// every 20th word makes at full maps (3 x 20,000 entries).
#include "personal.h"
#include "selections.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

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

void BM_RecordSelection(benchmark::State& state) {
  Folder folder;
  suggest::SelectionMap picks;
  for (size_t i = 0; i < static_cast<size_t>(state.range(0)); ++i) picks["r" + std::to_string(i)] = word(i);
  suggest::save_selections(folder.path / "selections.json", picks);
  auto store = suggest::load_selections(folder.path / "selections.json");
  size_t i = 0;
  for (auto _ : state) suggest::record_selection(store, "ami", word(i++));
}
BENCHMARK(BM_RecordSelection)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
