// What the avatar page costs the program's main thread (the thread that
// handles keys) while the settings window shows it: each frame the helper
// draws is taken in, cut to the avatar's circle and handed to the scene,
// at most 30 times a second per avatar.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cstring>

#include "AvatarWebView.h"

namespace {

void BM_AvatarFrame(benchmark::State& state) {
  const int side = int(state.range(0));
  QByteArray payload(side * side * 4, '\x7f');
  zarvik::app::AvatarWebView view;
  for (auto _ : state) {
    QImage frame(side, side, QImage::Format_ARGB32_Premultiplied);
    std::memcpy(frame.bits(), payload.constData(), size_t(frame.sizeInBytes()));
    frame.setDevicePixelRatio(2);
    view.receiveFrame(std::move(frame));
  }
  state.SetLabel("pixels a side");
}
// The corner (30 pt) and the signed-in card (60 pt) on a doubled display.
BENCHMARK(BM_AvatarFrame)->Arg(60)->Arg(120);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
