// The settings window: from a show to its first frame, the first time in
// the process (cold: fonts registered, views compiled) and again after a
// close (warm), and from a page switch to the frame that shows the page.
// Over real stores in a temporary folder, offscreen.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <filesystem>

#include "Files.h"
#include "OffscreenScreen.h"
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
    stats = std::make_unique<ZarvikStats>(ZarvikStats::Context{folder, &defaults, &writer, &platform::SystemClock::shared()});
    SettingsWindow::Context context;
    context.defaults = &defaults;
    context.appTheme = [] { return WindowTheme::light; };
    context.services = [this] {
      PageServices s;
      s.settings = settings.get();
      s.stats = stats.get();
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

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  zarvik::testing::DesktopSizedApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
