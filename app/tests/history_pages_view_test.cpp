// The History and Insights pages drawn off screen in the settings window,
// over real stores in a temporary folder filled like a user's: typed into,
// clicked, in the light and the dark appearance. With ZARVIK_RENDER_DIR set
// it also writes the pictures there (docs/history-insights-pages.png is made
// from them), including a history of 100,000 entries.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "Files.h"
#include "HistoryModel.h"
#include "HistoryStores.h"
#include "OffscreenScreen.h"
#include "SettingsWindow.h"
#include "TempFolder.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"
#include "ZarvikStats.h"
#include "fakes/FakeInputSources.h"
#include "fakes/ManualScheduler.h"
#include "linux/LinuxWorkspace.h"
#include "HistoryPage.h"
#include "InsightsFigures.h"
#include "InsightsPage.h"
#include "ViewTesting.h"
#include "SettingsWindowRig.h"

namespace zarvik::app {
namespace {

using zarvik::testing::saveForLooking;
using zarvik::testing::settle;
using zarvik::testing::TempFolder;

// Today's noon (UTC): the pages take the day from the system's clock.
const double noon = std::floor(static_cast<double>(std::time(nullptr)) / 86'400) * 86'400 + 43'200;

// Sentences people type, in the applications they type them in.
const std::vector<std::pair<std::string, std::string>> sayings = {
    {"আজ অফিসে একটু দেরি হবে, তুমি খেয়ে নিও।", "org.telegram.desktop"},
    {"মিটিংয়ের নোট পাঠিয়ে দিলাম, দেখে জানাবেন।", "thunderbird"},
    {"কালকের প্রেজেন্টেশনের স্লাইডগুলো আরেকবার দেখে নিতে হবে।", "libreoffice-writer"},
    {"আমার মনে হয় প্রথম প্রস্তাবটাই ভালো ছিল।", "slack"},
    {"বাংলা ভাষায় একটা সুন্দর কবিতা লেখো", "firefox"},
    {"ধন্যবাদ, পেয়েছি। ok, কাল কথা বলি।", "org.telegram.desktop"},
    {"রবিবার বিকেলে মাঠে খেলা আছে, আসবি?", "signal"},
    {"বইটা শেষ করলাম, দারুণ লাগল।", "gedit"},
};

// Every item drawn under the root, by the tree the scene draws.
void collect(QQuickItem* root, std::vector<QQuickItem*>& out) {
  for (auto* child : root->childItems()) {
    out.push_back(child);
    collect(child, out);
  }
}
QQuickItem* named(QQuickItem* root, const QString& name) {
  std::vector<QQuickItem*> all;
  collect(root, all);
  for (auto* item : all)
    if (item->objectName() == name) return item;
  return nullptr;
}
// Counts the shown items of a name.
int visibleNamed(QQuickItem* root, const QString& name) {
  std::vector<QQuickItem*> all;
  collect(root, all);
  int n = 0;
  for (auto* item : all)
    if (item->objectName() == name && item->isVisible()) ++n;
  return n;
}

class PagesView : public ::testing::Test,
                  protected zarvik::testing::HistoryStores,
                  protected zarvik::testing::SettingsWindowRig {
 protected:
  PagesView() : HistoryStores(noon) {}
  void TearDown() override {
    if (window && window->window()) window->close();
    settle();
    window.reset();
  }

  void make() { openHistory(&workspace); }
  // About two months of typing: a few sessions a day and the words per day.
  void fill(int sessions) {
    for (int i = 0; i < sessions; ++i) {
      const auto& [text, app] = sayings[static_cast<size_t>(i) % sayings.size()];
      const double ended = noon - 3600.0 * 0.7 * i;
      addEntry(ended, text, app, appName(app));
    }
    std::map<std::string, int64_t> daily;
    for (int d = 0; d < 120; ++d)
      if (d % 7 != 3 && d != 26) daily[dayKey(addDays(localDay(momentAt(noon)), -d))] = 30 + (d * 37) % 400;
    stats->setDaily(daily);
    stats->setFixes(1234);
    stats->setPicks(318);
    model->reload();
  }
  static std::string appName(const std::string& id) {
    static const std::map<std::string, std::string> names = {{"org.telegram.desktop", "Telegram"},
                                                             {"thunderbird", "Thunderbird"},
                                                             {"libreoffice-writer", "LibreOffice Writer"},
                                                             {"slack", "Slack"},
                                                             {"firefox", "Firefox"},
                                                             {"signal", "Signal"},
                                                             {"gedit", "Text Editor"}};
    return names.at(id);
  }

  SettingsWindow& open(ZarvikSection section) {
    auto context = windowContext(
        &defaults, &sources, [this] { return theme; }, [this] { return clock.now(); });
    context.services = [this] {
      PageServices s;
      s.settings = settings.get();
      s.stats = stats.get();
      s.history = model.get();
      s.navigation = &Navigation::shared();
      return s;
    };
    return showWindow(std::move(context), section);
  }
  // Lets the page's background work finish and reach the view.
  QImage render() {
    if (auto* h = pageModel<HistoryPage>()) h->settle();
    if (auto* i = pageModel<InsightsPage>()) i->settle();
    settle();
    return window->window()->grabWindow();
  }
  // The page scrolled to its end.
  void scrollToEnd() {
    page()->setProperty("contentY", std::max(0.0, page()->property("contentHeight").toDouble() - page()->height()));
    settle();
  }

  platform::FakeInputSources sources;
  platform::LinuxWorkspace workspace{{{"XDG_DATA_HOME", (tmp / "share").string()}, {"XDG_DATA_DIRS", "/none"}}};
  WindowTheme theme = WindowTheme::light;
};

TEST_F(PagesView, HistoryListsSearchesAndShowsItsNotices) {
  make();
  open(ZarvikSection::history);
  ASSERT_NE(page(), nullptr);
  ASSERT_NE(pageModel<HistoryPage>(), nullptr);
  saveForLooking(render(), "history-empty-light");
  EXPECT_EQ(visibleNamed(page(), "noticeTitle"), 1);  // nothing here yet

  fill(300);
  render();
  auto* m = pageModel<HistoryPage>();
  EXPECT_EQ(m->shownCount(), 150);
  saveForLooking(render(), "history-light");

  // Typing into the search field filters the list.
  auto* search = named(page(), "historySearch");
  ASSERT_NE(search, nullptr);
  search->forceActiveFocus();
  for (char c : std::string("Slack")) QTest::keyClick(window->window(), c);
  render();
  EXPECT_EQ(m->query(), "Slack");
  EXPECT_GT(m->shownCount(), 0);
  for (const auto& e : m->shown()) EXPECT_EQ(e.appName, "Slack");

  // The pointer on a row swaps its application for Copy and Delete.
  m->setQuery("");
  render();
  QTest::mouseMove(window->window(), QPoint(640, 240));
  const QImage hovered = render();
  std::vector<QQuickItem*> all;
  collect(page(), all);
  int shownButtons = 0;
  for (auto* item : all)
    if (item->objectName() == "copy" && item->parentItem()->opacity() > 0.5) ++shownButtons;
  EXPECT_EQ(shownButtons, 1);
  saveForLooking(hovered, "history-hover-light");
  scrollToEnd();
  saveForLooking(render(), "history-privacy-light");

  theme = WindowTheme::dark;
  window->applyAppearance(theme);
  settings->setSaveHistory(false);
  page()->setProperty("contentY", 0);
  saveForLooking(render(), "history-dark");
  EXPECT_GE(visibleNamed(page(), "noticeTitle"), 1);  // paused
  scrollToEnd();
  saveForLooking(render(), "history-privacy-dark");

  // "Add app…" offers the installed applications; choosing one excludes it.
  for (const auto& [id, name, exec] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"org.telegram.desktop", "Telegram", "telegram-desktop"},
           {"firefox", "Firefox", "firefox"},
           {"org.gnome.gedit", "Text Editor", "gedit"},
           {"org.keepassxc.KeePassXC", "KeePassXC", "keepassxc"}})
    zarvik::testing::writeFile(tmp / ("share/applications/" + id + ".desktop"),
                               "[Desktop Entry]\nName=" + name + "\nExec=" + exec + " %U\n");
  click(named(page(), "addApp"));
  saveForLooking(render(), "history-picker-dark");
  std::vector<QQuickItem*> offered;
  collect(window->window()->contentItem(), offered);
  QQuickItem* gedit = nullptr;
  int apps = 0;
  for (auto* item : offered)
    if (item->objectName() == "pickerApp") {
      ++apps;
      if (item->property("text").toString() == "Text Editor") gedit = item;
    }
  EXPECT_EQ(apps, 4);
  click(gedit);
  click(named(window->window()->contentItem(), "pickerExclude"));
  const auto& excluded = settings->excludedApps();
  EXPECT_NE(std::find(excluded.begin(), excluded.end(), "gedit"), excluded.end());

  // "Delete all…", then Delete in the alert: the list empties.
  click(named(page(), "deleteAll"));
  auto* confirm = named(window->window()->contentItem(), "confirmDelete");
  ASSERT_NE(confirm, nullptr);
  saveForLooking(render(), "history-alert-dark");
  click(confirm);
  render();
  EXPECT_EQ(model->total(), 0);
  EXPECT_EQ(m->countLine(), "0 entries saved.");
}

TEST_F(PagesView, InsightsShowBothTabsFromOneSnapshot) {
  make();
  fill(300);
  open(ZarvikSection::insights);
  auto* m = pageModel<InsightsPage>();
  ASSERT_NE(m, nullptr);
  const QImage usage = render();
  EXPECT_TRUE(m->loaded());
  EXPECT_EQ(m->snapshot().data.fixes, 1234);
  saveForLooking(usage, "insights-usage-light");
  // New entries reach the open page: its bars follow the new snapshot.
  auto* bar = named(page(), "languageBar");
  ASSERT_NE(bar, nullptr);
  const double before = bar->property("banglaWidth").toDouble();
  for (int i = 0; i < 300; ++i)
    model->store()->add(
        HistoryEntry{0, momentAt(noon - 30), momentAt(noon - 20), "firefox", "Firefox", "see you at the meeting"});
  model->reload();
  render();
  EXPECT_LT(bar->property("banglaWidth").toDouble(), before);
  EXPECT_DOUBLE_EQ(bar->property("banglaWidth").toDouble(), m->banglaWidth(bar->width()));
  scrollToEnd();
  saveForLooking(render(), "insights-usage-end-light");
  page()->setProperty("contentY", 0);
  m->setTab(1);
  saveForLooking(render(), "insights-words-light");
  theme = WindowTheme::dark;
  window->applyAppearance(theme);
  saveForLooking(render(), "insights-words-dark");
  m->setTab(0);
  saveForLooking(render(), "insights-usage-dark");
  scrollToEnd();
  saveForLooking(render(), "insights-usage-end-dark");
}

TEST_F(PagesView, InsightsOfANewInstallShowZeros) {
  make();
  open(ZarvikSection::insights);
  saveForLooking(render(), "insights-empty-light");
  EXPECT_TRUE(pageModel<InsightsPage>()->loaded());

  // At the window's smallest size every heading shows whole, and the speed
  // rating (the longest one, for no typing) stays inside its arc in at most
  // two lines.
  window->window()->resize(SettingsWindow::minimumWidth, SettingsWindow::minimumHeight);
  saveForLooking(render(), "insights-empty-smallest-light");
  scrollToEnd();
  saveForLooking(render(), "insights-empty-smallest-end-light");
  std::vector<QQuickItem*> all;
  collect(page(), all);
  int headings = 0;
  for (auto* item : all) {
    if (item->objectName() != "headingTitle" || !item->isVisible()) continue;
    ++headings;
    EXPECT_FALSE(item->property("truncated").toBool()) << item->property("text").toString().toStdString();
  }
  EXPECT_EQ(headings, 2);
  auto* rating = named(page(), "speedRating");
  ASSERT_NE(rating, nullptr);
  EXPECT_EQ(rating->property("text").toString(), "Not enough typing yet");
  EXPECT_LE(rating->property("lineCount").toInt(), 2);
  EXPECT_FALSE(rating->property("truncated").toBool());
  EXPECT_LE(rating->property("contentWidth").toDouble(), rating->width() + 0.5);
}

// Only when pictures are asked for: a history of 100,000 entries.
TEST_F(PagesView, AHundredThousandEntries) {
  if (!std::getenv("ZARVIK_RENDER_DIR")) GTEST_SKIP() << "made with the pictures only";
  make();
  fill(100'000);
  open(ZarvikSection::history);
  saveForLooking(render(), "history-large-light");
  window->show(ZarvikSection::insights);
  saveForLooking(render(), "insights-large-light");
}

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  const QString screen = zarvik::testing::useDesktopSizedOffscreenScreen();
  QGuiApplication app(argc, argv);
  QFile::remove(screen);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
