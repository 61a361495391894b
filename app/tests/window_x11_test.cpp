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
#include <cmath>
#include <cstdlib>
#include <regex>

#include "CandidatePanel.h"
#include "CandidateWindow.h"
#include "QtText.h"
#include "WaitFor.h"
#include "linux/QtClipboard.h"
#include "linux/QtScheduler.h"
#include "linux/QtScreens.h"
#include "TrayWindow.h"
#include "TrayContents.h"
#include "UserDefaults.h"
#include "Desktop.h"

#include <QPainter>
#include <QRasterWindow>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <functional>
#include <memory>

namespace zarvik::app {
namespace {

// A fixed pause, for the checks that something does not happen in a while.
void wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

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
  CandidatePanel panel({&scheduler, &screens, &measure, [] { return CandidatePanel::Appearance{WindowTheme::light}; },
                        [] { return false; },
                        [&](CandidateModel& m) -> std::unique_ptr<PanelWindow> {
                          auto w = std::make_unique<QuickPanelWindow>(m, measure, screens);
                          shown = w.get();
                          return w;
                        }});
  // Run at several scales (QT_SCALE_FACTOR): X11 itself speaks pixels.
  const double k = QGuiApplication::primaryScreen()->devicePixelRatio();
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size() * k, QSize(1280, 800));

  // A caret as IBus reports it: pixels from the desktop's top-left corner.
  int frames = 0;
  auto present = [&](int x, int y) {
    const bool first = !shown;
    panel.presentCandidates(words(5), std::nullopt, {}, {}, [&] {
      const auto r = screens.fromClientPixels({double(x), double(y), 2 * k, 20 * k});
      return ScreenRect{r.x, r.y, r.width, r.height};
    }());
    ASSERT_TRUE(shown);
    if (first) QObject::connect(shown->window(), &QQuickWindow::frameSwapped, [&] { ++frames; });
    const int before = first ? 0 : frames;
    // Until the X server shows the window where Qt put it, drawn.
    ASSERT_TRUE(zarvik::testing::waitUntil([&] {
      // The server speaks pixels, Qt points.
      const XWindow w = inspect(shown->window()->winId());
      const QWindow* q = shown->window();
      const auto near = [](double a, double b) { return std::abs(a - b) <= 1; };
      return w.mapped && near(w.x, q->x() * k) && near(w.y, q->y() * k) && near(w.height, q->height() * k) &&
             frames > before;
    }));
  };

  present(400, 200);
  ASSERT_TRUE(shown);
  if (k != 1) return;  // the rest is the same at every scale
  XWindow w = inspect(shown->window()->winId());
  EXPECT_TRUE(w.mapped);
  EXPECT_TRUE(w.overrideRedirect);
  // Its top edge is the caret's bottom less (14 - gap); the first
  // candidate lines up with the caret.
  EXPECT_NEAR(w.y, 220 - (14 - 6) * k, 2);
  EXPECT_NEAR(w.x, 400 - anchorInset(CandidateStyle::guided, 18) * k, 2);
  // Inside the bubble the screen shows the bubble's white, once the bubble
  // has come in.
  const auto& bubble = shown->view().layout().shapes.at(0).box;
  QImage screen;
  QColor inside;
  EXPECT_TRUE(zarvik::testing::waitUntil([&] {
    screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    inside = screen.pixelColor(w.x + int((bubble.maxX() - 8) * k), w.y + int((bubble.y + bubble.height / 2) * k));
    return inside.lightness() > 240;
  })) << inside.name().toStdString();
  if (const char* folder = std::getenv("ZARVIK_RENDER_DIR")) screen.save(QString(folder) + "/x11-screen.png");

  // Near the bottom of the screen it stands above the caret.
  present(400, 760);
  w = inspect(shown->window()->winId());
  EXPECT_TRUE(w.mapped);
  EXPECT_NEAR(w.y + w.height, 760 + (14 - 6) * k, 2);

  panel.hide();
  EXPECT_TRUE(zarvik::testing::waitUntil([&] { return !inspect(shown->window()->winId()).mapped; }));
  EXPECT_FALSE(panel.panelVisible());
}

// The stacking of top-level windows, bottom first, as the server keeps it.
std::vector<xcb_window_t> stacking(xcb_connection_t* c) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
      xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return {children, children + xcb_query_tree_children_length(tree.get())};
}

// The window's bounding region as the server has it: whether it is cut,
// and its rectangles.
std::pair<bool, std::vector<xcb_rectangle_t>> bounding(xcb_connection_t* c, xcb_window_t w) {
  std::unique_ptr<xcb_shape_query_extents_reply_t, decltype(&std::free)> extents(
      xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, w), nullptr), &std::free);
  std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&std::free)> rects(
      xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, w, XCB_SHAPE_SK_BOUNDING), nullptr), &std::free);
  std::vector<xcb_rectangle_t> out;
  if (rects) {
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(rects.get());
    out.assign(r, r + xcb_shape_get_rectangles_rectangles_length(rects.get()));
  }
  return {extents && extents->bounding_shaped, out};
}

bool waitFor(const std::function<bool()>& condition, int ms = 3000) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (condition()) return true;
    wait(20);
  }
  return condition();
}

xcb_connection_t* qtConnection() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

// A window of lines of text, as an editor under the suggestion window,
// shown at the given place.
struct Page final : QRasterWindow {
  explicit Page(const QRect& geometry) {
    setGeometry(geometry);
    show();
    wait(300);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), height()), QColor(250, 250, 245));
    p.setPen(Qt::black);
    QFont f = p.font();
    f.setPixelSize(16);
    p.setFont(f);
    for (int line = 0; line < 20; ++line)
      p.drawText(12, 24 + 22 * line,
                 "The line being typed stays readable around the window, line " + QString::number(line));
  }
};

struct Shown {
  platform::QtScheduler scheduler;
  platform::QtScreens screens;
  QtTextMeasure measure;
  QuickPanelWindow* shown = nullptr;
  std::unique_ptr<CandidatePanel> panel;
  explicit Shown(platform::Compositing* compositing) {
    panel = std::make_unique<CandidatePanel>(
        CandidatePanel::Context{&scheduler,
                                &screens,
                                &measure,
                                [] { return CandidatePanel::Appearance{WindowTheme::light}; },
                                [] { return false; },
                                [this, compositing](CandidateModel& m) -> std::unique_ptr<PanelWindow> {
                                  auto w = std::make_unique<QuickPanelWindow>(m, measure, screens, compositing);
                                  shown = w.get();
                                  return w;
                                },
                                {},
                                {},
                                {}});
  }
  void present(int x, int y, int n = 5) {
    const auto r = screens.fromClientPixels({double(x), double(y), 2, 20});
    panel->presentCandidates(words(n), std::nullopt, {}, {}, ScreenRect{r.x, r.y, r.width, r.height});
    wait(600);
  }
};

// Without a compositing manager the window is cut to its bubble and crown,
// drawn opaque, so the text beside and below the bubble stays visible; a
// manager that starts gives the window its see-through margin back, and
// one that ends takes it away again.
TEST(SuggestionWindowOnX11, WithoutACompositorOnlyTheBubbleCoversTheText) {
  Page page({0, 0, 800, 500});
  platform::X11Desktop desktop;
  ASSERT_FALSE(desktop.active());
  Shown s(&desktop);
  const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  s.present(200, 100);
  ASSERT_TRUE(s.shown);
  const WId id = s.shown->window()->winId();
  auto [cut, rects] = bounding(qtConnection(), xcb_window_t(id));
  EXPECT_TRUE(cut);
  EXPECT_GT(rects.size(), 4u) << "a rounded bubble, not a box";
  const XWindow w = inspect(id);
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  if (const char* folder = std::getenv("ZARVIK_RENDER_DIR")) screen.save(QString(folder) + "/x11-no-compositor.png");
  // Outside the bubble and the crown, the window's margin shows the page
  // as it was, never black.
  const QRegion region = s.shown->shape().region().translated(w.x, w.y);
  int margin = 0, changed = 0;
  for (int y = w.y; y < w.y + w.height; ++y)
    for (int x = w.x; x < w.x + w.width; ++x) {
      if (region.contains(QPoint(x, y))) continue;
      ++margin;
      if (screen.pixel(x, y) != before.pixel(x, y)) ++changed;
    }
  EXPECT_GT(margin, 1000);
  EXPECT_EQ(changed, 0);
  // Inside the bubble: its white.
  const double k = s.shown->window()->devicePixelRatio();
  const auto& bubble = s.shown->view().layout().shapes.at(0).box;
  EXPECT_GT(
      screen.pixelColor(w.x + int((bubble.maxX() - 8) * k), w.y + int((bubble.y + bubble.height / 2) * k)).lightness(),
      240);

  QProcess manager;
  manager.start("xcompmgr", {});
  ASSERT_TRUE(manager.waitForStarted());
  ASSERT_TRUE(waitFor([&] { return desktop.active(); })) << "the manager's selection was not seen";
  EXPECT_TRUE(waitFor([&] { return !bounding(qtConnection(), xcb_window_t(id)).first; }));
  EXPECT_FALSE(s.shown->shape().cut());
  manager.terminate();
  manager.waitForFinished();
  ASSERT_TRUE(waitFor([&] { return !desktop.active(); }));
  EXPECT_TRUE(waitFor([&] { return bounding(qtConnection(), xcb_window_t(id)).first; }));
  s.panel->hide();
  wait(300);
}

// The tray beside the suggestions is cut to its panel too, and shows the
// page around it.
TEST(SuggestionWindowOnX11, WithoutACompositorTheTrayIsCutToItsPanel) {
  Page page({0, 0, 900, 700});
  platform::X11Desktop desktop;
  platform::MemoryUserDefaults defaults;
  platform::QtScheduler scheduler;
  platform::QtScreens screens;
  QtTextMeasure measure;
  QuickTrayWindow* tray = nullptr;
  QuickPanelWindow* list = nullptr;
  TrayView::Sections sections = [&](const RichRow& row, TrayTab t) { return traySections(row, t, defaults); };
  CandidatePanel panel({&scheduler,
                        &screens,
                        &measure,
                        [] { return CandidatePanel::Appearance{WindowTheme::dark}; },
                        [] { return true; },
                        [&](CandidateModel& m) -> std::unique_ptr<PanelWindow> {
                          auto w = std::make_unique<QuickPanelWindow>(m, measure, screens, &desktop);
                          list = w.get();
                          return w;
                        },
                        [&](CandidateModel& m) -> std::unique_ptr<PanelWindow> {
                          auto w = std::make_unique<QuickTrayWindow>(m, measure, sections, screens, &desktop);
                          tray = w.get();
                          return w;
                        },
                        [&](const RichRow& row) { return traySize(row, sections(row, row.tray->tab), measure); },
                        {}});
  Suggestions love;
  love.roman = "valobasi";
  love.candidates = {"ভালোবাসি", "ভালোবাসা", "ভালবাসি"};
  RichRow row;
  row.roman = "valobasi";
  row.match = matchWord("valobasi", love.candidates);
  row.tray = RichRow::TrayState{TrayTab::emoji, 0};
  const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  const auto r = screens.fromClientPixels({150, 80, 2, 20});
  panel.presentCandidates(love, row, {}, {}, ScreenRect{r.x, r.y, r.width, r.height});
  wait(900);
  ASSERT_TRUE(tray && tray->onScreen());
  const WId id = tray->window()->winId();
  EXPECT_TRUE(bounding(qtConnection(), xcb_window_t(id)).first);
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  if (const char* folder = std::getenv("ZARVIK_RENDER_DIR"))
    screen.save(QString(folder) + "/x11-tray-no-compositor.png");
  const XWindow w = inspect(id);
  // The tray's margin: the page as it was, but where the suggestions'
  // own window stands over it.
  const XWindow l = inspect(list->window()->winId());
  const QRegion region =
      tray->shape().region().translated(w.x, w.y).united(list->shape().region().translated(l.x, l.y));
  int changed = 0;
  for (int y = w.y; y < w.y + w.height; ++y)
    for (int x = w.x; x < w.x + w.width; ++x)
      if (!region.contains(QPoint(x, y)) && screen.pixel(x, y) != before.pixel(x, y)) ++changed;
  EXPECT_EQ(changed, 0);
  EXPECT_GT(tray->shape().region().boundingRect().width(), 100);
  panel.hide();
  wait(300);
}

// Shown again after another window was raised over it, the window stands
// on top: nothing places it for us (no window manager, or one that raises
// the application's window).
TEST(SuggestionWindowOnX11, StandsAboveAWindowRaisedOverIt) {
  Page page({100, 100, 600, 400});
  Shown s(nullptr);
  s.present(200, 150);
  const auto ours = xcb_window_t(s.shown->window()->winId());
  auto order = [&] {
    const auto all = stacking(qtConnection());
    const auto a = std::find(all.begin(), all.end(), ours),
               b = std::find(all.begin(), all.end(), xcb_window_t(page.winId()));
    return std::pair{a - all.begin(), b - all.begin()};
  };
  EXPECT_GT(order().first, order().second);
  page.raise();
  ASSERT_TRUE(waitFor([&] { return order().first < order().second; }));
  s.present(210, 150);
  EXPECT_TRUE(waitFor([&] { return order().first > order().second; }));
  s.panel->hide();
  wait(300);
}

// The pointer watch sees clicks and wheel turns over other windows while
// held, never those over our own, and nothing once dropped.
TEST(PointerWatchOnX11, ClicksAndWheelElsewhereWhileHeld) {
  Page page({0, 0, 600, 400});
  Shown s(nullptr);
  s.present(300, 200);
  platform::X11Desktop desktop;
  EXPECT_FALSE(desktop.watchingPointer());
  int seen = 0;
  auto token = desktop.watch([&] { ++seen; });
  ASSERT_TRUE(token);
  EXPECT_TRUE(desktop.watchingPointer());
  Display* x = XOpenDisplay(nullptr);
  ASSERT_TRUE(x);
  auto press = [&](int px, int py, unsigned button) {
    XTestFakeMotionEvent(x, -1, px, py, CurrentTime);
    XTestFakeButtonEvent(x, button, True, CurrentTime);
    XTestFakeButtonEvent(x, button, False, CurrentTime);
    XFlush(x);
    wait(250);
  };
  // Outside every window of this process.
  press(1270, 790, 1);
  EXPECT_EQ(seen, 1) << "a click elsewhere";
  press(1270, 790, 4);
  EXPECT_EQ(seen, 2) << "a wheel turn";
  press(1270, 790, 2);
  EXPECT_EQ(seen, 2) << "the middle button pastes; it is no sign of leaving";
  const XWindow w = inspect(s.shown->window()->winId());
  const auto& bubble = s.shown->view().layout().shapes.at(0).box;
  const double k = s.shown->window()->devicePixelRatio();
  press(w.x + int((bubble.x + bubble.width / 2) * k), w.y + int((bubble.y + bubble.height / 2) * k), 1);
  EXPECT_EQ(seen, 2) << "a click on our own window";
  press(50, 350, 1);
  EXPECT_EQ(seen, 2) << "a click on another window of ours";
  token.reset();
  EXPECT_FALSE(desktop.watchingPointer());
  press(1270, 790, 1);
  EXPECT_EQ(seen, 2);
  XCloseDisplay(x);
  s.panel->hide();
  wait(300);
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
