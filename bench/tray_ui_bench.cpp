// The tray beside the suggestions: from the row that opens a tab to the
// tray window's first frame, the layout alone, and the clipboard poll when
// nothing was copied.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

#include "CandidatePanel.h"
#include "CandidateWindow.h"
#include "ClipboardHistory.h"
#include "QtText.h"
#include "TrayWindow.h"
#include "UserDefaults.h"
#include "linux/QtClipboard.h"
#include "linux/QtScheduler.h"
#include "linux/QtScreens.h"

namespace zarvik::app {
namespace {

Suggestions love() {
  Suggestions s;
  s.roman = "valobasi";
  s.candidates = {"ভালোবাসি", "ভালোবাসা", "ভালবাসি", "ভালোবাসে"};
  return s;
}

RichRow rowOn(TrayTab tab) {
  RichRow r;
  r.roman = "valobasi";
  r.match = matchWord("valobasi", love().candidates);
  r.tray = RichRow::TrayState{tab, 0};
  return r;
}

// The suggestion window with the tray beside it, both made on first use
// as the application makes them.
struct TrayBench {
  platform::MemoryUserDefaults defaults;
  platform::QtScheduler scheduler;
  platform::QtScreens screens;
  QtTextMeasure measure;
  QQuickWindow* trayWindow = nullptr;
  QuickTrayWindow* tray = nullptr;
  TrayView::Sections sections = [this](const RichRow& row, TrayTab t) { return traySections(row, t, defaults); };
  CandidatePanel panel{{&scheduler,
                        &screens,
                        &measure,
                        [] { return CandidatePanel::Appearance{}; },
                        [] { return false; },
                        [this](CandidateModel& m) -> std::unique_ptr<PanelWindow> {
                          return std::make_unique<QuickPanelWindow>(m, measure, screens);
                        },
                        [this](CandidateModel& m) -> std::unique_ptr<PanelWindow> {
                          auto w = std::make_unique<QuickTrayWindow>(m, measure, sections, screens);
                          tray = w.get();
                          trayWindow = w->window();
                          return w;
                        },
                        [this](const RichRow& row) { return traySize(row, sections(row, row.tray->tab), measure); },
                        {}}};

  static void wait(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  void present(std::optional<TrayTab> tab) {
    RichRow row = rowOn(tab.value_or(TrayTab::emoji));
    if (!tab) row.tray.reset();
    panel.presentCandidates(
        love(), row, [](int) {}, [](const RichAction&) {}, {300, 500, 2, 20});
  }
  // Milliseconds from the presentation that shows `tab` to the tray
  // window's next frame.
  double open(TrayTab tab) {
    QElapsedTimer timer;
    timer.start();
    present(tab);
    bool swapped = false;
    auto c = QObject::connect(trayWindow, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    while (!swapped && timer.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QObject::disconnect(c);
    return double(timer.nsecsElapsed()) / 1e6;
  }
  void close() {
    present(std::nullopt);
    wait(400);
  }
  // The preparation start-up asks for, with the suggestion window hidden:
  // its time on this thread, its longest hold of the event loop, and the
  // memory it takes.
  struct Preparation {
    double cpuMs = 0, longestMs = 0, memoryKb = 0;
  };
  Preparation prepare() {
    present(std::nullopt);
    panel.hide();
    wait(400);
    Preparation p;
    const double rss = residentKb();
    panel.prepareTrayWhenIdle();
    QElapsedTimer all;
    all.start();
    // Time on this thread, not the wall clock: the event loop sleeps
    // through the idle delay and between the steps.
    while (all.elapsed() < 20000 && !(tray && !tray->preparing())) {
      const double cpu = threadCpuMs();
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      const double turn = threadCpuMs() - cpu;
      p.cpuMs += turn;
      p.longestMs = std::max(p.longestMs, turn);
    }
    p.memoryKb = residentKb() - rss;
    return p;
  }
  static double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
  }
  static double residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
      std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024;
  }
};

// The first sample (the first open in this process) apart, then the
// median and the worst of the rest.
void report(benchmark::State& state, std::vector<double> times) {
  state.counters["first_ms"] = times.front();
  std::sort(times.begin() + 1, times.end());
  state.counters["later_p50_ms"] = times[1 + (times.size() - 1) / 2];
  state.counters["later_max_ms"] = times.back();
}

// From the presentation that opens the tray on a tab to the tray window's
// first frame on screen, with the suggestion window already up. The first
// open is shown apart: with the second argument 1 it follows the
// preparation start-up asks for when idle (its cost in prep_*), with 0 it
// makes the window itself. Run one tab per process for first opens.
void BM_OpenTrayFirstFrame(benchmark::State& state) {
  const TrayTab tab = allTrayTabs[size_t(state.range(0))];
  TrayBench b;
  if (state.range(1)) {
    const auto p = b.prepare();
    state.counters["prep_cpu_ms"] = p.cpuMs;
    state.counters["prep_longest_ms"] = p.longestMs;
    state.counters["prep_memory_kb"] = p.memoryKb;
  }
  std::vector<double> times;
  for (auto _ : state) {
    b.close();
    times.push_back(b.open(tab));
  }
  report(state, times);
}
BENCHMARK(BM_OpenTrayFirstFrame)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->UseRealTime();

// Opening the tray on a tab when it last showed another one, each of the
// other four in turn. Every tab has been shown once before the first
// sample.
void BM_OpenTrayAfterAnotherTab(benchmark::State& state) {
  const size_t at = size_t(state.range(0));
  TrayBench b;
  for (TrayTab t : allTrayTabs) {
    b.close();
    b.open(t);
  }
  std::vector<double> times;
  size_t turn = 0;
  for (auto _ : state) {
    b.close();
    b.open(allTrayTabs[(at + 1 + turn++ % 4) % 5]);
    b.wait(100);
    b.close();
    times.push_back(b.open(allTrayTabs[at]));
  }
  report(state, times);
}
BENCHMARK(BM_OpenTrayAfterAnotherTab)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

void BM_TrayLayout(benchmark::State& state) {
  const TrayTab tab = allTrayTabs[size_t(state.range(0))];
  platform::MemoryUserDefaults defaults;
  QtTextMeasure measure;
  const RichRow row = rowOn(tab);
  for (auto _ : state) benchmark::DoNotOptimize(layoutTray(row, traySections(row, tab, defaults), false, 0, measure));
}
BENCHMARK(BM_TrayLayout)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The once-a-second poll of the desktop clipboard when nothing changed.
void BM_ClipboardPollUnchanged(benchmark::State& state) {
  platform::QtClipboard clipboard;
  ClipboardHistory history({&clipboard, nullptr, nullptr, {}});
  for (auto _ : state) history.pollPasteboard();
}
BENCHMARK(BM_ClipboardPollUnchanged)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace zarvik::app
