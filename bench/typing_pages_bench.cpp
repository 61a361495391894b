// The typing pages: one step of the Appearance page's text-size slider (the
// setting written and saved, the live preview laid out again and the next
// frame drawn), and the Bijoy converter on a long pasted text (what the
// window's thread spends, and how soon the answer shows).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <filesystem>

#include "AppearancePage.h"
#include "OffscreenScreen.h"
#include "Bijoy.h"
#include "CandidateModel.h"
#include "ConverterPage.h"
#include "SettingsWindow.h"
#include "ZarvikStats.h"
#include "Clock.h"
#include <QClipboard>
#include <QEventLoop>
#include <QTimer>
#include "Files.h"
#include "SuggestionEngine.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"
#include "linux/QtScheduler.h"

namespace zarvik::app {
namespace {

std::shared_ptr<SuggestionEngine> engine() {
  static auto e = SuggestionEngine::create(std::make_shared<SelectionMemory>(std::nullopt));
  return e;
}

struct SliderFixture {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "zarvik-typing-pages-bench";
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  std::unique_ptr<ZarvikSettings> settings;
  std::unique_ptr<AppearancePage> page;
  QQmlEngine qml;
  QQuickWindow window;
  CandidatePreview* preview = nullptr;

  SliderFixture() {
    std::filesystem::create_directories(folder);
    settings = std::make_unique<ZarvikSettings>(ZarvikSettings::Context{folder, &defaults, &writer, engine, {}, {}});
    page = std::make_unique<AppearancePage>(settings.get(), engine);
    registerPreviewTypes();
    QQmlComponent component(&qml);
    component.setData(
        "import QtQuick\nimport Zarvik.Settings 1.0\nCandidatePreview { width: naturalWidth; height: naturalHeight }",
        {});
    preview = qobject_cast<CandidatePreview*>(component.create());
    preview->setPage(page.get());
    preview->setParentItem(window.contentItem());
    window.resize(900, 400);
    window.show();
    settings->observe([this](std::string_view property) {
      if (property == "fontSize") preview->setFontSize(settings->fontSize());
    });
  }
};

// A step writes the setting (the file is written on the writer's thread),
// the preview lays itself out again, and the window draws the next frame.
void BM_AppearanceSliderStep(benchmark::State& state) {
  SliderFixture f;
  int size = 13;
  bool swapped = false;
  QObject::connect(&f.window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
  double onThread = 0, toFrame = 0;
  for (auto _ : state) {
    size = size == 28 ? 13 : size + 1;
    swapped = false;
    QElapsedTimer t;
    t.start();
    f.settings->setFontSize(size);  // what the slider's move does
    onThread += t.nsecsElapsed() / 1e6;
    while (!swapped) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    toFrame += t.nsecsElapsed() / 1e6;
  }
  state.counters["write_and_layout_ms"] = onThread / double(state.iterations());
  state.counters["to_next_frame_ms"] = toFrame / double(state.iterations());
  f.writer.flush();
}
BENCHMARK(BM_AppearanceSliderStep)->Unit(benchmark::kMillisecond)->Iterations(60);

std::string paste(size_t bytes) {
  std::string out;
  const char* lines[] = {"আমার সোনার বাংলা, আমি তোমায় ভালোবাসি।",
                         "চিরদিন তোমার আকাশ, তোমার বাতাস, আমার প্রাণে বাজায় বাঁশি।",
                         "বিশ্ববিদ্যালয়ের ছাত্রছাত্রীরা ২০২৪ সালের পরীক্ষায় ভালো ফল করেছে।"};
  for (size_t i = 0; out.size() < bytes; ++i) out += std::string(lines[i % 3]) + "\n";
  return out;
}

// A long paste: the time the window's thread is held, and the time until
// the converted text is on the page.
void BM_ConverterLargePaste(benchmark::State& state) {
  platform::QtScheduler mainQueue;
  platform::SerialQueue worker("bench.converter");
  ConverterPage page({&mainQueue, &worker, [](const std::string&) { return false; },
                      [](const std::string& t) { return Bijoy::convert(t).value_or(""); }});
  const QString text = QString::fromStdString(paste(size_t(state.range(0))));
  double held = 0, shown = 0;
  for (auto _ : state) {
    page.setUnicode({});
    QElapsedTimer t;
    t.start();
    page.setUnicode(text);
    held += t.nsecsElapsed() / 1e6;
    while (page.converting()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    shown += t.nsecsElapsed() / 1e6;
  }
  state.counters["window_thread_ms"] = held / double(state.iterations());
  state.counters["until_shown_ms"] = shown / double(state.iterations());
}
BENCHMARK(BM_ConverterLargePaste)->Arg(16 * 1024)->Arg(256 * 1024)->Arg(2 * 1024 * 1024)->Unit(benchmark::kMillisecond);

// A long paste into the converter page of a real settings window: how long
// the window's thread is held by the paste, how soon the next frame (the
// input laid out) follows, and how soon the converted text is drawn.
void BM_ConverterPagePaste(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zarvik-converter-bench";
  std::filesystem::create_directories(folder);
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  ZarvikSettings settings({folder, &defaults, &writer, {}, {}, {}});
  ZarvikStats stats({folder, &defaults, &writer, &platform::SystemClock::shared()});
  SettingsWindow::Context context;
  context.defaults = &defaults;
  context.appTheme = [] { return WindowTheme::light; };
  context.services = [&] {
    PageServices s;
    s.settings = &settings;
    s.stats = &stats;
    return s;
  };
  SettingsWindow window(std::move(context));
  window.show(ZarvikSection::converter);
  auto waitForFrame = [&] {
    QEventLoop loop;
    auto c = QObject::connect(window.window(), &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(c);
  };
  waitForFrame();
  QObject* loader = window.window()->findChild<QObject*>("pageLoader");
  QObject* page = loader ? loader->property("item").value<QObject*>() : nullptr;
  QObject* model = page ? page->property("pageModel").value<QObject*>() : nullptr;
  if (!model) {
    state.SkipWithError("no converter page");
    return;
  }
  QGuiApplication::clipboard()->setText(QString::fromStdString(paste(size_t(state.range(0)))));
  double held = 0, inputShown = 0, outputShown = 0;
  for (auto _ : state) {
    QMetaObject::invokeMethod(model, "clear");
    waitForFrame();
    QElapsedTimer t;
    t.start();
    QMetaObject::invokeMethod(model, "paste");
    held += t.nsecsElapsed() / 1e6;
    waitForFrame();
    inputShown += t.nsecsElapsed() / 1e6;
    while (model->property("converting").toBool()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    waitForFrame();
    outputShown += t.nsecsElapsed() / 1e6;
  }
  state.counters["paste_call_ms"] = held / double(state.iterations());
  state.counters["input_drawn_ms"] = inputShown / double(state.iterations());
  state.counters["output_drawn_ms"] = outputShown / double(state.iterations());
  window.close();
  writer.flush();
}
BENCHMARK(BM_ConverterPagePaste)->Arg(16 * 1024)->Arg(256 * 1024)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  const QString screen = zarvik::testing::useDesktopSizedOffscreenScreen();
  qputenv("ZARVIK_DICTIONARY_SYNC_DISABLED", "1");
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  QFile::remove(screen);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
