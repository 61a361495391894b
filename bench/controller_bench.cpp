// The key road of the input controller on the full data: from a key to the
// composition shown (on the key's thread), and to the list shown (computed
// on the suggestions queue). Percentiles over a typed paragraph.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "Files.h"
#include "HistoryModel.h"
#include "Scheduler.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"
#include "ZarvikStats.h"
#include "ZarvikInputController.h"

namespace fs = std::filesystem;
using namespace zarvik;
using namespace zarvik::app;
using Clock = std::chrono::steady_clock;

namespace {

struct Field final : InputClient {
  std::string bundleIdentifier() const override { return "org.example.Editor"; }
  void insertText(const std::string&) override {}
  void setMarkedText(const std::string&, bool) override { marked = Clock::now(); }
  std::optional<TextRange> selectedRange() const override { return std::nullopt; }
  std::optional<std::string> substring(TextRange) const override { return std::nullopt; }
  void deleteRange(TextRange) override {}
  std::optional<Rect> caretRect() const override { return Rect{100, 100, 2, 20}; }
  bool isSecret() const override { return false; }
  Clock::time_point marked;
};

struct Shown final : CandidateDisplay {
  std::mutex m;
  std::condition_variable cv;
  bool got = false;
  Clock::time_point at;
  void present(const Suggestions&, const std::optional<RichRow>&, std::function<void(int64_t)>,
               std::function<void(const RichAction&)>, Rect) override {
    std::lock_guard lock(m);
    at = Clock::now();
    got = true;
    cv.notify_all();
  }
  void hide() override {}
  bool visible() const override { return true; }
};

// Runs main-queue work posted from another thread at once, on that thread:
// the bench waits for each list before the next key, so nothing runs twice
// at once. Work the key's own thread posts waits until the key is answered,
// as on the real main queue.
struct Direct final : platform::Scheduler {
  Token after(double, Task t) override { return 0; }
  Token every(double, Task) override { return 0; }
  void cancel(Token) override {}
  void post(Task t) override {
    if (std::this_thread::get_id() == keys) pending.push_back(std::move(t));
    else t();
  }
  void runPending() {
    auto tasks = std::move(pending);
    pending.clear();
    for (auto& t : tasks) t();
  }
  std::thread::id keys = std::this_thread::get_id();
  std::vector<Task> pending;
};

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void BM_KeyRoad(benchmark::State& state) {
  ::setenv("ZARVIK_DICTIONARY_SYNC_DISABLED", "1", 1);  // no network in a measurement
  const auto folder = fs::temp_directory_path() / ("zarvik-key-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  auto engine = SuggestionEngine::create(std::make_shared<SelectionMemory>(folder / "selections.json"));
  ZarvikSettings settings({folder, &defaults, &writer, [&] { return engine; }, {}, {}});
  ZarvikStats stats({folder, &defaults, &writer, nullptr});
  platform::SerialQueue writes("bench.history");
  HistoryModel history({[&] { return std::make_unique<TypingHistory>(folder / "history.sqlite"); },
                        [&]() -> const ZarvikSettings& { return settings; }, nullptr, nullptr, nullptr, &writes});
  Shown shown;
  Direct direct;
  platform::SerialQueue suggestions("bench.suggest");
  ZarvikInputController::Services s;
  s.engine = [&] { return engine; };
  s.settings = [&]() -> ZarvikSettings& { return settings; };
  s.stats = [&]() -> ZarvikStats& { return stats; };
  s.history = [&]() -> HistoryModel& { return history; };
  s.display = &shown;
  s.scheduler = &direct;
  s.suggestions = &suggestions;
  s.screens = [] { return std::vector<Rect>{{0, 0, 1920, 1080}}; };
  // An application known in front, as the desktop tells it.
  s.frontmost = [] { return FrontmostApplication{1, "org.example.Editor"}; };
  auto controller = ZarvikInputController::make(s);
  Field field;
  controller->activate(&field);
  const std::string text = "ami banglay gan gai amar sonar bangla ami tomay bhalobashi cirodin tomar akash tomar batas";
  std::vector<double> toMarked, toList, letterReturn, spaceReturn;
  for (auto _ : state) {
    for (char c : text) {
      const auto key = c == ' ' ? Composer::Key::space() : Composer::Key::character(std::string(1, c));
      {
        std::lock_guard lock(shown.m);
        shown.got = false;
      }
      const auto start = Clock::now();
      controller->handleKey(key, {}, &field);
      const auto returned = Clock::now();
      // How long the key held the thread (the client waits that long).
      (c == ' ' ? spaceReturn : letterReturn)
          .push_back(std::chrono::duration<double, std::milli>(returned - start).count());
      if (c == ' ') {
        direct.runPending();  // the idle row, after the key was answered
        continue;
      }
      toMarked.push_back(std::chrono::duration<double, std::milli>(field.marked - start).count());
      std::unique_lock lock(shown.m);
      if (shown.cv.wait_for(lock, std::chrono::seconds(2), [&] { return shown.got; }))
        toList.push_back(std::chrono::duration<double, std::milli>(shown.at - start).count());
      lock.unlock();
      direct.runPending();
    }
  }
  state.counters["marked_p50_ms"] = percentile(toMarked, 0.5);
  state.counters["marked_p99_ms"] = percentile(toMarked, 0.99);
  state.counters["list_p50_ms"] = percentile(toList, 0.5);
  state.counters["list_p99_ms"] = percentile(toList, 0.99);
  state.counters["letter_answered_p50_ms"] = percentile(letterReturn, 0.5);
  state.counters["space_answered_p50_ms"] = percentile(spaceReturn, 0.5);
  suggestions.drain();
  writer.flush();
  writes.drain();
  fs::remove_all(folder);
}
BENCHMARK(BM_KeyRoad)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
