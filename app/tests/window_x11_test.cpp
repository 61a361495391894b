// The suggestion window on a real X server (Xvfb): it floats at the caret
// without a window manager's say (override-redirect), stands below the
// caret, above it near the screen's bottom, and goes away after a hide.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QKeyEvent>
#include <QWindow>
#include <cstdlib>
#include <regex>

#include "CandidatePanel.h"
#include "CandidateWindow.h"
#include "QtText.h"
#include "WaitFor.h"
#include "linux/QtClipboard.h"
#include "linux/QtScheduler.h"
#include "linux/QtScreens.h"

namespace zarvik::app {
namespace {

// What the X server itself says about a window.
struct XWindow {
  int x = -1, y = -1, width = 0, height = 0;
  bool overrideRedirect = false, mapped = false;
};

XWindow inspect(WId id) {
  QProcess p;
  p.start("xwininfo", {"-id", QString::number(id)});
  p.waitForFinished(5000);
  const std::string out = p.readAllStandardOutput().toStdString();
  XWindow w;
  auto number = [&](const char* label) {
    std::smatch m;
    return std::regex_search(out, m, std::regex(std::string(label) + R"(:\s+(-?\d+))")) ? std::stoi(m[1]) : -1;
  };
  w.x = number("Absolute upper-left X");
  w.y = number("Absolute upper-left Y");
  w.width = number("Width");
  w.height = number("Height");
  w.overrideRedirect = out.find("Override Redirect State: yes") != std::string::npos;
  w.mapped = out.find("Map State: IsViewable") != std::string::npos;
  return w;
}

Suggestions words(int n) {
  const char* all[] = {"আমি", "আমার", "আমরা", "আমাদের", "আমায়", "আমিও", "আমেরিকা", "আমল", "আম"};
  Suggestions s;
  s.roman = "ami";
  for (int i = 0; i < n; ++i) s.candidates.push_back(all[i]);
  return s;
}

TEST(SuggestionWindowOnX11, StandsAtTheCaretFlipsNearTheBottomAndHides) {
  platform::QtScheduler scheduler;
  platform::QtScreens screens;
  QtTextMeasure measure;
  QuickPanelWindow* shown = nullptr;
  CandidatePanel panel({&scheduler, &screens, &measure,
                        [] { return CandidatePanel::Appearance{WindowTheme::light}; }, [] { return false; },
                        [&](CandidateModel& m) -> std::unique_ptr<PanelWindow> {
                          auto w = std::make_unique<QuickPanelWindow>(m, measure, screens);
                          shown = w.get();
                          return w;
                        }});
  const QRect desktop = QGuiApplication::primaryScreen()->geometry();
  ASSERT_EQ(desktop.size(), QSize(1280, 800));

  // A caret as IBus reports it: pixels from the desktop's top-left corner.
  int frames = 0;
  auto present = [&](int x, int y) {
    const bool first = !shown;
    panel.presentCandidates(words(5), std::nullopt, {}, {}, [&] {
      const auto r = screens.fromClientPixels({double(x), double(y), 2, 20});
      return ScreenRect{r.x, r.y, r.width, r.height};
    }());
    ASSERT_TRUE(shown);
    if (first) QObject::connect(shown->window(), &QQuickWindow::frameSwapped, [&] { ++frames; });
    const int before = first ? 0 : frames;
    // Until the X server shows the window where Qt put it, drawn.
    ASSERT_TRUE(zarvik::testing::waitUntil([&] {
      const XWindow w = inspect(shown->window()->winId());
      return w.mapped && QPoint(w.x, w.y) == shown->window()->position() && w.height == shown->window()->height() &&
             frames > before;
    }));
  };

  present(400, 200);
  ASSERT_TRUE(shown);
  XWindow w = inspect(shown->window()->winId());
  EXPECT_TRUE(w.mapped);
  EXPECT_TRUE(w.overrideRedirect);
  // Its top edge is the caret's bottom less (14 - gap); the first
  // candidate lines up with the caret.
  EXPECT_EQ(w.y, 220 - (14 - 6));
  EXPECT_EQ(w.x, int(std::floor(400 - anchorInset(CandidateStyle::guided, 18))));
  // Inside the bubble the screen shows the bubble's white, once the bubble
  // has come in.
  const auto& bubble = shown->view().layout().shapes.at(0).box;
  QImage screen;
  QColor inside;
  EXPECT_TRUE(zarvik::testing::waitUntil([&] {
    screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    inside = screen.pixelColor(w.x + int(bubble.maxX()) - 8, w.y + int(bubble.y + bubble.height / 2));
    return inside.lightness() > 240;
  })) << inside.name().toStdString();
  if (const char* folder = std::getenv("ZARVIK_RENDER_DIR")) screen.save(QString(folder) + "/x11-screen.png");

  // Near the bottom of the screen it stands above the caret.
  present(400, 760);
  w = inspect(shown->window()->winId());
  EXPECT_TRUE(w.mapped);
  EXPECT_EQ(w.y + w.height, 760 + (14 - 6));

  panel.hide();
  EXPECT_TRUE(zarvik::testing::waitUntil([&] { return !inspect(shown->window()->winId()).mapped; }));
  EXPECT_FALSE(panel.panelVisible());
}

// The paste shortcut posted through XTest reaches the focused window as
// Ctrl+V, and our clipboard writes are ours alone in the change count.
TEST(X11Paste, CtrlVReachesTheFocusedWindowAndOurWritesCountOnce) {
  struct Keys final : QWindow {
    std::vector<std::pair<int, Qt::KeyboardModifiers>> pressed;
    void keyPressEvent(QKeyEvent* e) override { pressed.push_back({e->key(), e->modifiers()}); }
  } target;
  target.setGeometry(100, 100, 200, 100);
  target.show();
  target.requestActivate();
  ASSERT_TRUE(zarvik::testing::waitUntil([&] { return target.isActive(); }));
  platform::XTestKeyPoster keys;
  ASSERT_TRUE(keys.available());
  ASSERT_TRUE(keys.postPaste());
  ASSERT_TRUE(zarvik::testing::waitUntil([&] { return !target.pressed.empty(); }));
  EXPECT_EQ(target.pressed.back().first, Qt::Key_V);
  EXPECT_EQ(target.pressed.back().second, Qt::ControlModifier);

  platform::QtClipboard clipboard;
  const int64_t before = clipboard.changeCount();
  EXPECT_TRUE(clipboard.write({{"image/png", "bytes"}, {"text/uri-list", "file:///tmp/a.png\r\n"}}));
  // The X server tells of the new owner afterwards: that must not count
  // again (what must not happen is given a moment to happen).
  EXPECT_FALSE(zarvik::testing::waitUntil([&] { return clipboard.changeCount() != before + 1; }, 300));
  EXPECT_EQ(clipboard.changeCount(), before + 1);
  EXPECT_EQ(clipboard.data("image/png"), "bytes");
}

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
