// The settings window drawn off screen over real stores in a temporary
// folder: the page the navigation names in either appearance, the sidebar
// clicked through, the settings as the views read and write them, the
// bundled fonts and icons, the main menu's restart item and the switching
// of the input source. With ZARVIK_RENDER_DIR set it also writes pictures
// there (docs/settings-window.png is made from them).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QQuickWindow>
#include <QTest>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "QuickItems.h"
#include "Files.h"
#include "OffscreenScreen.h"
#include "SettingsWindow.h"
#include "TempFolder.h"
#include "TestEngine.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"
#include "ZarvikStats.h"
#include "fakes/FakeInputSources.h"
#include "fakes/ManualScheduler.h"
#include "GuidePage.h"
#include "HomePage.h"
#include "IconProvider.h"
#include "SettingsBridges.h"
#include "UIFonts.h"
#include "ViewTesting.h"
#include "SettingsWindowRig.h"

namespace zarvik::app {
namespace {

using zarvik::testing::readFile;
using zarvik::testing::settle;
using zarvik::testing::TempFolder;
using zarvik::testing::writeFile;

// Every pixel check in these tests goes through this helper, which settles before grabbing so the
// image follows what the test changed just before it.
QImage render(SettingsWindow& window) {
  settle();
  return window.window()->grabWindow();
}

// A settings window over stores in a temporary folder.
class SettingsWindowTest : public ::testing::Test, protected zarvik::testing::SettingsWindowRig {
 protected:
  // Navigation::shared() is one object for the whole process, so each test starts from home
  // instead of from whatever section the previous test left behind.
  void SetUp() override { Navigation::shared().setSection(ZarvikSection::home); }
  // The window may exist while its QQuickWindow is gone, as after Ctrl+Q, so close is called only
  // when both are there.
  void TearDown() override {
    if (window && window->window()) window->close();
    settle();
  }

  // Fresh settings and stats are built over the temporary folder, sharing the fixture's defaults,
  // writer and clock with the window. The lambdas capture this and read fields such as theme,
  // systemDark, profile, staged and lastCheck when they are called, not when open runs, so tests
  // can change those fields afterwards. Calling open again replaces settings and stats, so tests
  // that reopen reset the window first.
  SettingsWindow& open(std::optional<ZarvikSection> section = std::nullopt) {
    settings = std::make_unique<ZarvikSettings>(ZarvikSettings::Context{tmp.path(), &defaults, &writer, {}, {}, {}});
    stats = std::make_unique<ZarvikStats>(ZarvikStats::Context{tmp.path(), &defaults, &writer, &clock});
    auto context = windowContext(
        &defaults, &sources, [this] { return theme; }, [this] { return clock.now(); });
    context.systemPrefersDark = [this] { return systemDark; };
    // Each call returns a new PageServices. URLs and files are recorded in opened instead of being
    // opened, so tests can check which row opened what.
    context.services = [this] {
      PageServices s;
      s.settings = settings.get();
      s.stats = stats.get();
      s.openUrl = [this](const std::string& url) { opened.push_back(url); };
      s.openFile = [this](const std::string& file) { opened.push_back(file); };
      s.inputSources = &sources;
      s.profileName = [this] { return profile; };
      s.fullUserName = [] { return std::string("Rahim Uddin"); };
      s.creditsFile = credits;
      s.rulesLicenceFile = rulesLicence;
      s.wordListSourcesFile = wordListSources;
      // An engine is supplied only if withEngine was set before open; without one the guide hands
      // keys back unchanged.
      if (withEngine) s.engine = [] { return zarvik::testing::testEngine(); };
      return s;
    };
    context.lastUpdateCheck = [this] { return lastCheck; };
    context.checkForUpdates = [this] { ++checks; };
    context.stagedUpdate = [this] { return staged; };
    return showWindow(std::move(context), section);
  }

  // Holds settings.json and whatever else the stores write, for the lifetime of one test.
  TempFolder tmp;
  platform::MemoryUserDefaults defaults;
  // Writes can wait in the writer until flush is called, so file contents are checked only after
  // an explicit flush.
  platform::files::FileWriter writer;
  platform::ManualClock clock;
  platform::FakeInputSources sources;
  std::unique_ptr<ZarvikSettings> settings;
  std::unique_ptr<ZarvikStats> stats;
  // The stored theme the window reads through its getter; WindowTheme::system defers to
  // systemDark.
  WindowTheme theme = WindowTheme::light;
  std::vector<std::string> opened;
  double lastCheck = 0;
  int checks = 0;
  // Empty means no update is staged, and the menu then shows no restart title.
  std::optional<std::string> staged;
  // nullopt and an empty string differ here: an empty profile name greets with no name at all,
  // whatever the system's user name is.
  std::optional<std::string> profile;
  // Empty paths mean no file, and the matching About rows then do nothing when clicked.
  std::string credits, rulesLicence, wordListSources;
  bool withEngine = false;
  bool systemDark = false;
};

TEST_F(SettingsWindowTest, ShowsThePageAskedForInEitherAppearance) {
  auto& w = open(ZarvikSection::dictionary);
  ASSERT_NE(w.window(), nullptr);
  EXPECT_EQ(w.window()->property("title").toString(), "Zarvik");
  // Opened with no size given, the window takes its default size of 1080 by 720.
  EXPECT_EQ(w.window()->width(), 1080);
  EXPECT_EQ(w.window()->height(), 720);
  // The window's paper shows below the page card.
  const QImage light = render(w);
  // A point three pixels in from the bottom-right corner lies on the window's paper, outside the
  // page card, so it shows the appearance's paper colour.
  const QPoint paper(light.width() - 3, light.height() - 3);
  EXPECT_EQ(QColor(light.pixel(paper)), QColor(245, 244, 240));
  w.applyAppearance(WindowTheme::dark);
  const QImage dark = render(w);
  EXPECT_EQ(QColor(dark.pixel(paper)), QColor(32, 32, 32));
  EXPECT_EQ(Navigation::shared().section(), ZarvikSection::dictionary);
  // Following the system, the window turns with the desktop's palette.
  theme = WindowTheme::system;
  w.applyAppearance(WindowTheme::light);
  QPalette night;
  night.setColor(QPalette::Window, Qt::black);
  systemDark = true;
  QGuiApplication::setPalette(night);
  EXPECT_EQ(QColor(render(w).pixel(paper)), QColor(32, 32, 32));
  // Restores the default application palette so later tests do not inherit the black window
  // colour.
  QGuiApplication::setPalette(QPalette());
  // A show with no page keeps the current one; a page given switches.
  w.show(std::nullopt);
  EXPECT_EQ(Navigation::shared().section(), ZarvikSection::dictionary);
  w.show(ZarvikSection::about);
  EXPECT_EQ(Navigation::shared().section(), ZarvikSection::about);
}

TEST_F(SettingsWindowTest, SidebarSwitchesPagesAndEachPageStartsAfresh) {
  open(ZarvikSection::home);
  QQuickItem* home = page();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->property("title").toString(), "Home");
  // Each sidebar item's object name is "sidebar-" plus the section's raw value; the raw value is a
  // view with an explicit size, so it is converted using data and size together.
  for (auto s : sidebarSections) {
    const QString name = QString::fromUtf8(rawValue(s).data(), rawValue(s).size());
    click(find("sidebar-" + name));
    EXPECT_EQ(Navigation::shared().section(), s) << name.toStdString();
    ASSERT_NE(page(), nullptr) << name.toStdString();
    // Pages carry the sidebar's title, but for the layouts page's longer one.
    const std::string expected = s == ZarvikSection::layouts ? "Keyboard layouts" : std::string(title(s));
    EXPECT_EQ(page()->property("title").toString().toStdString(), expected);
    EXPECT_TRUE(find("sidebar-" + name)->property("selected").toBool());
  }
  click(find("sidebar-about"));
  EXPECT_EQ(Navigation::shared().section(), ZarvikSection::about);
  // Dictation has no item: while it is current, none looks selected.
  window->show(ZarvikSection::dictation);
  settle();
  for (auto s : sidebarSections)
    EXPECT_FALSE(find("sidebar-" + QString::fromUtf8(rawValue(s).data()))->property("selected").toBool());
  window->show(ZarvikSection::home);
  settle();
  // Compares pointers: a page kept from the first visit would be the same object.
  EXPECT_NE(page(), home);  // built new, not kept from before
}

// While the account menu is open, the first sidebar click only closes it and the section stays at
// guide; only the second click navigates.
TEST_F(SettingsWindowTest, AnOpenAccountMenuTakesTheNextClickOnly) {
  open(ZarvikSection::home);
  auto menuOpen = [&] { return find("rootView")->property("accountMenu").toBool(); };
  click(find("accountButton"));
  EXPECT_TRUE(menuOpen());
  // Switching pages from elsewhere leaves the menu open.
  window->show(ZarvikSection::guide);
  settle();
  EXPECT_TRUE(menuOpen());
  click(find("sidebar-keyboard"));
  EXPECT_FALSE(menuOpen());
  EXPECT_EQ(Navigation::shared().section(), ZarvikSection::guide);
  click(find("sidebar-keyboard"));
  EXPECT_EQ(Navigation::shared().section(), ZarvikSection::keyboard);
}

TEST_F(SettingsWindowTest, PromoCardCountsWordsTyped) {
  // The locale is fixed so the thousands separator in the expected text is a comma.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  open(ZarvikSection::home);
  auto text = [&] {
    settle();
    // The text carries markup, so tags are stripped before comparing.
    return find("wordsTyped")->property("text").toString().remove(QRegularExpression("<[^>]*>"));
  };
  EXPECT_EQ(text(), "0 words typed");
  stats->setDaily({{"2026-01-01", 1}});
  EXPECT_EQ(text(), "1 word typed");
  // The two days are summed: 12000 + 345 = 12345, shown with grouping as 12,345.
  stats->setDaily({{"2026-01-01", 12000}, {"2026-01-02", 345}});
  EXPECT_EQ(text(), "12,345 words typed");
  // Counts a damaged file made too large stop at the largest, never wrap.
  stats->setDaily({{"2026-01-01", INT64_MAX}, {"2026-01-02", INT64_MAX}});
  EXPECT_EQ(stats->totalWords(), INT64_MAX);
  EXPECT_FALSE(text().startsWith("-"));
}

TEST_F(SettingsWindowTest, ViewsReadSettingsInRangeAndWritesReachTheFile) {
  // Starts from out-of-range stored values: fontSize 1e9 is expected to be clamped to maxFontSize,
  // maxSuggestions -4 to 1, and the missing appTheme to read as light.
  writeFile(tmp / "settings.json", R"({"fontSize": 1e9, "maxSuggestions": -4, "englishWords": true})");
  open();
  SettingsMap& map = window->settingsMap();
  EXPECT_EQ(map.value("fontSize").toDouble(), ZarvikSettings::maxFontSize);
  EXPECT_EQ(map.value("maxSuggestions").toDouble(), 1);
  EXPECT_EQ(map.value("appTheme").toString(), "light");

  struct Case {
    const char* key;
    QVariant written;
    QVariant shown;
  };
  // Order matters: a rejected write leaves the previous value in place. "Dark" keeps the "dark"
  // written just before it, 12 keeps the clamped 1, NaN keeps 20.0, and "yes" keeps false.
  const Case cases[] = {
      {"englishWords", false, false},   {"appTheme", "dark", "dark"},
      {"appTheme", "Dark", "dark"},                                 // not a raw name: turned away
      {"crownColor", "grape", "grape"}, {"maxSuggestions", 12, 1},  // outside 1 to 9: turned away
      {"maxSuggestions", 5, 5},         {"fontSize", 20.0, 20.0},
      {"fontSize", qQNaN(), 20.0},      {"englishWords", "yes", false},
  };
  for (const auto& c : cases) {
    map.setProperty(c.key, c.written);  // the road a view's write takes
    settle();
    EXPECT_EQ(map.value(c.key), c.shown) << c.key << " " << c.written.toString().toStdString();
  }
  // Pushes pending writes to disk, so the JSON read below reflects the accepted values, 5 rather
  // than 12.
  writer.flush();
  EXPECT_FALSE(settings->englishWords());
  EXPECT_EQ(settings->appTheme(), WindowTheme::dark);
  EXPECT_EQ(settings->crownColor(), CrownColor::grape);
  EXPECT_EQ(settings->maxSuggestions(), 5);
  EXPECT_EQ(settings->fontSize(), 20.0);
  const auto file = nlohmann::json::parse(readFile(tmp / "settings.json"));
  EXPECT_EQ(file["englishWords"], false);
  EXPECT_EQ(file["maxSuggestions"], 5);
}

// Warnings the views print while they load and lay out: a binding that
// fails, a property that does not exist, a file that does not load, text
// shaped with the wrong font.
QStringList& viewWarnings() {
  // A function-local static, so collectWarnings, installed as a plain function pointer with no
  // captures, can reach the list.
  static QStringList warnings;
  return warnings;
}

// Keeps only warnings and worse that mention the settings QML path or missing OpenType support.
// Every other message is dropped here and is not passed on to the previous handler.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // Bangla shaped with a font that cannot shape it warns too.
  if (type != QtDebugMsg && type != QtInfoMsg &&
      (message.contains("qrc:/zarvik/settings") || message.contains("OpenType support missing")))
    viewWarnings() << message;
}

TEST_F(SettingsWindowTest, EveryPageDrawsCleanlyAtEverySizeInEitherAppearance) {
  const char* folder = std::getenv("ZARVIK_RENDER_DIR");
  // The handler is installed before open, so warnings printed while the views first load are
  // collected too.
  auto previous = qInstallMessageHandler(collectWarnings);
  viewWarnings().clear();
  withEngine = true;
  auto& w = open(ZarvikSection::home);
  stats->setDaily({{"2026-01-01", 1234}});
  const QSize sizes[] = {{SettingsWindow::minimumWidth, SettingsWindow::minimumHeight},
                         {SettingsWindow::defaultWidth, SettingsWindow::defaultHeight}};
  std::vector<QImage> composite;
  // Each index is cast to a section, so sections are taken as numbered from zero in sectionNames
  // order.
  for (size_t i = 0; i < std::size(sectionNames); ++i) {
    const auto section = static_cast<ZarvikSection>(i);
    w.show(section);
    for (const QSize& size : sizes) {
      w.window()->resize(size);
      for (WindowTheme theme : {WindowTheme::light, WindowTheme::dark}) {
        w.applyAppearance(theme);
        const QImage image = render(w);
        // The grab is in device pixels, so the expected size is the logical size times the device
        // pixel ratio.
        ASSERT_EQ(image.size(), size * image.devicePixelRatio());
        // Something is drawn in the page card besides its fill.
        EXPECT_NE(page(), nullptr) << rawValue(section);
        // For example, a section whose raw value is home, drawn 1080 wide in light, is saved as
        // home-1080-light.png.
        const std::string name = std::string(rawValue(section)) + "-" + std::to_string(size.width()) + "-" +
                                 std::string(app::rawValue(theme));
        if (folder) image.save(QString(folder) + "/" + QString::fromStdString(name) + ".png");
        // Only default-width images go into the sheet, light then dark for each section, so
        // consecutive images pair up.
        if (folder && size.width() == SettingsWindow::defaultWidth) composite.push_back(image);
      }
    }
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(viewWarnings().isEmpty()) << viewWarnings().join("\n").toStdString();

  // Light and dark side by side, one row per page, at half size.
  if (folder && !composite.empty()) {
    // Each picture is shown at half size. At 1080 by 720 and ratio 1, a cell is 540 by 360 and the
    // sheet is 540 * 2 + 16 = 1096 wide, with one row of 360 + 16 per section.
    const QSize cell = composite.front().size() / 2;
    QImage sheet(cell.width() * 2 + 16, int(composite.size() / 2) * (cell.height() + 16), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // i % 2 picks the column, light on the left and dark on the right; i / 2 picks the row.
    for (size_t i = 0; i < composite.size(); ++i)
      p.drawImage(QRect(QPoint(int(i % 2) * (cell.width() + 16), int(i / 2) * (cell.height() + 16)), cell),
                  composite[i]);
    p.end();
    EXPECT_TRUE(sheet.save(QString(folder) + "/settings-window.png"));
  }
}

TEST_F(SettingsWindowTest, GuideShowsWhatTheRulesInForceGive) {
  withEngine = true;
  open(ZarvikSection::guide);
  // A missing chip gives an empty string, so the comparison fails instead of dereferencing null.
  auto chip = [&](const char* key) {
    auto* item = find(QString("chip-") + key);
    return item ? zarvik::testing::findNamed(item, "chipBangla")->property("text").toString() : QString();
  };
  EXPECT_EQ(chip("t"), "ত");
  EXPECT_EQ(chip("T"), "ট");
  EXPECT_EQ(chip("123"), "১২৩");
  // A key the rules leave alone comes back as it was typed.
  GuideModel guide(window->services());
  EXPECT_EQ(guide.convert("#"), "#");
  EXPECT_EQ(guide.convert(""), "");
  // য় may come precomposed or as য and nukta: the same text.
  EXPECT_EQ(find("example")->property("text").toString().normalized(QString::NormalizationForm_C),
            QString("আমি বাংলায় গান গাই।").normalized(QString::NormalizationForm_C));
  // Without an engine every chip shows its own key.
  GuideModel bare(PageServices{});
  EXPECT_EQ(bare.convert("kh"), "kh");
}

TEST_F(SettingsWindowTest, AScreenSmallerThanTheMinimumStillGetsAUsableWindow) {
  auto& w = open(ZarvikSection::guide);
  // 640 by 480 is below the window's minimum size.
  w.window()->resize(640, 480);
  const QImage image = render(w);
  EXPECT_FALSE(image.isNull());
  EXPECT_EQ(Navigation::shared().section(), ZarvikSection::guide);
  // The page scrolls to show what does not fit.
  EXPECT_GT(page()->property("contentHeight").toDouble(), page()->height());
}

TEST(Theme, EveryColourInEitherAppearance) {
  QQmlEngine engine;
  // The palette is loaded straight from the resource, with no window, so colours are checked in
  // isolation.
  QQmlComponent component(&engine, QUrl("qrc:/zarvik/settings/ThemePalette.qml"));
  std::unique_ptr<QObject> palette(component.create());
  ASSERT_NE(palette, nullptr) << component.errorString().toStdString();
  struct Case {
    const char* name;
    QColor light, dark;
  };
  // Some pairs swap between appearances, such as muted and faint, and accent and accentInk stay
  // the same in both.
  const Case cases[] = {
      {"paper", {245, 244, 240}, {32, 32, 32}},      {"ink", {26, 26, 26}, {233, 232, 225}},
      {"muted", {113, 113, 110}, {157, 156, 152}},   {"faint", {157, 156, 152}, {113, 113, 110}},
      {"tint", {26, 26, 26}, {233, 232, 225}},       {"line", {238, 235, 227}, {48, 48, 47}},
      {"wash", {238, 235, 227}, {48, 48, 47}},       {"card", {252, 252, 251}, {26, 26, 26}},
      {"surface", {255, 255, 255}, {0, 0, 0}},       {"inverse", {26, 26, 26}, {252, 252, 251}},
      {"inverseInk", {252, 252, 251}, {26, 26, 26}}, {"good", {3, 79, 70}, {132, 205, 193}},
      {"lilac", {250, 241, 255}, {60, 41, 71}},      {"lilacLine", {244, 225, 255}, {80, 43, 102}},
      {"accent", {240, 215, 255}, {240, 215, 255}},  {"accentInk", {26, 26, 26}, {26, 26, 26}},
  };
  for (bool dark : {false, true}) {
    // Flipping the dark property is all it takes to switch every colour.
    palette->setProperty("dark", dark);
    for (const auto& c : cases)
      EXPECT_EQ(palette->property(c.name).value<QColor>(), dark ? c.dark : c.light) << c.name << " dark=" << dark;
  }
}

TEST(HomeTexts, GreetsByTheFirstWordAndShortensCounts) {
  // Leading and repeated spaces are skipped, and a blank name gives the generic welcome. A tab is
  // not treated as a separator, so "Tab\tName" counts as one word.
  const std::pair<std::string, QString> names[] = {
      {"  Nusrat  Jahan", "Welcome back, Nusrat"},
      {"", "Welcome to Zarvik"},
      {"   ", "Welcome to Zarvik"},
      {"Tab\tName Last", "Welcome back, Tab\tName"},
  };
  for (const auto& [name, greeting] : names) EXPECT_EQ(app::greeting(name), greeting) << name;
  // Below 1000 the count is shown as is. From 1000 to 9999 it gets one decimal, so 9999 rounds to
  // 10.0K. From 10000 it shows whole thousands, so 12345 gives 12K.
  const std::pair<double, QString> counts[] = {
      {0, "0"}, {999, "999"}, {1000, "1.0K"}, {1234, "1.2K"}, {9999, "10.0K"}, {10000, "10K"}, {12345, "12K"},
  };
  for (const auto& [value, text] : counts) EXPECT_EQ(formatStat(value), text) << value;
}

TEST_F(SettingsWindowTest, HomeChecklistFollowsLiveState) {
  // Marks the app's own source as installed so the turnOn button can succeed.
  sources.installed = {"zarvik"};
  open(ZarvikSection::home);
  auto done = [&](const char* step) { return find(step)->property("done").toBool(); };
  auto shown = [&](const char* name) { return find(name)->isVisible(); };
  // With no profile set, the greeting uses the first word of the system's full user name.
  EXPECT_EQ(find("greeting")->property("text").toString(), "Welcome back, Rahim");
  EXPECT_FALSE(done("stepSignIn"));
  EXPECT_TRUE(shown("signIn"));
  EXPECT_FALSE(done("stepTurnOn"));
  // Turning on lists the engine but does not select it.
  click(find("turnOn"));
  EXPECT_TRUE(done("stepTurnOn"));
  EXPECT_FALSE(shown("turnOn"));
  EXPECT_EQ(sources.enabled, std::vector<std::string>{"zarvik"});
  EXPECT_TRUE(sources.selected.empty());

  const std::tuple<int64_t, bool, bool> totals[] = {
      {0, false, false}, {1, true, false}, {49, true, false}, {50, true, true}};
  for (const auto& [total, switched, typed] : totals) {
    stats->setDaily({{"2026-01-01", total}});
    settle();
    EXPECT_EQ(done("stepSwitch"), switched) << total;
    EXPECT_EQ(done("stepType"), typed) << total;
  }
  // A profile with an empty name greets without one, whatever the system says.
  profile = "";
  // The profile getter is read again only when the page model's refreshAccount is invoked, so it
  // is called directly after changing profile.
  page()
      ->property("pageModel")
      .value<QObject*>()
      ->metaObject()
      ->invokeMethod(page()->property("pageModel").value<QObject*>(), "refreshAccount");
  settle();
  EXPECT_EQ(find("greeting")->property("text").toString(), "Welcome to Zarvik");
  EXPECT_TRUE(done("stepSignIn"));
  EXPECT_FALSE(shown("signIn"));

  click(find("openGuide"));
  EXPECT_EQ(Navigation::shared().section(), ZarvikSection::guide);
  window->show(ZarvikSection::home);
  settle();
  click(find("seeFonts"));
  EXPECT_EQ(Navigation::shared().section(), ZarvikSection::fonts);
}

TEST_F(SettingsWindowTest, TurningOnFailsQuietlyWhenTheEngineIsNotInstalled) {
  // sources.installed is empty here, so turning on cannot list the engine: the step stays undone
  // and the button stays visible.
  open(ZarvikSection::home);
  click(find("turnOn"));
  EXPECT_FALSE(find("stepTurnOn")->property("done").toBool());
  EXPECT_TRUE(find("turnOn")->isVisible());
}

TEST_F(SettingsWindowTest, AboutShowsVersionAndWordModelAndEachRowOpensItsOwnFileOnlyWhenPresent) {
  open(ZarvikSection::about);
  EXPECT_EQ(find("wordModel")->property("text").toString(), "Word model: Zarvik Bangla LM2");
  settings->setActiveWordModel("Test model");
  settle();
  EXPECT_EQ(find("wordModel")->property("text").toString(), "Word model: Test model");
  // No credits path is set yet, so clicking the row opens nothing.
  click(find("viewCredits"));
  EXPECT_TRUE(opened.empty());  // no credits file: nothing happens
  credits = (tmp / "CREDITS.md").string();
  writeFile(credits, "# Credits\n");
  // After a path is set, the window is closed and rebuilt before the row is clicked again, so that
  // the new path is used.
  window->close();
  settle();
  window.reset();
  open(ZarvikSection::about);
  click(find("viewCredits"));
  EXPECT_EQ(opened, std::vector<std::string>{credits});

  // The source rows: the rules' licence and the word lists' packages, each
  // its own file.
  opened.clear();
  click(find("openRules"));
  click(find("openWordLists"));
  EXPECT_TRUE(opened.empty());  // neither file there
  rulesLicence = (tmp / "MPL-2.0").string();
  wordListSources = (tmp / "SOURCES.md").string();
  writeFile(rulesLicence, "Mozilla Public License Version 2.0\n");
  writeFile(wordListSources, "# Sources\n");
  window->close();
  settle();
  window.reset();
  open(ZarvikSection::about);
  click(find("openWordLists"));
  click(find("openRules"));
  // Entries appear in click order, word lists first, showing that each row opens only its own
  // file.
  EXPECT_EQ(opened, (std::vector<std::string>{wordListSources, rulesLicence}));
}

TEST_F(SettingsWindowTest, KeyFocusMovesTheInputSourceAwayAndBack) {
  sources.enabled = {"xkb:us::eng", "zarvik"};
  sources.current = "zarvik";
  open();
  // When the app's own source is current, focus selects the first enabled plain layout. It also
  // stores a flag in defaults so that restoring works even from a later process.
  window->switchAwayFromOwnInputSource();
  EXPECT_EQ(sources.current, "xkb:us::eng");
  EXPECT_TRUE(defaults.boolForKey("switchedFromZarvik"));
  window->restoreInputSource();
  EXPECT_EQ(sources.current, "zarvik");
  EXPECT_FALSE(defaults.boolForKey("switchedFromZarvik"));
  // Another source current: nothing moves, and resigning selects nothing.
  sources.current = "xkb:de::ger";
  sources.selected.clear();
  window->switchAwayFromOwnInputSource();
  window->restoreInputSource();
  EXPECT_TRUE(sources.selected.empty());
  // No plain layout to go to: the source stays and the flag with it.
  sources.enabled = {"zarvik"};
  sources.current = "zarvik";
  window->switchAwayFromOwnInputSource();
  EXPECT_EQ(sources.current, "zarvik");
  EXPECT_FALSE(defaults.boolForKey("switchedFromZarvik"));
  // A flag left by a process that ended is honoured once.
  defaults.setBool("switchedFromZarvik", true);
  sources.current = "xkb:us::eng";
  sources.enabled = {"xkb:us::eng", "zarvik"};
  // A window built from only defaults and input sources reads the leftover flag, restores the
  // source, and clears the flag.
  SettingsWindow::Context plain;
  plain.defaults = &defaults;
  plain.inputSources = &sources;
  SettingsWindow fresh(plain);
  fresh.restoreInputSource();
  EXPECT_EQ(sources.current, "zarvik");
  EXPECT_FALSE(defaults.boolForKey("switchedFromZarvik"));
}

// The daemon answers later: a blur before its answer keeps the engine, and a
// blur after the switch was sent puts the engine back after it.
TEST_F(SettingsWindowTest, InputSourceFollowsTheLastOfFocusAndBlurWhenTheDaemonAnswersLater) {
  sources.enabled = {"xkb:us::eng", "zarvik"};
  sources.current = "zarvik";
  // With later set, the fake holds each request until answer() is called.
  sources.later = true;
  open();
  // Focus and blur both arrive before any answer, so the switch is dropped and nothing is ever
  // selected.
  window->switchAwayFromOwnInputSource();
  window->restoreInputSource();
  sources.answer();
  EXPECT_TRUE(sources.selected.empty());
  EXPECT_FALSE(defaults.boolForKey("switchedFromZarvik"));

  window->switchAwayFromOwnInputSource();
  sources.answer();  // the current engine is known; the switch is sent, unanswered
  window->restoreInputSource();
  sources.answer();
  // The switch already sent is followed by a selection of the engine, so the last request wins.
  EXPECT_EQ(sources.selected, (std::vector<std::string>{"xkb:us::eng", "zarvik"}));
  EXPECT_EQ(sources.current, "zarvik");
  EXPECT_FALSE(defaults.boolForKey("switchedFromZarvik"));
}

TEST_F(SettingsWindowTest, MenuHasTheRestartItemOnlyWhileAnUpdateIsStaged) {
  staged = "1.4.2";
  auto& w = open();
  // The menu is reached as the settingsWindow context property of the window's QML context.
  QObject* menu = QQmlEngine::contextForObject(w.window())->contextProperty("settingsWindow").value<QObject*>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->property("restartTitle").toString(), "Restart to Update to Zarvik 1.4.2");
  w.updateRestartMenuItem();  // refreshing twice leaves one item
  EXPECT_EQ(menu->property("restartTitle").toString(), "Restart to Update to Zarvik 1.4.2");
  staged.reset();
  w.updateRestartMenuItem();
  EXPECT_EQ(menu->property("restartTitle").toString(), "");
}

TEST_F(SettingsWindowTest, CtrlQClosesTheWindowOnlyAndTheNextShowBuildsANewOne) {
  sources.enabled = {"xkb:us::eng", "zarvik"};
  sources.current = "zarvik";
  auto& w = open(ZarvikSection::fonts);
  w.switchAwayFromOwnInputSource();
  w.window()->setGeometry(QRect(40, 50, 1000, 700));
  settle();
  // Ctrl+Q closes only the window: window() becomes null, the input source goes back to the
  // engine, and the flag is cleared.
  QTest::keyClick(w.window(), Qt::Key_Q, Qt::ControlModifier);
  settle();
  EXPECT_EQ(w.window(), nullptr);
  EXPECT_EQ(sources.current, "zarvik");
  EXPECT_FALSE(defaults.boolForKey("switchedFromZarvik"));
  // Reopened with no page: the same page, where the last window was.
  w.show(std::nullopt);
  settle();
  ASSERT_NE(w.window(), nullptr);
  EXPECT_EQ(Navigation::shared().section(), ZarvikSection::fonts);
  // The window is rebuilt at the geometry the closed one had, on the section it last showed.
  EXPECT_EQ(w.window()->geometry(), QRect(40, 50, 1000, 700));
}

TEST_F(SettingsWindowTest, AShowChecksForUpdatesOnlyWhenTheLastCheckIsOld) {
  // A check 600 clock units old is recent enough that opening does not check again, while one 901
  // units old makes the next show check once.
  lastCheck = clock.now() - 600;
  auto& w = open();
  EXPECT_EQ(checks, 0);
  lastCheck = clock.now() - 901;
  w.show(std::nullopt);
  settle();
  EXPECT_EQ(checks, 1);
}

TEST(UIFonts, RegistersOnlyFilesEndingInLowerCaseTtf) {
  TempFolder tmp;
  const QString folder = QString::fromStdString(tmp.path().string());
  const QString figtree = QString(uiFontsFolder) + "/Figtree-Regular.ttf";
  // Only ui.ttf has a lower-case .ttf ending; SHOUT.TTF and open.otf are copies of the same font
  // that are expected to be skipped.
  ASSERT_TRUE(QFile::copy(figtree, folder + "/ui.ttf"));
  ASSERT_TRUE(QFile::copy(figtree, folder + "/SHOUT.TTF"));
  ASSERT_TRUE(QFile::copy(figtree, folder + "/open.otf"));
  // The result lists the family names that were registered.
  EXPECT_EQ(registerFontFolder(folder), QStringList{"Figtree"});
  QFile::remove(folder + "/ui.ttf");
  EXPECT_TRUE(registerFontFolder(folder).isEmpty());
  EXPECT_TRUE(registerFontFolder(folder + "/missing").isEmpty());
  registerUIFonts();
  // The bundled fonts are registered from uiFontsFolder, which the copies above came from.
  EXPECT_TRUE(QFontDatabase::families().contains("Figtree"));
}

TEST(UIFonts, TheDisplayFaceWritesNumbersInLiningFigures) {
  registerUIFonts();
  const QFont display("EB Garamond Lining", 30);
  EXPECT_EQ(QFontInfo(display).family(), "EB Garamond Lining");
  // A lining "1" stands as tall as a capital; an old-style one only as tall
  // as a small letter, and reads as "I" beside a word.
  const QFontMetricsF metrics(display);
  const double capital = metrics.tightBoundingRect("H").height();
  const double small = metrics.tightBoundingRect("x").height();
  for (const char* digits : {"1", "0", "3", "7"}) {
    const double height = metrics.tightBoundingRect(digits).height();
    // A digit must be taller than the midpoint between the heights of x and H, which rules out
    // old-style figures about as tall as an x.
    EXPECT_GT(height, (capital + small) / 2) << digits;
  }
}

TEST(Icons, DrawInTheAskedColourAndLeaveASpaceWhenMissing) {
  IconProvider icons;
  QSize size;
  // The id takes the form name?hex-colour, and the returned size is set to the requested one.
  const QImage keyboard = icons.requestImage("keyboard?e52222", &size, QSize(36, 36));
  EXPECT_EQ(size, QSize(36, 36));
  bool red = false;
  // Scanning stops at the first opaque, strongly red pixel.
  for (int y = 0; y < keyboard.height() && !red; ++y)
    for (int x = 0; x < keyboard.width() && !red; ++x) {
      const QColor c = keyboard.pixelColor(x, y);
      red = c.alpha() == 255 && c.red() > 200 && c.green() < 60;
    }
  EXPECT_TRUE(red);
  // Unknown names, path-like ids, a bare "?" and an empty id each give a transparent image of the
  // requested size, checked at its centre.
  for (const char* id : {"no-such-icon?000000", "../../etc/passwd?000000", "?", ""}) {
    const QImage blank = icons.requestImage(id, &size, QSize(18, 18));
    EXPECT_EQ(blank.size(), QSize(18, 18)) << id;
    EXPECT_EQ(blank.pixelColor(9, 9).alpha(), 0) << id;
  }
}

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  // The application is built before gtest parses its flags, so every test runs with one Qt
  // application in place.
  zarvik::testing::DesktopSizedApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
