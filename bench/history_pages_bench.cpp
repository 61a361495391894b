// The History and Insights pages over a history of 100,000 sessions: a
// search per keystroke from the key to the list's new entries, and the
// Insights page from its creation to its filled figures, with the time the
// window's thread itself spends meanwhile.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "Files.h"
#include "HistoryModel.h"
#include "HistoryPage.h"
#include "InsightsPage.h"
#include "Navigation.h"
#include "Scheduler.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"
#include "ZarvikStats.h"
#include "fakes/ManualScheduler.h"
#include "history_sessions.h"

namespace fs = std::filesystem;
using namespace zarvik;
using namespace zarvik::app;

namespace {

constexpr int kSessions = 100000;

class Fixture {
 public:
  static Fixture& get() {
    static Fixture f;
    return f;
  }
  HistoryModel& model() { return *model_; }
  ZarvikStats& stats() { return *stats_; }
  ZarvikSettings& settings() { return *settings_; }
  ~Fixture() {
    model_.reset();
    fs::remove_all(folder_);
  }

 private:
  Fixture() : clock_(1'767'000'000), scheduler_(clock_), writes_("bench.history") {
    folder_ = fs::temp_directory_path() / ("zarvik-pages-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    bench::Sessions sessions;
    bench::fillHistory(folder_ / "history.sqlite", kSessions, sessions);
    settings_ = std::make_unique<ZarvikSettings>(ZarvikSettings::Context{folder_, &defaults_, &writer_, {}, {}, {}});
    stats_ = std::make_unique<ZarvikStats>(ZarvikStats::Context{folder_, &defaults_, &writer_, &clock_});
    std::map<std::string, int64_t> daily;
    for (int d = 0; d < 365; ++d) daily[dayKey(civilDay(20'089 + d))] = 40 + d % 300;
    stats_->setDaily(daily);
    model_ = std::make_unique<HistoryModel>(HistoryModel::Context{
        [this] { return std::make_unique<TypingHistory>(folder_ / "history.sqlite"); },
        [this]() -> const ZarvikSettings& { return *settings_; }, &scheduler_, &clock_, nullptr, &writes_});
  }
  fs::path folder_;
  platform::MemoryUserDefaults defaults_;
  platform::files::FileWriter writer_;
  platform::ManualClock clock_;
  platform::ManualScheduler scheduler_;
  platform::SerialQueue writes_;
  std::unique_ptr<ZarvikSettings> settings_;
  std::unique_ptr<ZarvikStats> stats_;
  std::unique_ptr<HistoryModel> model_;
};

// A user typing words into the search field of a freshly shown page, one
// keystroke at a time: a common word, a rare one, an application's name and
// letters that match nothing. Time per keystroke, from the key to the list's
// new entries.
void BM_HistorySearchPerKeystroke(benchmark::State& state) {
  auto& f = Fixture::get();
  const std::vector<QString> words = {"কাল", "মিনতি", "Slack", "xyzzy", "ভালো", "meeting"};
  size_t w = 0;
  int64_t keys = 0;
  double slowest = 0;
  for (auto _ : state) {
    HistoryPage page({&f.model(), &f.settings(), nullptr, "en_US"});
    const QString word = words[w++ % words.size()];
    for (qsizetype n = 1; n <= word.size(); ++n) {
      const auto start = std::chrono::steady_clock::now();
      page.setQuery(word.left(n));
      page.settle();
      slowest = std::max(slowest,
                         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      ++keys;
    }
  }
  state.SetItemsProcessed(keys);
  state.counters["ms_per_key"] =
      benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["slowest_key_ms"] = slowest;
  state.counters["rows"] = static_cast<double>(f.model().total());
}
BENCHMARK(BM_HistorySearchPerKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// The slowest single keystroke: a first letter that matches nothing, on a
// page with nothing remembered, reads every row.
void BM_HistorySearchNoMatchFirstKey(benchmark::State& state) {
  auto& f = Fixture::get();
  for (auto _ : state) {
    HistoryPage page({&f.model(), &f.settings(), nullptr, "en_US"});
    page.setQuery("q");
    page.settle();
  }
}
BENCHMARK(BM_HistorySearchNoMatchFirstKey)->Unit(benchmark::kMillisecond)->UseRealTime();

// From making the page to its filled figures; main_thread_ms is what the
// window's own thread spent of it (the rest runs beside it).
void BM_InsightsOpenToFilled(benchmark::State& state) {
  auto& f = Fixture::get();
  Navigation navigation;
  double mainThread = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    InsightsPage page({&f.model(), &f.stats(), &navigation, "en_US", {}});
    page.appear();  // comes on screen: merged with the load the creation asked for
    mainThread += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    page.settle();
    if (!page.loaded()) state.SkipWithError("not loaded");
    const auto texts = page.texts();
    const auto words = page.topWords();
    const auto weeks = page.calendar(17, 0);
    benchmark::DoNotOptimize(texts);
    benchmark::DoNotOptimize(words);
    benchmark::DoNotOptimize(weeks);
  }
  state.counters["main_thread_ms"] = mainThread / static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(f.model().total());
}
BENCHMARK(BM_InsightsOpenToFilled)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  ::setenv("ZARVIK_DICTIONARY_SYNC_DISABLED", "1", 1);
  // Listing the tests runs this too, without the tests' environment.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
