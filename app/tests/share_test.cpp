// The share cards' texts and figures, the share sheet's stepping, toast and
// actions, and the sheet, its six cards and the Bangla fonts page drawn in
// the settings window. With ZARVIK_RENDER_DIR set the pictures are written
// there (docs/share-sheet.png and docs/fonts-page.png are made from them).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "Composite.h"
#include "FontLibrary.h"
#include "HistoryStores.h"
#include "Navigation.h"
#include "SettingsWindow.h"
#include "ShareCards.h"
#include "ShareSheetModel.h"
#include "UIFonts.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeInputSources.h"
#include "linux/FontconfigFontManager.h"
#include "linux/LinuxWorkspace.h"
#include "ViewTesting.h"
#include "SettingsWindowRig.h"

namespace zarvik::app {
namespace {

using zarvik::testing::saveForLooking;
using zarvik::testing::settle;

namespace fs = std::filesystem;
using zarvik::testing::readFile;
using zarvik::testing::TempFolder;

// An English locale groups thousands with commas, as in "12,345". A fixed day keeps the year-based
// wording independent of the clock.
const PageFormats english("en_US.UTF-8");
const CivilDay today{2026, 12, 14};

// Fills only the word total, speed and current streak. The labels come from Insights so expected
// texts can reuse them.
ShareFigures figures(int64_t words, int64_t wpm, int64_t streak = 0) {
  ShareFigures f;
  f.data.totalWords = words;
  f.data.wpm = wpm;
  f.data.currentStreak = streak;
  f.speedLabel = Insights::speedLabel(wpm);
  f.lengthLabel = Insights::lengthLabel(words);
  return f;
}

TEST(ShareTexts, EachCardSaysItsFiguresInTheirFormats) {
  struct Case {
    ShareCard card;
    ShareFigures f;
    std::string text;
  };
  // Word counts are grouped while speed stays plain ("1234 words per minute"). The words text
  // appends the length label, milestones included. Negative figures print as 0.
  const std::vector<Case> cases = {
      {ShareCard::highlights, figures(0, 0), "My Zarvik highlights: 0 Bangla words typed, 0 words per minute."},
      {ShareCard::words, figures(0, 0), "I've typed 0 Bangla words with Zarvik. Your first words will show up here."},
      {ShareCard::streak, figures(0, 0), "0 day Bangla typing streak with Zarvik!"},
      {ShareCard::highlights, figures(12345, 23),
       "My Zarvik highlights: 12,345 Bangla words typed, 23 words per minute."},
      {ShareCard::speed, figures(12345, 23), "I type Bangla at 23 words per minute with Zarvik."},
      {ShareCard::highlights, figures(1234, 1234),
       "My Zarvik highlights: 1,234 Bangla words typed, 1234 words per minute."},
      {ShareCard::speed, figures(1234, 1234), "I type Bangla at 1234 words per minute with Zarvik."},
      {ShareCard::words, figures(1234, 1234),
       "I've typed 1,234 Bangla words with Zarvik. " + Insights::lengthLabel(1234)},
      {ShareCard::words, figures(180000, 0), "I've typed 180,000 Bangla words with Zarvik. You've written 2 novels!"},
      {ShareCard::words, figures(25, 0), "I've typed 25 Bangla words with Zarvik. Every word counts. Keep going!"},
      {ShareCard::streak, figures(0, 0, 1), "1 day Bangla typing streak with Zarvik!"},
      {ShareCard::apps, figures(0, 0), "Where I type Bangla, according to Zarvik."},
      // Hand-edited statistics: nothing negative reaches a post.
      {ShareCard::speed, figures(-5, -3), "I type Bangla at 0 words per minute with Zarvik."},
  };
  for (const auto& c : cases) EXPECT_EQ(shareText(c.card, c.f, english, today), c.text);

  // Without a length label the words text ends at its full stop: no space
  // doubled or left at the end.
  ShareFigures bare = figures(10, 0);
  bare.lengthLabel = "";
  EXPECT_EQ(shareText(ShareCard::words, bare, english, today), "I've typed 10 Bangla words with Zarvik.");

  // "This year" only of a year's typing.
  ShareFigures f = figures(10, 0);
  // Both days fall in today's year, so the top-words text says "this year". Adding a day from the
  // previous year drops the phrase.
  f.data.daily = {{"2026-02-01", 4}, {"2026-11-30", 6}};
  EXPECT_EQ(shareText(ShareCard::topWords, f, english, today),
            "My most-typed Bangla words this year, thanks to Zarvik.");
  f.data.daily["2025-12-31"] = 1;
  EXPECT_EQ(shareText(ShareCard::topWords, f, english, today), "My most-typed Bangla words, thanks to Zarvik.");

  // shareCard accepts 0 to 5 only. shownCard maps the out-of-range 9 to the highlights card, whose
  // file name is shown.
  EXPECT_EQ(shareCard(6), std::nullopt);
  EXPECT_EQ(shareCard(-1), std::nullopt);
  EXPECT_EQ(shareCard(0), ShareCard::highlights);
  EXPECT_EQ(fileName(shownCard(9)), "Zarvik Highlights");
}

TEST(ShareTexts, PostsAreEncodedForTheComposeAddress) {
  // Unreserved characters and the sub-delimiters, ':', '/' and '@' stay as they are. Space, '&',
  // '+', '?' and '=' are percent-encoded in upper-case hex, and non-ASCII text is encoded byte by
  // byte in UTF-8.
  EXPECT_EQ(encodeQueryValue(" &+?=:."), "%20%26%2B%3F%3D:.");
  EXPECT_EQ(encodeQueryValue("\u0995"), "%E0%A6%95");
  EXPECT_EQ(encodeQueryValue("!$'()*,-./:;@_~aZ09"), "!$'()*,-./:;@_~aZ09");
  // The address is the prefix followed by the encoded post text, which ends with a fixed closing
  // line.
  EXPECT_EQ(composeAddress(xComposePrefix, ShareCard::speed, figures(0, 42), english, today),
            std::string(xComposePrefix) +
                "I%20type%20Bangla%20at%2042%20words%20per%20minute%20with%20Zarvik.%20Free%20Bangla%20keyboard%20for%"
                "20Linux:%20tovarin.com");
}

TEST(ShareCardFigures, TilesWordsAndBars) {
  ShareFigures f = figures(12345, 23, 1);
  f.data.apps = 1;
  f.data.longestStreak = 2;
  // Highlights tiles run streak, words, speed, apps. A count of one takes the singular ("1 Day",
  // "1 app").
  auto c = shareCardContent(ShareCard::highlights, f, english);
  ASSERT_EQ(c.tiles.size(), 4u);
  EXPECT_EQ(c.tiles[0].value, "1 Day");
  EXPECT_EQ(c.tiles[1].value, "12,345");
  EXPECT_EQ(c.tiles[2].value, "23 words per minute");
  EXPECT_EQ(c.tiles[3].value, "1 app");
  c = shareCardContent(ShareCard::streak, f, english);
  // On the streak card the second tile shows the longest streak (2), not the current one.
  EXPECT_EQ(c.tiles[1].value, "2 Days");
  f.data.apps = 0;
  EXPECT_EQ(shareCardContent(ShareCard::highlights, f, english).tiles[3].value, "0 apps");
  // With no speed yet, the speed card shows a note instead of a figure.
  EXPECT_EQ(shareCardContent(ShareCard::speed, figures(0, 0), english).note, "Not enough typing yet");

  // Ten words go in but only six are shown. Ranks start at 1, the line is upper-cased, and a count
  // of 1 reads "TIME".
  for (int i = 0; i < 10; ++i) f.data.topWords.push_back({"শব্দ" + std::to_string(i), i == 0 ? 42 : 1});
  c = shareCardContent(ShareCard::topWords, f, english);
  ASSERT_EQ(c.words.size(), 6u);
  EXPECT_EQ(c.words[0].line, "#1 \u00B7 42 TIMES");
  EXPECT_EQ(c.words[5].line, "#6 \u00B7 1 TIME");

  using Row = InsightsData::Category;
  using C = Insights::AppCategory;
  // Turns category rows into the apps card's percent labels and bar widths, each width rounded to
  // one decimal place.
  auto bars = [&](std::vector<Row> rows) {
    ShareFigures g;
    g.data.categories = std::move(rows);
    std::vector<std::pair<std::string, double>> out;
    for (const auto& a : shareCardContent(ShareCard::apps, g, english).apps)
      out.emplace_back(a.percent, std::round(a.width * 10) / 10);
    return out;
  };
  using Bars = std::vector<std::pair<std::string, double>>;
  // A row with no words gives no bar. A full bar is 560 wide. Three of four words give 75% and
  // 0.75 × 560 = 420; 1% would be 5.6 but is raised to 120, and 99% gives 554.4.
  EXPECT_EQ(bars({{C::web, 0, 3}}), Bars{});
  EXPECT_EQ(bars({{C::web, 7, 1}}), (Bars{{"100%", 560}}));
  EXPECT_EQ(bars({{C::web, 3, 1}, {C::work, 1, 1}}), (Bars{{"75%", 420}, {"25%", 140}}));
  EXPECT_EQ(bars({{C::web, 99, 1}, {C::work, 1, 1}}), (Bars{{"99%", 554.4}, {"1%", 120}}));
  // One of eight words is 12.5%, shown rounded to 13%.
  EXPECT_EQ(bars({{C::web, 7, 1}, {C::work, 1, 1}}).back().first, "13%");  // 12.5 %
  // Shares are of every category's words, the ones not shown too.
  EXPECT_EQ(bars({{C::web, 40, 1}, {C::work, 20, 1}, {C::email, 20, 1}, {C::ai, 10, 1}, {C::other, 10, 1}}),
            (Bars{{"40%", 224}, {"20%", 120}, {"20%", 120}, {"10%", 120}}));
}

// The sheet's model over real stores.
class ShareModel : public ::testing::Test, protected zarvik::testing::HistoryStores {
 protected:
  // Today's noon: the cards' calendar takes the day from the system's clock.
  ShareModel() : HistoryStores(std::floor(static_cast<double>(std::time(nullptr)) / 86'400) * 86'400 + 43'200) {
    // Navigation::shared is process-wide, so the share card is reset here. Otherwise a card left
    // by an earlier test would carry over.
    openHistory(&workspace);
    Navigation::shared().setShareCard(0);
  }
  std::unique_ptr<ShareSheetModel> make() {
    // Builds the model over the fixture's stores, a recorder for opened addresses and a downloads
    // folder inside tmp. It settles before returning so the figures are loaded.
    auto m = std::make_unique<ShareSheetModel>(
        ShareSheetModel::Context{model.get(), stats.get(), &Navigation::shared(), &clipboard, &scheduler,
                                 [this](const std::string& url) { opened.push_back(url); }, "en_US.UTF-8",
                                 [this] { return momentAt(clock.now()); }, (tmp / "Downloads").string()});
    m->settle();
    return m;
  }
  // Data home points inside tmp and data dirs at /none, so the workspace sees only what tests
  // place there.
  platform::LinuxWorkspace workspace{{{"XDG_DATA_HOME", (tmp / "share").string()}, {"XDG_DATA_DIRS", "/none"}}};
  platform::FakeClipboard clipboard;
  std::vector<std::string> opened;
};

TEST_F(ShareModel, SteppingStartsFromTheCardOnShow) {
  auto m = make();
  auto& nav = Navigation::shared();
  struct Case {
    int64_t stored;
    int next, previous;
  };
  // Stored values outside 0 to 5, negative and the int64 maximum included, show as card 0 and step
  // from it: next gives 1, previous wraps to 5. A stored 5 wraps forward to 0.
  for (const auto& c :
       std::vector<Case>{{0, 1, 5}, {5, 0, 4}, {9, 1, 5}, {-1, 1, 5}, {std::numeric_limits<int64_t>::max(), 1, 5}}) {
    nav.setShareCard(c.stored);
    EXPECT_EQ(m->current(), c.stored >= 0 && c.stored <= 5 ? c.stored : 0);
    m->next();
    EXPECT_EQ(nav.shareCard(), c.next) << c.stored;
    nav.setShareCard(c.stored);
    m->previous();
    EXPECT_EQ(nav.shareCard(), c.previous) << c.stored;
  }
  m->select(3);
  EXPECT_EQ(m->current(), 3);
  // A select with no such card is ignored.
  m->select(8);  // no such card: nothing changes
  EXPECT_EQ(m->current(), 3);
}

TEST_F(ShareModel, TheToastClearsThreeSecondsAfterItsOwnMessage) {
  auto m = make();
  m->showToast("one");
  // "one" at 0 schedules a clear at 3 and "two" at 1 a clear at 4. At 3 the first clear finds
  // another message and leaves it; at 4 "two" goes. For two equal texts, the first call's clear
  // matches and removes it at 3.
  scheduler.advance(1);
  m->showToast("two");
  scheduler.advance(2);  // one's step is due: two stays
  EXPECT_EQ(m->toast(), "two");
  scheduler.advance(1);
  EXPECT_EQ(m->toast(), "");
  m->showToast("same");
  scheduler.advance(2);
  m->showToast("same");
  scheduler.advance(1);  // the first step clears the text both set
  EXPECT_EQ(m->toast(), "");
}

TEST_F(ShareModel, OneSnapshotPerOpeningAndTheActionsOnItsPicture) {
  stats->setDaily({{"2026-05-01", 120}});
  auto m = make();
  EXPECT_EQ(m->figures().data.totalWords, 120);
  // The figures are a snapshot taken on opening. Later stats changes, even after events run,
  // change neither revision nor figures.
  const int revision = m->revision();
  stats->setDaily({{"2026-05-01", 500}});  // typing goes on meanwhile
  QCoreApplication::processEvents();
  EXPECT_EQ(m->revision(), revision);
  EXPECT_EQ(m->figures().data.totalWords, 120);

  // A 2400 × 1600 picture, the size cards render at. It must reach the clipboard as a PNG of that
  // size.
  QImage picture(2400, 1600, QImage::Format_RGB32);
  picture.fill(QColor("#ddf1fd"));
  const QVariant image = QVariant::fromValue(picture);
  m->copyImageAction(image);
  ASSERT_EQ(clipboard.contents.size(), 1u);
  EXPECT_EQ(clipboard.contents[0].first, "image/png");
  EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(clipboard.contents[0].second)).size(), QSize(2400, 1600));
  EXPECT_EQ(m->toast(), "Image copied");

  // Saving writes the PNG whole and names the folder; an existing file the
  // user chose is replaced only by a whole picture.
  const fs::path pictures = tmp / "Pictures";
  fs::create_directories(pictures);
  zarvik::testing::writeFile(pictures / "card.png", "older");
  // Saving over the existing "older" file replaces it with the full picture, and the toast names
  // the folder.
  EXPECT_TRUE(m->saveImage(image, QUrl::fromLocalFile(QString::fromStdString((pictures / "card.png").string()))));
  EXPECT_EQ(m->toast(), "Saved to Pictures");
  EXPECT_EQ(QImage(QString::fromStdString((pictures / "card.png").string())).size(), QSize(2400, 1600));
  // A folder that cannot hold it: said, nothing else touched.
  zarvik::testing::writeFile(tmp / "blocked", "a file");
  EXPECT_FALSE(m->saveImage(image, QUrl::fromLocalFile(QString::fromStdString((tmp / "blocked/card.png").string()))));
  EXPECT_EQ(m->toast(), "Couldn't save the picture in blocked");
  EXPECT_EQ(readFile(tmp / "blocked"), "a file");
  // An empty variant holds no image, so saving fails.
  EXPECT_FALSE(m->saveImage(QVariant(), QUrl::fromLocalFile("/tmp/none.png")));

  // Posting: the picture on the clipboard, the compose address opened.
  Navigation::shared().setShareCard(9);
  clipboard.contents.clear();
  m->postOnX(image);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind(xComposePrefix, 0), 0u);
  EXPECT_NE(opened[0].find("My%20Zarvik%20highlights:%20120%20Bangla"), std::string::npos) << opened[0];
  EXPECT_EQ(clipboard.contents.at(0).first, "image/png");
  EXPECT_EQ(m->toast(), "Image copied \u2014 paste it into your post (Ctrl+V)");
  m->shareOnLinkedIn(QVariant());  // no picture: the page opens, no toast of a copy
  EXPECT_EQ(opened.back().rfind(linkedInComposePrefix, 0), 0u);
  // The proposed name follows the card on show, which the stored 9 makes highlights, and adds
  // ".png".
  EXPECT_EQ(m->proposedFileName(), "Zarvik Highlights.png");
}

// The sheet and the fonts page in the settings window, as a user sees them.
class ShareView : public ShareModel, protected zarvik::testing::SettingsWindowRig {
 protected:
  // Closes the window only if it still has one, and settles pending events before destroying it.
  void TearDown() override {
    if (window && window->window()) window->close();
    settle();
    window.reset();
  }
  void fill() {
    // Six sayings with the app each was typed in, cycled to fill the history.
    const std::vector<std::pair<std::string, std::string>> sayings = {
        {"আজ অফিসে একটু দেরি হবে, তুমি খেয়ে নিও।", "org.telegram.desktop"},
        {"মিটিংয়ের নোট পাঠিয়ে দিলাম, দেখে জানাবেন।", "thunderbird"},
        {"কালকের প্রেজেন্টেশনের স্লাইডগুলো আরেকবার দেখে নিতে হবে।", "libreoffice-writer"},
        {"বাংলা ভাষায় একটা সুন্দর কবিতা লেখো", "firefox"},
        {"ধন্যবাদ, পেয়েছি। ok, কাল কথা বলি।", "org.telegram.desktop"},
        {"রবিবার বিকেলে মাঠে খেলা আছে, আসবি?", "signal"}};
    // 240 entries, 0.7 hours apart, going back from now.
    for (int i = 0; i < 240; ++i) {
      const auto& [text, app] = sayings[static_cast<size_t>(i) % sayings.size()];
      addEntry(clock.now() - 3600.0 * 0.7 * i, text, app, app);
    }
    std::map<std::string, int64_t> daily;
    // Covers the 119 days before today, skipping days where d % 7 is 3, 17 of them, so 102 days
    // get counts. Example: d = 1 gives 30 + 37 = 67. Today gets 210.
    for (int d = 0; d < 120; ++d)
      if (d % 7 != 3 && d > 0) daily[dayKey(addDays(localDay(momentAt(clock.now())), -d))] = 30 + (d * 37) % 400;
    daily[dayKey(localDay(momentAt(clock.now())))] = 210;
    stats->setDaily(daily);
    model->reload();
    settleHistory();
  }
  SettingsWindow& open(ZarvikSection section) {
    // Wires the pages to the fixture's stores and fakes. Both opened addresses and opened files
    // land in opened, and the fonts folder sits under tmp.
    auto context = windowContext(
        &defaults, &sources, [this] { return theme; }, [this] { return clock.now(); });
    context.services = [this] {
      PageServices s;
      s.settings = settings.get();
      s.stats = stats.get();
      s.history = model.get();
      s.navigation = &Navigation::shared();
      s.clipboard = &clipboard;
      s.openUrl = [this](const std::string& url) { opened.push_back(url); };
      s.openFile = [this](const std::string& file) { opened.push_back(file); };
      s.fontsFolder = (tmp / "share/fonts").string();
      return s;
    };
    return showWindow(std::move(context), section);
  }
  // The shown item of the name: pages keep hidden copies.
  QQuickItem* find(const QString& name) {
    // Walks the tree breadth-first, indexing because children are appended to the vector while it
    // is read. Returns the first visible item with the name.
    std::vector<QQuickItem*> all{window->window()->contentItem()};
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i]->objectName() == name && all[i]->isVisible()) return all[i];
      for (auto* child : all[i]->childItems()) all.push_back(child);
    }
    return nullptr;
  }
  ShareSheetModel* sheetModel() {
    auto* sheet = find("shareSheet");
    // Null when no sheet is shown; otherwise the model comes through the sheet's "model" property.
    return sheet ? qobject_cast<ShareSheetModel*>(sheet->property("model").value<QObject*>()) : nullptr;
  }
  QImage render() {
    // The sheet model and font library settle first, when present, so their asynchronous loads
    // appear in the grab.
    if (auto* m = sheetModel()) m->settle();
    if (FontLibrary::sharedExists()) FontLibrary::shared().settle();
    settle();
    return window->window()->grabWindow();
  }
  // The card on show as the actions render it.
  QImage grabCard() {
    auto* card = find("cardPreview");
    if (!card) return {};
    // The grab is asynchronous. The loop forces frames and waits up to 100 × 10 ms for ready; a
    // timeout returns a null image.
    auto result = card->grabToImage(QSize(2400, 1600));
    if (!result) return {};
    QImage image;
    QObject::connect(result.data(), &QQuickItemGrabResult::ready, [&] { image = result->image(); });
    for (int i = 0; i < 100 && image.isNull(); ++i) {
      window->window()->update();
      QTest::qWait(10);
    }
    return image;
  }
  platform::FakeInputSources sources;
  WindowTheme theme = WindowTheme::light;
};

TEST_F(ShareView, TheSheetShowsEveryCardAndRendersItLightAtTwiceItsSize) {
  fill();
  open(ZarvikSection::insights);
  Navigation::shared().setShowShare(true);
  render();
  ASSERT_NE(sheetModel(), nullptr);
  EXPECT_TRUE(sheetModel()->loaded());
  // The first render lets the sheet appear; this second one is the settled picture.
  const QImage sheetLight = render();
  saveForLooking(sheetLight, "share-sheet-light");
  std::vector<QImage> cards;
  // Each of the six cards must grab at 2400 × 1600, twice the 1200 × 800 it fills in the grid
  // below.
  for (int card = 0; card < 6; ++card) {
    Navigation::shared().setShareCard(card);
    render();
    const QImage image = grabCard();
    ASSERT_EQ(image.size(), QSize(2400, 1600)) << card;
    saveForLooking(image, "share-card-" + std::to_string(card));
    cards.push_back(image);
  }
  // The dots step the cards; Escape closes the sheet.
  click(find("dot2"));
  EXPECT_EQ(Navigation::shared().shareCard(), 2);
  click(find("nextCard"));
  EXPECT_EQ(Navigation::shared().shareCard(), 3);

  // In the dark appearance the sheet's card is the same picture.
  theme = WindowTheme::dark;
  window->applyAppearance(theme);
  render();
  const QImage sheetDark = render();
  saveForLooking(sheetDark, "share-sheet-dark");
  saveForLooking(composite({sheetLight}, {sheetDark}), "share-sheet");
  // The six cards as saved, each at half size, three to a row.
  QImage grid(3 * 1200 + 4 * 40, 2 * 800 + 3 * 40, QImage::Format_RGB32);
  grid.fill(QColor(236, 238, 241));
  QPainter p(&grid);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int i = 0; i < 6; ++i)
    p.drawImage(QRectF(40 + (i % 3) * 1240, 40 + (i / 3) * 840, 1200, 800), cards[static_cast<size_t>(i)]);
  p.end();
  saveForLooking(grid, "share-cards");
  Navigation::shared().setShareCard(3);
  render();
  const QImage dark = grabCard();
  // Dark appearance must not change the card. The corner pixel matches exactly, and no pixel
  // differs by more than 96 summed over the three channels.
  EXPECT_EQ(dark.pixel(40, 40), cards[3].pixel(40, 40));
  // The same picture; only the edges of a few glyphs may fall a shade apart.
  int differing = 0;
  for (int y = 0; y < dark.height(); ++y)
    for (int x = 0; x < dark.width(); ++x) {
      const QColor a(dark.pixel(x, y)), b(cards[3].pixel(x, y));
      differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 96;
    }
  EXPECT_EQ(differing, 0);
  saveForLooking(dark, "share-card-3-dark");
  EXPECT_EQ(QColor(cards[1].pixel(20, 1580)), QColor("#fff3c4"));  // the speed card's ground

  // Escape reaches the window and closes the sheet, as Navigation reports.
  QTest::keyClick(window->window(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(Navigation::shared().showShare());
}

TEST_F(ShareView, TheFontsPageListsTheShippedFamilies) {
  // The families the build ships, over this machine's fontconfig, into a
  // fonts folder of the test's own.
  static platform::FontconfigFontManager fonts;
  fonts.toolkit = registerWithToolkit;
  // If the build's shipped fonts folder is absent, one system Bengali font is copied in to act as
  // the shipped set.
  const fs::path built = ZARVIK_SHIPPED_FONTS;
  fs::path shipped = built;
  if (!fs::exists(built)) {
    shipped = tmp / "shipped";
    fs::create_directories(shipped);
    fs::copy_file("/usr/share/fonts/truetype/noto/NotoSansBengali-Regular.ttf",
                  shipped / "NotoSansBengali-Regular.ttf");
  }
  // The library is set up with the shipped folder, the test's user fonts folder, the defaults and
  // the manager. refresh loads the families before the page opens.
  FontLibrary::setUp({shipped, tmp / "share/fonts", &defaults, &fonts});
  FontLibrary::shared().refresh();
  open(ZarvikSection::fonts);
  const QImage light = render();
  saveForLooking(light, "fonts-light");
  // Renders the page top in dark, then restores light before returning, so the checks after it run
  // in light.
  const QImage darkTop = [&] {
    theme = WindowTheme::dark;
    window->applyAppearance(theme);
    const QImage image = render();
    theme = WindowTheme::light;
    window->applyAppearance(theme);
    render();
    return image;
  }();
  ASSERT_NE(find("fontRows"), nullptr);
  EXPECT_NE(find("fontRow-Noto Sans Bengali"), nullptr);
  EXPECT_FALSE(fs::exists(tmp / "share/fonts/NotoSansBengali-Regular.ttf"));  // the desktop has it
  // Every other program finds what was installed through its own fontconfig
  // (GTK and Qt clients alike), from the user's fonts folder alone.
  if (fs::exists(tmp / "share/fonts/HindSiliguri-400.ttf")) {
    const std::string command = "XDG_DATA_HOME='" + (tmp / "share").string() +
                                "' fc-match -f '%{family[0]}|%{file}' 'Hind Siliguri:weight=80' 2>/dev/null";
    std::string answer;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe)) answer += buffer;
      ::pclose(pipe);
    }
    EXPECT_EQ(answer, "Hind Siliguri|" + (tmp / "share/fonts/HindSiliguri-400.ttf").string());
  }
  auto* page = find("pageLoader")->property("item").value<QQuickItem*>();
  // Scrolls to the end by setting contentY to contentHeight minus the page height.
  page->setProperty("contentY", page->property("contentHeight").toDouble() - page->height());
  const QImage lightEnd = render();
  saveForLooking(lightEnd, "fonts-end-light");
  click(find("browseFonts"));
  ASSERT_FALSE(opened.empty());
  // The browse button opens the font site filtered to Bengali, caught in opened.
  EXPECT_EQ(opened.back(), "https://fonts.google.com/?subset=bengali");
  theme = WindowTheme::dark;
  window->applyAppearance(theme);
  const QImage darkEnd = render();
  saveForLooking(composite({light, lightEnd}, {darkTop, darkEnd}), "fonts-page");
  // Remove on the first family the program installed, where there is one.
  if (auto* action = find("fontAction")) {
    click(action);
    saveForLooking(render(), "fonts-after-click-dark");
  }
}

}  // namespace
}  // namespace zarvik::app
