// The settings window: from a show to its first frame, the first time in
// the process (cold: fonts registered, views compiled) and again after a
// close (warm), from a page switch to the frame that shows the page, and
// from a key typed into the English words search to the frame that shows
// the matching words. Over real stores in a temporary folder, offscreen.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "Files.h"
#include "OffscreenScreen.h"
#include "QuickItems.h"
#include "SuggestionEngine.h"
#include "SettingsWindow.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"
#include "ZarvikStats.h"
#include "Clock.h"

namespace zarvik::app {
namespace {

struct Stores {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "zarvik-settings-bench";
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  std::unique_ptr<ZarvikSettings> settings;
  std::unique_ptr<ZarvikStats> stats;
  std::unique_ptr<SettingsWindow> window;
  Stores() {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    settings = std::make_unique<ZarvikSettings>(ZarvikSettings::Context{folder, &defaults, &writer, {}, {}, {}});
    stats = std::make_unique<ZarvikStats>(
        ZarvikStats::Context{folder, &defaults, &writer, &platform::SystemClock::shared()});
    SettingsWindow::Context context;
    context.defaults = &defaults;
    context.appTheme = [] { return WindowTheme::light; };
    context.services = [this] {
      PageServices s;
      s.settings = settings.get();
      s.stats = stats.get();
      s.engine = [] {
        static auto engine = SuggestionEngine::create(std::make_shared<SelectionMemory>(std::nullopt));
        return engine;
      };
      return s;
    };
    window = std::make_unique<SettingsWindow>(std::move(context));
  }
  ~Stores() {
    window.reset();
    writer.flush();
    std::filesystem::remove_all(folder);
  }
};

Stores& stores() {
  static Stores s;
  return s;
}

// Runs the event loop until the window has put a frame on screen.
void waitForFrame(QQuickWindow* window) {
  QEventLoop loop;
  auto c = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  QObject::disconnect(c);
}

double showToFirstFrame() {
  auto& s = stores();
  QElapsedTimer timer;
  timer.start();
  s.window->show(ZarvikSection::home);
  waitForFrame(s.window->window());
  return timer.nsecsElapsed() / 1e9;
}

void closeWindow() {
  auto& s = stores();
  s.window->close();
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void BM_OpenToFirstFrameCold(benchmark::State& state) {
  for (auto _ : state) {
    state.SetIterationTime(showToFirstFrame());
    closeWindow();
  }
}
// Only the first show of the process is cold: run it first, once.
BENCHMARK(BM_OpenToFirstFrameCold)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_OpenToFirstFrameWarm(benchmark::State& state) {
  for (auto _ : state) {
    state.SetIterationTime(showToFirstFrame());
    closeWindow();
  }
}
BENCHMARK(BM_OpenToFirstFrameWarm)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

void BM_PageSwitch(benchmark::State& state) {
  auto& s = stores();
  s.window->show(ZarvikSection::home);
  waitForFrame(s.window->window());
  const ZarvikSection pages[] = {ZarvikSection::guide, ZarvikSection::about, ZarvikSection::keyboard,
                                 ZarvikSection::home, ZarvikSection::history};
  size_t i = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    Navigation::shared().setSection(pages[i++ % std::size(pages)]);
    waitForFrame(s.window->window());
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
  closeWindow();
}
BENCHMARK(BM_PageSwitch)->Unit(benchmark::kMillisecond)->Iterations(50)->UseManualTime();

// The English words tab with the engine's whole list (2,800 words; the
// first page shows 200): one key typed into its search, from the key to the
// frame that shows the words that match, typing "ban" and erasing it again.
void BM_EnglishSearchKeystroke(benchmark::State& state) {
  auto& s = stores();
  Navigation::shared().setDictionaryTab(1);
  s.window->show(ZarvikSection::dictionary);
  QQuickWindow* window = s.window->window();
  waitForFrame(window);
  QQuickItem* field = zarvik::testing::findNamed(window->contentItem(), "searchField");
  if (!field) {
    state.SkipWithError("no search field");
    return;
  }
  field->forceActiveFocus();
  struct Key {
    int code;
    QString text;
  };
  const Key keys[] = {{Qt::Key_B, "b"},        {Qt::Key_A, "a"},        {Qt::Key_N, "n"},
                      {Qt::Key_Backspace, ""}, {Qt::Key_Backspace, ""}, {Qt::Key_Backspace, ""}};
  std::vector<double> times;
  size_t i = 0;
  for (auto _ : state) {
    const Key& key = keys[i++ % std::size(keys)];
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, key.code, Qt::NoModifier, key.text);
    QKeyEvent release(QEvent::KeyRelease, key.code, Qt::NoModifier, key.text);
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
    waitForFrame(window);
    const double seconds = timer.nsecsElapsed() / 1e9;
    times.push_back(seconds * 1000);
    state.SetIterationTime(seconds);
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["p50_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
  }
  closeWindow();
  Navigation::shared().setDictionaryTab(0);
}
BENCHMARK(BM_EnglishSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(60)->UseManualTime();

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  zarvik::testing::DesktopSizedApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
