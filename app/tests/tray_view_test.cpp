// The picker tray drawn off screen: every tab in both appearances, with
// its sizes from the fixed metrics, and what its clicks report. With
// ZARVIK_RENDER_DIR set the pictures are written there (docs/tray.png is
// made this way).
#include <gtest/gtest.h>

#include "WaitFor.h"
#include "OffscreenMain.h"

#include <optional>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>

#include <QElapsedTimer>

#include "ClipboardHistory.h"
#include "fakes/FakeScreens.h"
#include "PictureItems.h"
#include "QuickItems.h"
#include "PaintedItems.h"
#include "Composite.h"
#include "QtText.h"
#include "TrayWindow.h"
#include "UserDefaults.h"
#include "WindowFixtures.h"
#include "ViewTesting.h"

namespace zarvik::app {
namespace {

using zarvik::testing::saveForLooking;

constexpr double now = 1'780'000'000;

struct TrayViewTest : ::testing::Test {
  QtTextMeasure measure;
  platform::MemoryUserDefaults defaults;
  CandidateModel model;
  std::vector<ClipboardHistory::Item> clips;

  TrayViewTest() {
    QImage picture(120, 80, QImage::Format_ARGB32);
    picture.fill(QColor(230, 120, 60));
    ClipboardHistory::Item image;
    image.id = "clip-3";
    image.imageData = "png";
    image.imageType = "image/png";
    image.image = picture;
    image.date = now - 7200;
    ClipboardHistory::shared().items = {image};
    clips = {ClipboardHistory::Item{"clip-1",
                                    "https://example.org/a/very/long/address/that/does/not/fit/in/the/row/at/all",
                                    {},
                                    {},
                                    {},
                                    now - 30},
             ClipboardHistory::Item{"clip-2", "two lines\nof copied text", {}, {}, {}, now - 600}, image};
  }
  TrayView::Sections sections() {
    return [this](const RichRow& row, TrayTab tab) { return traySections(row, tab, defaults, clips); };
  }
  RichRow row(TrayTab tab, int64_t index, const std::string& word = "valobasi") {
    RichRow r;
    r.roman = word;
    r.match = matchWord(word, {});
    r.tray = RichRow::TrayState{tab, index};
    return r;
  }
};

TEST_F(TrayViewTest, EveryTabInBothAppearances) {
  rememberKaomoji("(^_^)", defaults);
  std::vector<QImage> light, dark;
  for (TrayTab tab : allTrayTabs)
    for (bool isDark : {false, true}) {
      model.setDark(isDark);
      model.setRich(row(tab, 1));
      const QImage image = renderTray(model, measure, sections(), now);
      const std::string name = std::string("tray-") + std::string(rawValue(tab)) + (isDark ? "-dark" : "-light");
      ASSERT_FALSE(image.isNull()) << name;
      const TrayLayout L = layoutTray(*model.rich(), sections()(*model.rich(), tab), isDark, now, measure);
      EXPECT_NEAR(image.deviceIndependentSize().width(), L.width, 1) << name;
      // The panel is 440 pt of content and 10 pt of padding on each side.
      EXPECT_EQ(L.chrome.shapes.front().box.width, 460) << name;
      // The selected cell (the second) carries its highlight.
      ASSERT_TRUE(L.selected) << name;
      EXPECT_EQ(L.cellHits[1].box, *L.selected) << name;
      (isDark ? dark : light).push_back(image);
      saveForLooking(image, name);
    }
  // Last, the clipboard tab before anything was copied.
  clips.clear();
  for (bool isDark : {false, true}) {
    model.setDark(isDark);
    model.setRich(row(TrayTab::clipboard, 0));
    (isDark ? dark : light).push_back(renderTray(model, measure, sections(), now));
  }
  const QImage all = composite(light, dark, 12);
  saveForLooking(all, "tray");
}

// Where a colour runs along one line of a picture, in points: its first
// and last pixel; nothing when it is not there.
std::optional<std::pair<double, double>> span(const QImage& image, double y, const Rgba& colour) {
  const double scale = image.devicePixelRatio();
  const QColor want = qColor(colour);
  std::optional<std::pair<double, double>> found;
  for (int x = 0; x < image.width(); ++x) {
    const QColor c = image.pixelColor(x, int(y * scale));
    if (std::abs(c.red() - want.red()) > 8 || std::abs(c.green() - want.green()) > 8 ||
        std::abs(c.blue() - want.blue()) > 8 || c.alpha() < 250)
      continue;
    if (!found) found = {x / scale, x / scale};
    found->second = x / scale;
  }
  return found;
}

// The frames are checked in the light appearance, whose highlight is
// opaque; the dark one is filmed for the picture (docs/tray-motion.png).
TEST_F(TrayViewTest, HighlightGlidesWithinATabAndANewTabRisesInPlace) {
  std::vector<QImage> light, dark;
  for (bool isDark : {false, true}) {
    SCOPED_TRACE(isDark ? "dark" : "light");
    const bool check = !isDark;
    std::vector<QImage>& frames = isDark ? dark : light;
    model.setDark(isDark);
    model.setRich(row(TrayTab::emoji, 0));
    TrayFilm film(model, measure, sections(), now);
    frames.push_back(film.frame());
    const TrayLayout before = film.view().layout();
    const Box view = before.viewport, first = before.cellHits[0].box, second = before.cellHits[1].box;
    const Box emojiTab = before.chromeHits[0].box, stickerTab = before.chromeHits[1].box;
    // Just under the top edge of the first row's cells and of the tab
    // pills, where a highlight shows its fill between its rounded corners.
    const Rgba fill = ZarvikPalette{false}.highlight();
    auto centre = [&](const QImage& image, double y) {
      const auto s = span(image, y, fill);
      return s ? (s->first + s->second) / 2 : -1.0;
    };
    auto mid = [](const Box& b) { return b.x + b.width / 2; };
    const double cellLine = view.y + first.y + 3, tabLine = emojiTab.y + 4;
    if (check) {
      EXPECT_NEAR(centre(frames.back(), cellLine), view.x + mid(first), 1.5);
      EXPECT_NEAR(centre(frames.back(), tabLine), mid(emojiTab), 1.5);
    }

    // The next cell: the highlight is on its way, then there.
    model.setRich(row(TrayTab::emoji, 1));
    film.advance(100);
    frames.push_back(film.frame());
    if (check) {
      const double midway = centre(frames.back(), cellLine);
      EXPECT_GT(midway, view.x + mid(first) + 5);
      EXPECT_LT(midway, view.x + mid(second) - 5);
    }
    film.advance(400);
    if (check) { EXPECT_NEAR(centre(film.frame(), cellLine), view.x + mid(second), 1.5); }

    // Another tab: its pill glides over while its content waits unseen,
    // then rises with its own highlight already on its first cell.
    model.setRich(row(TrayTab::sticker, 0));
    film.advance(60);
    frames.push_back(film.frame());
    if (check) {
      const double pill = centre(frames.back(), tabLine);
      EXPECT_GT(pill, mid(emojiTab) + 3);
      EXPECT_LT(pill, mid(stickerTab) - 3);
      EXPECT_FALSE(span(frames.back(), cellLine, fill));
    }
    film.advance(150);
    frames.push_back(film.frame());
    film.advance(500);
    frames.push_back(film.frame());
    if (check) {
      const TrayLayout after = film.view().layout();
      const Box cell = after.cellHits[0].box;
      EXPECT_NEAR(centre(frames.back(), tabLine), mid(stickerTab), 1.5);
      // (The sticker's own drawing takes a little of the fill's edge.)
      EXPECT_NEAR(centre(frames.back(), after.viewport.y + cell.y + 3), after.viewport.x + mid(cell), 3);
    }
  }
  saveForLooking(composite(light, dark, 12), "tray-motion");
}

TEST_F(TrayViewTest, HeightsComeFromCountsAndEmptyTabsSaySo) {
  struct Case {
    TrayTab tab;
    std::string word;
    std::vector<ClipboardHistory::Item> clips;
    double area;  // the content area's height
  };
  const Case cases[] = {
      // No match, no recents: one section of 64 emoji, 8 rows, beyond 240.
      {TrayTab::emoji, "zzz", {}, 240},
      // One sticker section of 16: 20 + 4 rows of 97, beyond 240.
      {TrayTab::sticker, "zzz", {}, 240},
      // Two copies: 20 + 2 × 45 + 4.
      {TrayTab::clipboard, "zzz", {clips[0], clips[1]}, 114},
      {TrayTab::clipboard, "zzz", {}, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.tab)));
    clips = c.clips;
    const RichRow r = row(c.tab, 0, c.word);
    const auto s = sections()(r, c.tab);
    const TrayLayout L = layoutTray(r, s, false, now, measure);
    if (s.empty()) {
      EXPECT_EQ(L.viewport.height, 0);
      // The sentence is wider than the panel: it wraps inside the 440 pt
      // frame and stays centred in its 60 pt area.
      std::string sentence;
      double top = 1e9, bottom = 0;
      for (const LaidText& t : L.chrome.texts)
        if (t.font.size == 12.5) {
          sentence += (sentence.empty() ? "" : " ") + t.text;
          EXPECT_LE(t.box.width, tray::areaWidth);
          top = std::min(top, t.box.y);
          bottom = std::max(bottom, t.box.y + t.box.height);
        }
      EXPECT_EQ(sentence, "Things you copy show up here. Zarvik keeps them only in memory, and never keeps passwords.");
      EXPECT_LT(bottom - top, 60);
    } else {
      EXPECT_EQ(L.viewport.height, c.area);
      EXPECT_EQ(L.scrollIndicator, c.area == 240);
    }
  }
}

TEST_F(TrayViewTest, ClicksNameTabsCellsAndSections) {
  model.setRich(row(TrayTab::kaomoji, 0));
  std::vector<RichAction> actions;
  model.onRich = [&](const RichAction& a) { actions.push_back(a); };
  TrayView view(model, measure, sections(), [] { return now; });
  const TrayLayout& L = view.layout();
  const auto centre = [](const Box& b) { return std::pair{b.x + b.width / 2, b.y + b.height / 2}; };
  auto [tx, ty] = centre(L.chromeHits[1].box);
  EXPECT_LT(view.clickChrome(tx, ty), 0);
  auto [cx, cy] = centre(L.cellHits[7].box);
  view.clickContent(cx, cy);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0], (RichAction{RichAction::Tab{TrayTab::sticker}}));
  EXPECT_EQ(actions[1], (RichAction{RichAction::Pick{7}}));
  // A category chip scrolls its section's header to the top; every
  // section has one, however far the strip reaches.
  ASSERT_EQ(L.stripHits.size(), L.sectionTops.size());
  auto [sx, sy] = centre(L.stripHits.back().box);
  EXPECT_EQ(view.clickStrip(sx, sy), L.sectionTops.back());
  EXPECT_EQ(actions.size(), 2u);
}

// The tabs shown ahead (another word, another selection, the kaomoji tab
// last, each a slice of its cells at a time) leave nothing behind: no highlight glides in from where they left
// it and no content rises, so the first open draws what a new tray draws.
TEST_F(TrayViewTest, TheFirstOpenAfterEveryTabWasShownAheadDrawsWhatANewTrayDraws) {
  for (TrayTab tab : allTrayTabs) {
    SCOPED_TRACE(std::string(rawValue(tab)));
    model.setRich(std::nullopt);
    TrayFilm prepared(model, measure, sections(), now);
    // A slice of cells at a time, as the window shows them.
    for (TrayTab ahead : allTrayTabs)
      for (size_t cells = QuickTrayWindow::rehearsalSlice;; cells += QuickTrayWindow::rehearsalSlice) {
        const bool all = prepared.view().rehearse(row(ahead, 3, ""), cells);
        prepared.frame();
        if (all) break;
      }
    prepared.view().endRehearsal();
    model.setRich(row(tab, 1));
    const QImage after = prepared.frame();
    TrayFilm fresh(model, measure, sections(), now);
    const QImage expected = fresh.frame();
    ASSERT_FALSE(expected.isNull());
    EXPECT_TRUE(after.copy(0, 0, expected.width(), expected.height()) == expected);
  }
}

// Items outside the scrolled band are not drawn until they come into it.
TEST_F(TrayViewTest, ScrollingALongTabDrawsTheCellsThatComeIntoView) {
  model.setRich(row(TrayTab::kaomoji, 0));
  TrayFilm film(model, measure, sections(), now, false);
  film.frame();
  const TrayLayout& L = film.view().layout();
  QQuickItem* scroll = nullptr;
  for (QWindow* w : QGuiApplication::allWindows())
    if (auto* quick = qobject_cast<QQuickWindow*>(w); quick && !scroll)
      scroll = testing::findNamed(quick->contentItem(), "trayScroll");
  ASSERT_TRUE(scroll);
  const double bottom = L.contentHeight - L.viewport.height;
  ASSERT_GT(bottom, 500);
  scroll->setProperty("contentY", bottom);
  const QImage image = film.frame();
  // The last cell's kaomoji: text-coloured pixels inside its box.
  const Box cell = L.cellHits.back().box;
  const double scale = image.devicePixelRatio();
  const QColor text = qColor(ZarvikPalette{false}.text());
  int inked = 0;
  for (double y = cell.y; y < cell.maxY(); y += 1 / scale)
    for (double x = cell.x; x < cell.maxX(); x += 1 / scale) {
      const QColor c = image.pixelColor(int((L.viewport.x + x) * scale), int((L.viewport.y + y - bottom) * scale));
      if (std::abs(c.red() - text.red()) < 40 && std::abs(c.green() - text.green()) < 40 &&
          std::abs(c.blue() - text.blue()) < 40)
        ++inked;
    }
  EXPECT_GT(inked, 10);
}

// Items of a Qt Quick scene of one type, through the tree the window draws.
template <class T>
void collect(QQuickItem* item, std::vector<T*>& found) {
  if (auto* t = qobject_cast<T*>(item)) found.push_back(t);
  for (QQuickItem* child : item->childItems()) collect(child, found);
}

bool waitFor(const std::function<bool()>& done) { return zarvik::testing::waitUntil(done); }

TEST_F(TrayViewTest, TheWindowShowsEveryTabOutOfSightThenHidesAndARealOpenTakesOver) {
  platform::FakeScreens screens;
  screens.mainBottom = 800;
  {
    QuickTrayWindow tray(model, measure, sections(), screens);
    tray.prepare();
    waitFor([&] { return tray.window()->isVisible(); });
    EXPECT_EQ(tray.window()->position(), QPoint(QuickTrayWindow::rehearsalX, QuickTrayWindow::rehearsalY));
    EXPECT_FALSE(tray.onScreen());
    // An order to hide is met already: it stops nothing.
    tray.orderOut();
    EXPECT_TRUE(tray.preparing());
    waitFor([&] { return !tray.preparing(); });
    EXPECT_FALSE(tray.window()->isVisible());
    EXPECT_FALSE(tray.view().rehearsing());
    // Every tab was made; the animated previews stopped with the window.
    std::vector<GifItem*> gifs;
    collect(tray.window()->contentItem(), gifs);
    EXPECT_FALSE(gifs.empty());
    for (GifItem* gif : gifs) EXPECT_FALSE(gif->running());
    std::vector<StickerItem*> stickers;
    collect(tray.window()->contentItem(), stickers);
    EXPECT_FALSE(stickers.empty());
  }
  {
    QuickTrayWindow tray(model, measure, sections(), screens);
    tray.prepare();
    waitFor([&] { return tray.window()->isVisible(); });
    ASSERT_TRUE(tray.preparing());
    model.setRich(row(TrayTab::sticker, 2));
    tray.setFrame({100, 400, 500, 300});
    tray.orderFront();
    EXPECT_FALSE(tray.preparing());
    EXPECT_TRUE(tray.onScreen());
    // Longer than a step waits for a frame: nothing moves it any more.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < QuickTrayWindow::stepTimeoutMs + 300)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(tray.window()->isVisible());
    EXPECT_EQ(tray.window()->geometry(), QRect(100, 100, 500, 300));
    EXPECT_EQ(tray.view().tab(), "sticker");
    EXPECT_EQ(tray.view().layout().selected, tray.view().layout().cellHits.at(2).box);
  }
}

TEST_F(TrayViewTest, Ages) {
  const std::pair<double, std::string> cases[] = {{59, "now"},    {60, "1 min"},     {3599, "59 min"},
                                                  {3600, "1 hr"}, {172800, "48 hr"}, {-5, "now"}};
  for (const auto& [age, label] : cases) EXPECT_EQ(clipAge(now - age, now), label) << age;
}

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) { return offscreenTestMain(argc, argv); }
