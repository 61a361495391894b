// The suggestion window: one presentation (model write, measure, place) at
// nine candidates as the user types, with and without the rich row, the
// layout alone, how soon the first frame follows a presentation, and what a
// hidden window costs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <algorithm>
#include <chrono>
#include <vector>

#include "CandidatePanel.h"
#include "CandidateWindow.h"
#include "QtText.h"
#include "TrayContents.h"
#include "linux/QtScheduler.h"
#include "linux/QtScreens.h"
#include "Desktop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace zarvik::app {
namespace {

// Nine different candidate lists of nine words, as successive keys give.
std::vector<Suggestions> typing() {
  const std::vector<std::string> stems = {"আমি", "আমার", "আমরা", "আমাদের", "আমায়", "আমিও", "আমেরিকা", "আমল", "আম"};
  std::vector<Suggestions> lists;
  for (int k = 0; k < 9; ++k) {
    Suggestions s;
    s.roman = std::string("amader").substr(0, 1 + k % 6);
    for (int i = 0; i < 9; ++i) s.candidates.push_back(stems[(i + k) % 9] + (k % 2 ? "ই" : ""));
    s.selectedIndex = k % 9;
    lists.push_back(s);
  }
  return lists;
}

struct Window {
  // With `desktop` the window follows the display's compositing manager
  // (and without one is cut to its outline at every presentation).
  explicit Window(platform::Compositing* desktop = nullptr) : desktop(desktop) {}
  platform::Compositing* desktop;
  platform::QtScheduler scheduler;
  platform::QtScreens screens;
  QtTextMeasure measure;
  QuickPanelWindow* shown = nullptr;
  CandidatePanel panel{{&scheduler,
                        &screens,
                        &measure,
                        [] { return CandidatePanel::Appearance{}; },
                        [] { return false; },
                        [this](CandidateModel& m) -> std::unique_ptr<PanelWindow> {
                          auto w = std::make_unique<QuickPanelWindow>(m, measure, screens, desktop);
                          shown = w.get();
                          return w;
                        },
                        {},
                        {},
                        {}}};
  void present(const Suggestions& s, const std::optional<RichRow>& rich = std::nullopt) {
    panel.presentCandidates(
        s, rich, [](int) {}, [](const RichAction&) {}, {300, 500, 2, 20});
  }
};

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Rich rows as successive keys of a word that matches give them: emoji
// coming and going, the pictures there on every other key.
std::vector<RichRow> richRows() {
  const RichMatch all = matchWord("valobasi", {});
  std::vector<RichRow> rows;
  for (size_t k = 0; k < 9; ++k) {
    RichRow row;
    row.roman = "valobasi";
    for (size_t i = 0; i < all.emoji.size(); ++i)
      if ((i + k) % 3 != 0) row.match.emoji.push_back(all.emoji[i]);
    if (k % 2) row.match.stickers = all.stickers, row.match.gifs = all.gifs;
    rows.push_back(row);
  }
  return rows;
}

// The first argument: 1 with the rich row beside the list; the second: 1
// following the display's compositing manager (on X11 without one: the
// window cut to its outline anew at each presentation).
void BM_PresentNineCandidates(benchmark::State& state) {
  platform::X11Desktop desktop;
  Window w(state.range(1) ? &desktop : nullptr);
  const auto lists = typing();
  std::vector<std::optional<RichRow>> rich(lists.size());
  if (state.range(0)) std::copy_n(richRows().begin(), rich.size(), rich.begin());
  w.present(lists[0], rich[0]);
  QCoreApplication::processEvents();
  std::vector<double> times;
  size_t i = 0;
  for (auto _ : state) {
    ++i;
    const auto start = std::chrono::steady_clock::now();
    w.present(lists[i % lists.size()], rich[i % rich.size()]);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    QCoreApplication::processEvents();  // the frames drawn between keys
    state.ResumeTiming();
  }
  state.counters["p50_ms"] = percentile(times, 0.5);
  state.counters["p99_ms"] = percentile(times, 0.99);
}
BENCHMARK(BM_PresentNineCandidates)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

void BM_LayoutNineCandidates(benchmark::State& state) {
  QtTextMeasure measure;
  const auto lists = typing();
  LayoutInput in;
  in.style = CandidateStyle(state.range(0));
  size_t i = 0;
  for (auto _ : state) {
    in.suggestions = lists[++i % lists.size()];
    benchmark::DoNotOptimize(layoutCandidates(in, measure));
  }
}
BENCHMARK(BM_LayoutNineCandidates)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The same with every word shaped for the first time, as new words are.
void BM_LayoutNineNewWords(benchmark::State& state) {
  const auto lists = typing();
  LayoutInput in;
  size_t i = 0;
  for (auto _ : state) {
    QtTextMeasure measure;
    in.suggestions = lists[++i % lists.size()];
    benchmark::DoNotOptimize(layoutCandidates(in, measure));
  }
}
BENCHMARK(BM_LayoutNineNewWords)->Unit(benchmark::kMicrosecond);

// From a first presentation to the first frame of the window on screen.
// The argument: 1 with a rich row (emoji, pictures, the tray buttons).
void BM_FirstFrameAfterPresent(benchmark::State& state) {
  std::vector<double> times;
  for (auto _ : state) {
    Window w;
    w.present(typing()[0], state.range(0) ? std::optional<RichRow>(richRows()[1]) : std::nullopt);
    QElapsedTimer timer;
    timer.start();
    bool swapped = false;
    QObject::connect(w.shown->window(), &QQuickWindow::frameSwapped, [&] { swapped = true; });
    while (!swapped && timer.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
}
BENCHMARK(BM_FirstFrameAfterPresent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// Processor time spent over one second of event loop with the window
// hidden after showing it.
void BM_HiddenWindowCost(benchmark::State& state) {
  for (auto _ : state) {
    Window w;
    w.present(typing()[0]);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    w.panel.hide();
    timer.restart();
    while (timer.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    auto cpu = [] {
      rusage u{};
      getrusage(RUSAGE_SELF, &u);
      return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
    };
    const double before = cpu();
    // Waits on the event loop the way the server does between keys.
    QEventLoop idle;
    QTimer::singleShot(1000, &idle, &QEventLoop::quit);
    idle.exec();
    state.counters["cpu_ms_per_s_hidden"] = (cpu() - before) * 1000;
  }
}
BENCHMARK(BM_HiddenWindowCost)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One pointer event while next-word predictions show, from the display to
// the watch's decision: /0 a motion (the wheel's valuators are looked for
// in every raw motion), /1 a click elsewhere, the handler run. Needs an X
// display (QT_QPA_PLATFORM=xcb).
void BM_PointerWatchEvent(benchmark::State& state) {
  // One connection for the process, as the server has.
  static platform::X11Desktop desktop;
  int handled = 0;
  auto token = desktop.watch([&] { ++handled; });
  Display* x = XOpenDisplay(nullptr);
  if (!token || !x) {
    state.SkipWithError("no X display with the input extension");
    if (x) XCloseDisplay(x);
    return;
  }
  const bool click = state.range(0) == 1;
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (click) {
      XTestFakeButtonEvent(x, 3, True, CurrentTime);
      XTestFakeButtonEvent(x, 3, False, CurrentTime);
    } else {
      XTestFakeMotionEvent(x, -1, 10 + (++step % 50), 10, CurrentTime);
    }
    // The server has sent the event once a round trip of ours is back.
    XSync(x, False);
    state.ResumeTiming();
    desktop.drain();
  }
  state.counters["handled"] = handled;
  XCloseDisplay(x);
}
BENCHMARK(BM_PointerWatchEvent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  // Off screen unless a display is asked for.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
