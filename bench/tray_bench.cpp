// The picker tray's costs: matching a typed word against the keyword table,
// the first pick of a sticker and of an animated card (drawn, quantised,
// encoded and written), a later pick (the cached file read and checked),
// and the thirty frames of a card drawn alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PictureArt.h"
#include "PictureCache.h"
#include "TrayContents.h"

namespace zarvik::app {
namespace {

namespace fs = std::filesystem;

fs::path tempFolder() {
  std::string pattern = (fs::temp_directory_path() / "zarvik-art-bench-XXXXXX").string();
  return mkdtemp(pattern.data());
}

void MatchWord(benchmark::State& state) {
  const std::vector<std::string> candidates = {"ভালোবাসি", "ভালোবাসা", "ভালবাসি"};
  struct Case {
    const char* word;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {"valobasi", candidates},                       // the typed text names a row
      {"Bhalobasa", {}},                              // lower-cased first
      {"amra", {"আমরা", "আমার", "ধন্যবাদ।"}},          // the third candidate, trimmed
      {"amader", {"আমাদের", "আমাদেরই", "আমাদেরকে"}},  // nothing: four lookups
  };
  const Case& c = cases[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(matchWord(c.word, c.candidates));
}
BENCHMARK(MatchWord)->DenseRange(0, 3)->Unit(benchmark::kNanosecond);

void FirstStickerPick(benchmark::State& state) {
  const fs::path folder = tempFolder();
  const PictureCache cache(folder);
  const StickerSpec spec = *StickerSpec::find("birthday");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(cache.stickerFile(spec));
    state.ResumeTiming();
    if (!cache.sticker(spec).picture) state.SkipWithError("no picture");
  }
  fs::remove_all(folder);
}
BENCHMARK(FirstStickerPick)->Unit(benchmark::kMillisecond);

void FirstCardPick(benchmark::State& state) {
  const fs::path folder = tempFolder();
  const PictureCache cache(folder);
  const GifSpec spec = GifSpec::all()[state.range(0)];
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(cache.gifFile(spec));
    state.ResumeTiming();
    if (!cache.gif(spec).picture) state.SkipWithError("no picture");
  }
  state.SetLabel(spec.id);
  fs::remove_all(folder);
}
BENCHMARK(FirstCardPick)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void CardFramesOnly(benchmark::State& state) {
  const GifSpec spec = *GifSpec::find("party");
  for (auto _ : state)
    for (int i = 0; i < gifFrameCount; ++i) benchmark::DoNotOptimize(renderGifFrame(spec, i / 30.0, gifPixelsPerPoint));
}
BENCHMARK(CardFramesOnly)->Unit(benchmark::kMillisecond);

void CardEncodingOnly(benchmark::State& state) {
  const GifSpec spec = *GifSpec::find("party");
  std::vector<QImage> frames;
  for (int i = 0; i < gifFrameCount; ++i) frames.push_back(renderGifFrame(spec, i / 30.0, gifPixelsPerPoint));
  for (auto _ : state) benchmark::DoNotOptimize(encodeGIF(frames, artKey()));
}
BENCHMARK(CardEncodingOnly)->Unit(benchmark::kMillisecond);

void LaterPick(benchmark::State& state) {
  const fs::path folder = tempFolder();
  const PictureCache cache(folder);
  const GifSpec card = *GifSpec::find("party");
  const StickerSpec sticker = *StickerSpec::find("love");
  cache.gif(card);
  cache.sticker(sticker);
  for (auto _ : state) {
    const PictureOutcome out = state.range(0) ? cache.gif(card) : cache.sticker(sticker);
    if (!out.picture) state.SkipWithError("no picture");
  }
  state.SetLabel(state.range(0) ? "card" : "sticker");
  fs::remove_all(folder);
}
BENCHMARK(LaterPick)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // The process's first drawing loads the faces (the emoji face alone is
  // large); the input method has done so before any pick, when it showed
  // the rich row. Reported, then out of the way of the figures.
  const auto start = std::chrono::steady_clock::now();
  zarvik::app::renderGifFrame(zarvik::app::GifSpec::all().front(), 0, zarvik::app::gifPixelsPerPoint);
  const std::chrono::duration<double, std::milli> cold = std::chrono::steady_clock::now() - start;
  std::printf("First drawing in a fresh process (faces loaded): %.0f ms\n", cold.count());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
