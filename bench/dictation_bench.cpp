// Dictation: from Stop to the transcript in the field, with the stand-in
// worker answering at once (so the figure bounds the time after the
// worker's last line: it also holds the worker's own wake-up on "stop"),
// and from the dictation shortcut to the panel's first frame, the first
// time in the process (the panel is made) and afterwards (it is shown).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>
#include <algorithm>
#include <fstream>

#include "ControllerRig.h"
#include "Dictation.h"
#include "DictationPanel.h"
#include "linux/QtScheduler.h"

namespace zarvik::app {
namespace {

struct Rig {
  zarvik::testing::TempFolder home;
  platform::QtScheduler main;
  ControllerRig controllers;
  FakeClient client;
  std::unique_ptr<Dictation> dictation;
  std::unique_ptr<DictationPanelWindow> panel;
  Rig() {
    ::setenv("ZARVIK_DICTATION_HOME", home.path().c_str(), 1);
    std::ofstream(home / "script") << "[record]\nline {\"type\":\"recording\"}\nwait-stop\n"
                                      "line {\"type\":\"result\",\"text\":\"আমি বাংলায় গান গাই\"}\nhang\n";
    ::setenv("ZARVIK_DICTATION_SCRIPT", (home / "script").c_str(), 1);
    controllers.controller->activate(&client);
    Dictation::Context c;
    c.main = &main;
    c.worker = ZARVIK_DICTATION_WORKER;
    c.modelInstalled = [] { return true; };
    c.active = [this] { return controllers.controller.get(); };
    c.frontmost = [] { return DictationFront{40, "org.gnome.TextEditor"}; };
    c.showPanel = [this] { panel->show(); };
    c.fitPanel = [this] { panel->fit(); };
    dictation = std::make_unique<Dictation>(std::move(c));
    panel = std::make_unique<DictationPanelWindow>(*dictation, DictationPanelWindow::Context{});
  }
  void until(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
};

void BM_StopToTextInField(benchmark::State& state) {
  Rig rig;
  std::vector<double> times;
  for (auto _ : state) {
    rig.client.text.clear();
    rig.client.caret = 0;
    rig.dictation->startDictation();
    rig.until([&] { return rig.dictation->recording(); });
    QElapsedTimer t;
    t.start();
    rig.dictation->stop();
    rig.until([&] { return !rig.client.text.empty(); });
    const double ms = double(t.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1000);
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["max_ms"] = times.back();
}
BENCHMARK(BM_StopToTextInField)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// Arg 0: the first open in the process; 1: later opens.
void BM_ShortcutToPanelFrame(benchmark::State& state) {
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    Rig rig;
    if (state.range(0)) {
      rig.panel->show();
      rig.until([&] { return rig.panel->view()->isExposed(); });
      rig.panel->view()->hide();
    }
    bool swapped = false;
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    rig.dictation->startDictation();
    QObject::connect(rig.panel->view(), &QQuickWindow::frameSwapped, [&] { swapped = true; });
    rig.until([&] { return swapped; });
    times.push_back(double(t.nsecsElapsed()) / 1e6);
    state.PauseTiming();
    rig.dictation->cancel();
    state.ResumeTiming();
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["max_ms"] = times.back();
}
BENCHMARK(BM_ShortcutToPanelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
