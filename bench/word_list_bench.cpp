// Start-up with the user's word lists at their worst: files that hit each
// limit of the reader, and the callback parse the reader replaced.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "Files.h"
#include "Scheduler.h"
#include "UserDefaults.h"
#include "WordLists.h"
#include "OpenCommand.h"
#include "ZarvikSettings.h"
#include "fakes/ManualScheduler.h"

namespace fs = std::filesystem;
using namespace zarvik;

namespace {

// 0: no list; 1: one word with 300,000 spellings (4.6 MB); 2: 8 MB of small
// entries (about 200,000, of which 20,000 are read); 3: 800,000 entries
// (50 MB, over the size limit); each with a settings file holding a NaN.
std::string worstList(int64_t kind) {
  std::string out = "[";
  if (kind == 1) {
    out += R"({"en":"flood","bn":[)";
    for (int i = 0; i < 300'000; ++i) out += (i ? ",\"" : "\"") + std::string("শব্দ") + std::to_string(i) + "\"";
    out += "]}";
  } else if (kind >= 2) {
    const size_t limit = kind == 2 ? app::maxEnglishListBytes - 64 : 50u << 20;
    for (size_t i = 0; out.size() < limit; ++i)
      out += (i ? "," : "") + std::string(R"({"en":"zq)") + std::to_string(i) + R"(","bn":["জেড"]})";
  }
  return out + "]";
}

void BM_ServerStartWithWorstFiles(benchmark::State& state) {
  ::setenv("ZARVIK_DICTIONARY_SYNC_DISABLED", "1", 1);
  const std::string list = worstList(state.range(0));
  double mainThread = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto folder = fs::temp_directory_path() / ("zarvik-list-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (state.range(0) > 0) std::ofstream(folder / "english-words.json", std::ios::binary) << list;
    std::ofstream(folder / "settings.json") << R"({"fontSize": NaN, "crownColor": "ink"})";
    platform::MemoryUserDefaults defaults;
    platform::files::FileWriter writer;
    std::shared_ptr<SuggestionEngine> engine;
    std::once_flag once;
    auto shared = [&] {
      std::call_once(once, [&] {
        engine = SuggestionEngine::create(std::make_shared<SelectionMemory>(folder / "selections.json"));
      });
      return engine;
    };
    state.ResumeTiming();
    platform::SerialQueue suggestions("bench.suggest");
    suggestions.async([&] { benchmark::DoNotOptimize(shared()->suggestions("ami", true)); });
    const auto start = std::chrono::steady_clock::now();
    app::ZarvikSettings settings({folder, &defaults, &writer, shared, {}, {}});
    mainThread += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    suggestions.drain();
    benchmark::DoNotOptimize(settings.englishEdits().size());  // the list read and handed to the engine
    state.PauseTiming();
    writer.flush();
    fs::remove_all(folder);
    state.ResumeTiming();
  }
  state.counters["main_thread_ms"] = mainThread / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ServerStartWithWorstFiles)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

std::string entries(int64_t n) {
  std::string out = "[";
  for (int64_t i = 0; i < n; ++i)
    out += (i ? "," : "") + std::string(R"({"en":"zq)") + std::to_string(i) + R"(","bn":["জেড"]})";
  return out + "]";
}

// The reader as it is, beside the library's callback parse it replaced
// (which keeps every element and walks its list again at each one).
void BM_ReadEnglishList(benchmark::State& state) {
  const std::string text = entries(state.range(1));
  for (auto _ : state) {
    if (state.range(0) == 0) {
      benchmark::DoNotOptimize(app::decodeEnglishWords(text));
    } else {
      auto callback = [](int, nlohmann::json::parse_event_t, nlohmann::json&) { return true; };
      benchmark::DoNotOptimize(nlohmann::json::parse(text.begin(), text.end(), callback, false));
    }
  }
}
BENCHMARK(BM_ReadEnglishList)
    ->ArgsProduct({{0, 1}, {5'000, 10'000, 20'000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

namespace {

// A burst of open commands, each with a 1 MB text, as a sender on the bus
// can make them: the main thread's time from the first to the page shown
// (one page, with the text cut), without the page's own drawing.
void BM_OpenCommandBurst(benchmark::State& state) {
  const std::string text(1 << 20, 'a');
  for (auto _ : state) {
    platform::ManualClock clock(0);
    platform::ManualScheduler queue(clock);
    app::Navigation navigation;
    int shown = 0;
    app::OpenCommandQueue commands(queue, app::OpenCommandTargets{&navigation, [&](auto) { ++shown; }, {}, {}});
    for (int64_t i = 0; i < state.range(0); ++i)
      commands.receive({app::openNotificationName, std::string("converter"), {{"text", text}}, false});
    queue.advance(0);
    benchmark::DoNotOptimize(navigation.incomingText()->size());
    if (shown != 1) state.SkipWithError("not one page");
  }
}
BENCHMARK(BM_OpenCommandBurst)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
