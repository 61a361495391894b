// The tray beside the suggestions: from the row that opens a tab to the
// tray window's first frame, the layout alone, and the clipboard poll when
// nothing was copied.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <algorithm>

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

// From the presentation that opens the tray on a tab to the tray window's
// first frame on screen, with the suggestion window already up (the
// windows are made once, on first use; that first open is shown apart).
void BM_OpenTrayFirstFrame(benchmark::State& state) {
  const TrayTab tab = allTrayTabs[size_t(state.range(0))];
  platform::MemoryUserDefaults defaults;
  platform::QtScheduler scheduler;
  platform::QtScreens screens;
  QtTextMeasure measure;
  QQuickWindow* trayWindow = nullptr;
  auto sections = [&](const RichRow& row, TrayTab t) { return traySections(row, t, defaults); };
  CandidatePanel panel{{&scheduler, &screens, &measure, [] { return CandidatePanel::Appearance{}; },
                        [] { return false; },
                        [&](CandidateModel& m) -> std::unique_ptr<PanelWindow> {
                          return std::make_unique<QuickPanelWindow>(m, measure, screens);
                        },
                        [&](CandidateModel& m) -> std::unique_ptr<PanelWindow> {
                          return std::make_unique<QuickTrayWindow>(m, measure, sections, screens);
                        },
                        [&](const RichRow& row) { return traySize(row, sections(row, row.tray->tab), measure); },
                        {}}};
  auto wait = [](int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  };
  RichRow closed = rowOn(tab);
  closed.tray.reset();
  std::vector<double> times;
  for (auto _ : state) {
    panel.presentCandidates(love(), closed, [](int) {}, [](const RichAction&) {}, {300, 500, 2, 20});
    wait(400);
    QElapsedTimer timer;
    timer.start();
    panel.presentCandidates(love(), rowOn(tab), [](int) {}, [](const RichAction&) {}, {300, 500, 2, 20});
    if (!trayWindow)
      for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->geometry().width() > 480) trayWindow = qobject_cast<QQuickWindow*>(w);
    bool swapped = false;
    auto c = QObject::connect(trayWindow, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    while (!swapped && timer.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QObject::disconnect(c);
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  state.counters["first_ms"] = times.front();
  std::sort(times.begin() + 1, times.end());
  state.counters["later_p50_ms"] = times[1 + (times.size() - 1) / 2];
  state.counters["later_max_ms"] = times.back();
}
BENCHMARK(BM_OpenTrayFirstFrame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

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
