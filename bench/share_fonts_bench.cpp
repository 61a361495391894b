// The share cards and the Bangla fonts page:
// - rendering one highlight card at twice its size (2400 × 1600), from the
//   request to the picture, offscreen, per card;
// - the fonts page's status pass with 2,000 font families installed: the
//   pass as built (one listing of every face, the family's regular face
//   judged from it) beside asking fontconfig to match each family in turn,
//   the way a per-family probe would (run with
//   --benchmark_enable_random_interleaving=true to alternate them).
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTimer>
#include <filesystem>
#include <set>

#include "FontLibrary.h"
#include "IconProvider.h"
#include "OffscreenScreen.h"
#include "ShareSheetModel.h"
#include "UIFonts.h"
#include "UserDefaults.h"
#include "linux/FontconfigFontManager.h"

namespace zarvik::app {
namespace {

namespace fs = std::filesystem;

struct CardRig {
  ShareSheetModel model{ShareSheetModel::Context{}};
  QQmlEngine engine;
  QQuickWindow window;
  QQuickItem* card = nullptr;
  CardRig() {
    registerUIFonts();
    engine.addImageProvider("icon", new IconProvider);
    model.settle();
    QQmlComponent component(&engine, QUrl("qrc:/zarvik/settings/pages/ShareCardView.qml"));
    QObject* made = component.createWithInitialProperties({{"model", QVariant::fromValue<QObject*>(&model)}});
    card = qobject_cast<QQuickItem*>(made);
    if (!card) qFatal("%s", qPrintable(component.errorString()));
    card->setParentItem(window.contentItem());
    window.resize(1200, 800);
    window.show();
  }
  QImage render(int which) {
    card->setProperty("card", which);
    auto result = card->grabToImage(QSize(2400, 1600));
    QImage image;
    if (!result) return image;
    QEventLoop loop;
    QObject::connect(result.data(), &QQuickItemGrabResult::ready, &loop, [&] {
      image = result->image();
      loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return image;
  }
};

CardRig& rig() {
  static CardRig r;
  return r;
}

void BM_CardRender(benchmark::State& state) {
  auto& r = rig();
  r.render(static_cast<int>((state.range(0) + 1) % 6));  // views made once, as in the open sheet
  for (auto _ : state) {
    // Another card first, so each render lays the card out anew.
    state.PauseTiming();
    r.card->setProperty("card", static_cast<int>((state.range(0) + 1) % 6));
    QCoreApplication::processEvents();
    state.ResumeTiming();
    const QImage image = r.render(static_cast<int>(state.range(0)));
    if (image.size() != QSize(2400, 1600)) state.SkipWithError("no picture");
  }
}
BENCHMARK(BM_CardRender)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// A desktop with 2,000 families (faces of one real font under 2,000 names)
// and the program's families as the build ships them.
struct FontsRig {
  fs::path folder = fs::temp_directory_path() / "zarvik-fonts-bench";
  platform::FontconfigFontManager fonts{"<fontconfig><dir>/usr/share/fonts/truetype/noto</dir><cachedir>" +
                                        (fs::temp_directory_path() / "zarvik-fonts-bench-cache").string() +
                                        "</cachedir></fontconfig>"};
  std::vector<FontLibrary::Family> families;
  std::set<std::string> installed;
  FontsRig() {
    fs::remove_all(folder);
    fs::create_directories(folder);
    fonts.addFamiliesForBenchmark("/usr/share/fonts/truetype/noto/NotoSansBengali-Regular.ttf", "Bench Bangla", 1000);
    fonts.addFamiliesForBenchmark("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "Bench Latin", 1000);
    families = FontLibrary::loadFamilies(ZARVIK_SHIPPED_FONTS, &fonts);
    for (const auto& f : families)
      for (const auto& file : f.files) {
        fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing);
        installed.insert(file.filename().string());
      }
  }
  ~FontsRig() { fs::remove_all(folder); }
};

FontsRig& fontsRig() {
  static FontsRig r;
  return r;
}

void BM_FontStatusPass(benchmark::State& state) {
  auto& r = fontsRig();
  size_t others = 0;
  for (auto _ : state) {
    const auto pass = FontLibrary::statusPass(r.families, r.installed, {}, r.folder, &r.fonts);
    others = pass.others.size();
  }
  state.counters["others"] = static_cast<double>(others);
}
BENCHMARK(BM_FontStatusPass)->Unit(benchmark::kMillisecond);

// The same answer by matching each listed family on its own.
void BM_FontStatusPassMatchingEachFamily(benchmark::State& state) {
  auto& r = fontsRig();
  size_t others = 0;
  for (auto _ : state) {
    others = 0;
    for (const auto& name : r.fonts.allFamiliesForBenchmark()) others += r.fonts.familyPresent(name);
    benchmark::DoNotOptimize(FontLibrary::statusPass(r.families, r.installed, {}, r.folder, nullptr));
  }
  state.counters["others"] = static_cast<double>(others);
}
BENCHMARK(BM_FontStatusPassMatchingEachFamily)->Unit(benchmark::kMillisecond);

// The launch-time pass once everything is installed (every later launch):
// each shipped file compared with its copy in the user's fonts folder.
void BM_LaunchRefreshAllInPlace(benchmark::State& state) {
  auto& r = fontsRig();
  platform::MemoryUserDefaults defaults;
  FontLibrary library({ZARVIK_SHIPPED_FONTS, r.folder, &defaults, &r.fonts});
  library.refresh();
  library.settle();
  for (auto _ : state) {
    library.refresh();
    state.PauseTiming();
    library.settle();
    state.ResumeTiming();
  }
  state.counters["files"] = static_cast<double>(r.installed.size());
}
BENCHMARK(BM_LaunchRefreshAllInPlace)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  const QString screen = zarvik::testing::useDesktopSizedOffscreenScreen();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
