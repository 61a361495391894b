// The Keyboard, Layouts, Appearance and converter pages in a real settings
// window drawn off screen, over real stores and the engine, and the
// on-screen keyboard panel. With ZARVIK_RENDER_DIR set it also writes the
// pictures of these pages (docs/typing-pages.png, docs/onscreen-keyboard.png
// are made this way).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>
#include <cstdlib>

#include "QuickItems.h"
#include "AppearancePage.h"
#include "CandidateModel.h"
#include "Files.h"
#include "KeyboardLayout.h"
#include "OffscreenScreen.h"
#include "OnscreenKeyboard.h"
#include "SettingsWindow.h"
#include "TempFolder.h"
#include "TestEngine.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"
#include "ZarvikStats.h"
#include "fakes/FakeInputSources.h"
#include "fakes/FakeScreens.h"
#include "fakes/ManualScheduler.h"
#include "SettingsWindowRig.h"

namespace zarvik::app {
namespace {

// Events are processed for at least ms milliseconds, with one pass when ms is 0. Deferred deletes
// are sent separately, because processEvents called outside an event loop does not delete objects
// scheduled with deleteLater.
void settle(int ms = 0) {
  QElapsedTimer t;
  t.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  } while (t.elapsed() < ms);
}

// A function-local static, so the message handler, a plain function, has a list to add to.
QStringList& warnings() {
  static QStringList list;
  return list;
}

// Only warnings and worse that mention the app's QML resources are kept, so messages from Qt
// itself do not fail a test.
void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && message.contains("qrc:/zarvik/")) warnings() << message;
}

// The search is depth-first, includes the starting item, and collects every match.
void findAll(QQuickItem* item, const QString& name, QList<QQuickItem*>& out) {
  if (!item) return;
  if (item->objectName() == name) out << item;
  for (auto* child : item->childItems()) findAll(child, name, out);
}

// fx is how far across the item to click (0.5 is the middle), always at half its height. The point
// is mapped into scene coordinates, as QTest expects.
void clickAt(QQuickWindow* window, QQuickItem* item, double fx = 0.5) {
  ASSERT_NE(item, nullptr);
  const QPointF at = item->mapToScene(QPointF(item->width() * fx, item->height() / 2));
  QTest::mouseClick(window, Qt::LeftButton, {}, at.toPoint());
  settle();
}

// Each test opens its own window over fresh stores in a temp folder.
class TypingPages : public ::testing::Test, protected zarvik::testing::SettingsWindowRig {
 protected:
  void SetUp() override {
    // The shared Navigation may still hold a section from an earlier test, so it is reset to home
    // before anything opens.
    Navigation::shared().setSection(ZarvikSection::home);
    // The previous handler is kept so TearDown can put it back.
    previous = qInstallMessageHandler(collect);
    warnings().clear();
    setPreviewEngine([] { return zarvik::testing::testEngine(); });
  }
  // The window is closed and events settle before the handler goes back, so warnings raised while
  // the window is torn down are still caught and fail the test.
  void TearDown() override {
    if (window && window->window()) window->close();
    settle();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join("\n").toStdString();
  }

  // Each open makes new settings and stats over the same temp folder and defaults, so the pages
  // read the state the test set up.
  SettingsWindow& open(ZarvikSection section) {
    settings = std::make_unique<ZarvikSettings>(
        ZarvikSettings::Context{tmp.path(), &defaults, &writer, [] { return zarvik::testing::testEngine(); }, {}, {}});
    stats = std::make_unique<ZarvikStats>(ZarvikStats::Context{tmp.path(), &defaults, &writer, &clock});
    auto context = windowContext(
        &defaults, &sources, [this] { return theme; }, [this] { return clock.now(); });
    // The services are built on demand, and each page gets the fixture's stores, the test engine
    // and a counter in place of the real on-screen keyboard.
    context.services = [this] {
      PageServices s;
      s.settings = settings.get();
      s.stats = stats.get();
      s.engine = [] { return zarvik::testing::testEngine(); };
      s.showOnscreenKeyboard = [this] { ++onscreenShown; };
      return s;
    };
    // The window opens at the given section.
    return showWindow(std::move(context), section);
  }

  void click(const QString& name, double fx = 0.5) {
    QQuickItem* item = find(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    // Bring it into the page's view first; the page scrolls.
    if (auto* p = page()) {
      const QPointF inPage = item->mapToItem(p, QPointF(0, 0));
      const double top = p->property("contentY").toDouble();
      if (inPage.y() < 0 || inPage.y() + item->height() > p->height())
        p->setProperty("contentY", std::max(0.0, top + inPage.y() - 40));
      settle();
    }
    clickAt(window->window(), item, fx);
  }

  QtMessageHandler previous = nullptr;
  zarvik::testing::TempFolder tmp;
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  platform::ManualClock clock;
  platform::FakeInputSources sources;
  std::unique_ptr<ZarvikSettings> settings;
  std::unique_ptr<ZarvikStats> stats;
  WindowTheme theme = WindowTheme::light;
  // This counts requests to show the on-screen keyboard; no panel is made here.
  int onscreenShown = 0;
};

TEST_F(TypingPages, KeyboardPageModesRowsStepperAndClears) {
  // A pick is recorded in the shared test engine before the page opens, so the page starts with
  // picks to clear.
  zarvik::testing::testEngine()->recordSelection("আমি", "ami");
  open(ZarvikSection::keyboard);
  click("mode-phoneticFirst");
  EXPECT_EQ(settings->typingMode(), TypingMode::phoneticFirst);

  click("mode-phoneticOnly");
  EXPECT_EQ(settings->typingMode(), TypingMode::phoneticOnly);
  // In phonetic-only mode the English, smart-suggestion and next-word switches and the step-up
  // button are disabled, while the other switches stay enabled.
  const std::pair<const char*, bool> enabled[] = {{"switch-englishWords", false},   {"switch-smartSuggestions", false},
                                                  {"switch-nextWord", false},       {"stepUp", false},
                                                  {"switch-rememberPicks", true},   {"switch-learnFromTyping", true},
                                                  {"switch-shareLearning", true},   {"switch-banglaDigits", true},
                                                  {"switch-enterAddsNewline", true}};
  for (const auto& [name, on] : enabled) EXPECT_EQ(find(name)->isEnabled(), on) << name;
  EXPECT_TRUE(settings->englishWords());  // disabling changes no setting

  // A change made elsewhere (the input menu) shows at once.
  settings->setTypingMode(TypingMode::dictionary);
  settle();
  EXPECT_TRUE(find("switch-englishWords")->isEnabled());
  settings->setSmartSuggestions(false);
  settle();
  EXPECT_FALSE(find("switch-nextWord")->isEnabled());
  settings->setSmartSuggestions(true);

  // The Bangla digits switch starts on, and one click turns it off.
  click("switch-banglaDigits");
  EXPECT_FALSE(settings->banglaDigits());

  // A stored count outside 3…9 shows as it is; the first step lands inside.
  settings->setMaxSuggestions(1);
  settle();
  // A stored count of 1 is shown as 1, not clamped for display.
  EXPECT_EQ(find("suggestionCount")->property("text").toString(), "1");
  click("stepUp");
  EXPECT_EQ(settings->maxSuggestions(), 3);
  // From 3, six steps reach 9 and the other two stay there.
  for (int i = 0; i < 8; ++i) click("stepUp");
  EXPECT_EQ(settings->maxSuggestions(), 9);
  click("stepDown");
  EXPECT_EQ(settings->maxSuggestions(), 8);

  EXPECT_TRUE(find("clearPicks")->isEnabled());
  click("clearPicks");
  EXPECT_EQ(pageModel()->property("picksText").toString(), "Zarvik remembers 0 picks.");
  EXPECT_FALSE(find("clearPicks")->isEnabled());
  // The clear reaches the engine's memory itself, not just the page's text.
  EXPECT_EQ(zarvik::testing::testEngine()->memory().count(), 0);
}

TEST_F(TypingPages, LayoutsPageChoosesAndViewsLayoutsAndDrawsEveryKeyInsideTheDiagram) {
  const auto& layouts = KeyboardLayout::all();
  // At least two layouts are needed, one to choose and one to view.
  ASSERT_GE(layouts.size(), 2u);
  open(ZarvikSection::layouts);
  // The phonetic card is selected and the use button shows, because the diagram shows the first
  // layout while the stored setting is "phonetic".
  EXPECT_TRUE(find("layout-phonetic")->property("selected").toBool());
  EXPECT_TRUE(find("useLayout")->isVisible());

  for (const QSize& size : {QSize(900, 620), QSize(1080, 720), QSize(1600, 900)}) {
    window->window()->resize(size);
    settle();
    QQuickItem* diagram = find("diagram");
    ASSERT_NE(diagram, nullptr);
    QList<QQuickItem*> caps;
    findAll(diagram, "cap", caps);
    // Every size draws all 47 caps of the diagram.
    ASSERT_EQ(caps.size(), 47);
    for (auto* cap : caps) {
      const QPointF end = cap->mapToItem(diagram, QPointF(cap->width(), cap->height()));
      // Each cap's far corner stays at least 14 points inside the diagram's right and bottom
      // edges, with 0.01 of slack for rounding.
      EXPECT_LE(end.x(), diagram->width() - 14 + 0.01) << size.width();
      EXPECT_LE(end.y(), diagram->height() - 14 + 0.01) << size.width();
    }
  }

  // Using the shown layout writes its id and hides the button.
  click("useLayout");
  EXPECT_EQ(settings->keyboardLayout(), layouts[0].id);
  EXPECT_FALSE(find("useLayout")->isVisible());

  // Looking at another layout changes neither the setting nor the card.
  QMetaObject::invokeMethod(pageModel(), "viewLayout", Q_ARG(QString, QString::fromStdString(layouts[1].id)));
  settle();
  EXPECT_EQ(page()->property("shown").toMap()["id"].toString().toStdString(), layouts[1].id);
  EXPECT_TRUE(find("useLayout")->isVisible());
  EXPECT_EQ(settings->keyboardLayout(), layouts[0].id);
  // Clicking the phonetic card sets the setting back, and the diagram returns to the first layout.
  click("layout-phonetic");
  EXPECT_EQ(settings->keyboardLayout(), "phonetic");
  EXPECT_EQ(page()->property("shown").toMap()["id"].toString().toStdString(), layouts[0].id);

  click("switch-fixedOldKarOrder");
  EXPECT_TRUE(settings->fixedOldKarOrder());
  // Two clicks make two requests.
  click("onscreenKeyboard");
  click("onscreenKeyboard");
  EXPECT_EQ(onscreenShown, 2);
}

TEST_F(TypingPages, AppearancePreviewsFollowEverySetting) {
  open(ZarvikSection::appearance);
  auto* live = qobject_cast<CandidatePreview*>(find("livePreview"));
  ASSERT_NE(live, nullptr);
  // The default text size is 18, and the live preview has candidates from the test engine.
  EXPECT_EQ(live->model()->fontSize(), 18);
  EXPECT_FALSE(live->model()->suggestions().candidates.empty());
  EXPECT_GT(live->width(), 0);

  settings->setFontSize(24);
  // Setting the size updates the preview in the same turn, before any event is processed.
  EXPECT_EQ(live->model()->fontSize(), 24);  // before any event: the same turn
  settings->setMaxSuggestions(1);
  EXPECT_EQ(live->model()->suggestions().candidates.size(), 1u);

  // The slider writes whole sizes in its range, and the preview follows.
  settings->setFontSize(18.7);
  click("textSize", 0.9);
  EXPECT_EQ(settings->fontSize(), std::round(settings->fontSize()));
  EXPECT_GE(settings->fontSize(), 13);
  EXPECT_LE(settings->fontSize(), 28);
  EXPECT_GT(settings->fontSize(), 18.7);
  EXPECT_EQ(live->model()->fontSize(), settings->fontSize());

  // Dark previews in a light window, and previews that follow the window.
  click("windowTheme-dark");
  EXPECT_EQ(settings->windowTheme(), WindowTheme::dark);
  EXPECT_TRUE(live->model()->dark());
  click("windowTheme-system");
  EXPECT_FALSE(live->model()->dark());
  // The app theme alone does not change the previews. Only applyAppearance on the window does,
  // here called by hand.
  click("appTheme-dark");
  EXPECT_EQ(settings->appTheme(), WindowTheme::dark);
  window->applyAppearance(WindowTheme::dark);  // what the store's change handler does
  settle();
  EXPECT_TRUE(live->model()->dark());

  click("crown-coral", 0.5);
  EXPECT_EQ(settings->crownColor(), CrownColor::coral);
  EXPECT_EQ(live->model()->crown(), CrownColor::coral);
  // On the dark page every swatch stands out from the card it sits on, Ink
  // (as dark as the card) too: at the circle's edge, against the card.
  {
    // The grab is saved when a render folder is set, so the crowns can be inspected.
    const QImage shot = window->window()->grabWindow();
    if (const char* folder = std::getenv("ZARVIK_RENDER_DIR"))
      shot.save(QString(folder) + "/appearance-crowns-dark.png");
    // Grabs are in device pixels, so scene points are scaled by the pixel ratio before pixels are
    // read.
    const double ratio = shot.devicePixelRatio();
    for (const char* name : {"crown-ink", "crown-navy"}) {
      // (14, 14) is the swatch's centre. A pixel 10.8 points to the left lies just inside the
      // circle's edge, and one 13 points to the left lies on the card. Their lightness must differ
      // by more than 25.
      const QPointF centre = find(name)->mapToScene(QPointF(14, 14));
      const QColor edge = shot.pixelColor(((centre + QPointF(-10.8, 0)) * ratio).toPoint());
      const QColor card = shot.pixelColor(((centre + QPointF(-13, 0)) * ratio).toPoint());
      EXPECT_GT(std::abs(edge.lightness() - card.lightness()), 25) << name;
    }
  }

  click("styleCard-whisper");
  EXPECT_EQ(settings->candidateStyle(), CandidateStyle::whisper);
  EXPECT_EQ(live->model()->style(), CandidateStyle::whisper);
  QList<QQuickItem*> previews;
  // Searching for an empty name collects every item without an object name, which is enough to
  // reach the previews inside the whisper card.
  findAll(find("styleCard-whisper"), "", previews);
  for (auto* item : previews)
    if (auto* card = qobject_cast<CandidatePreview*>(item)) {
      EXPECT_LE(card->model()->suggestions().candidates.size(), 4u);
      // The cards keep a fixed size of 15 and stay dark, since the window theme is still dark.
      EXPECT_EQ(card->model()->fontSize(), 15);  // cards keep their size
      EXPECT_TRUE(card->model()->dark());
    }

  // Sizes no window can draw still show.
  settings->setFontSize(1e300);
  settle();
  EXPECT_EQ(live->model()->fontSize(), ZarvikSettings::maxFontSize);
}

TEST_F(TypingPages, ConverterTakesAHandedOverTextCopiesAndForgetsOnLeaving) {
  // Text handed over before the page opens is taken and converted, and the handover is cleared.
  Navigation::shared().setIncomingText("আমি বাংলায় গান গাই।");
  open(ZarvikSection::converter);
  ASSERT_NE(pageModel(), nullptr);
  EXPECT_EQ(pageModel()->property("unicode").toString(), "আমি বাংলায় গান গাই।");
  EXPECT_EQ(pageModel()->property("output").toString(), "Avwg evsjvq Mvb MvB|");
  EXPECT_FALSE(Navigation::shared().incomingText());

  click("copy");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Avwg evsjvq Mvb MvB|");
  // The copy button's label changes to "Copied".
  EXPECT_EQ(find("copy")->property("text").toString(), "Copied");
  // Leaving before the label resets: the reset finds no page to write to.
  window->show(ZarvikSection::keyboard);
  settle(1700);
  window->show(ZarvikSection::converter);
  settle();
  // Coming back shows an empty input, so the page forgets its text when it is left, and copy and
  // clear are disabled with nothing to act on.
  EXPECT_EQ(pageModel()->property("unicode").toString(), "");
  EXPECT_FALSE(find("copy")->isEnabled());
  EXPECT_FALSE(find("clear")->isEnabled());

  // A text handed over while the page is open replaces the input at once.
  Navigation::shared().setIncomingText("গান");
  settle();
  EXPECT_EQ(pageModel()->property("output").toString(), "Mvb");
  EXPECT_FALSE(find("incomingCut")->isVisible());

  // One that was cut says so until the user changes the text.
  Navigation::shared().setIncomingText("আমি বাংলায় গান গাই।", true);
  settle();
  EXPECT_TRUE(find("incomingCut")->isVisible());
  if (const char* folder = std::getenv("ZARVIK_RENDER_DIR"))
    window->window()->grabWindow().save(QString(folder) + "/converter-cut.png");
  // Changing the text to a new handover hides the notice.
  Navigation::shared().setIncomingText("গান");
  settle();
  EXPECT_FALSE(find("incomingCut")->isVisible());
}

// Pictures of the four pages, light and dark, at the smallest and the
// first size of the window.
TEST_F(TypingPages, Pictures) {
  const char* folder = std::getenv("ZARVIK_RENDER_DIR");
  // Without a render folder there is nothing to write, so the test is skipped.
  if (!folder) GTEST_SKIP() << "ZARVIK_RENDER_DIR not set";
  auto& w = open(ZarvikSection::keyboard);
  std::vector<QImage> sheet;
  for (auto section :
       {ZarvikSection::keyboard, ZarvikSection::layouts, ZarvikSection::appearance, ZarvikSection::converter}) {
    w.show(section);
    // The converter gets a sample text so its picture is not empty.
    if (section == ZarvikSection::converter) pageModel()->setProperty("unicode", "আমি বাংলায় গান গাই।");
    for (const QSize& size : {QSize(SettingsWindow::minimumWidth, SettingsWindow::minimumHeight),
                              QSize(SettingsWindow::defaultWidth, SettingsWindow::defaultHeight)}) {
      w.window()->resize(size);
      for (WindowTheme t : {WindowTheme::light, WindowTheme::dark}) {
        w.applyAppearance(t);
        // The pause gives the previews time for their rows to come in.
        settle(1000);  // the previews' rows have come in
        const QImage image = w.window()->grabWindow();
        // Each picture is named by section, window width and theme.
        image.save(QString("%1/%2-%3-%4.png")
                       .arg(folder)
                       .arg(QString::fromUtf8(rawValue(section).data()))
                       .arg(size.width())
                       .arg(QString::fromUtf8(rawValue(t).data())));
        // Only the default-width pictures go on the sheet: light then dark for each of the four
        // sections, eight in all.
        if (size.width() == SettingsWindow::defaultWidth) sheet.push_back(image);
      }
    }
    // The whole page at once, in a window as tall as the page.
    w.applyAppearance(WindowTheme::light);
    // The window is made as tall as the page's content plus 70, so the whole page shows without
    // scrolling.
    w.window()->resize(SettingsWindow::defaultWidth, int(page()->property("contentHeight").toDouble()) + 70);
    settle(50);
    w.window()->grabWindow().save(
        QString("%1/%2-whole.png").arg(folder).arg(QString::fromUtf8(rawValue(section).data())));
  }
  // Each picture is drawn at half size on the sheet.
  const QSize cell = sheet.front().size() / 2;
  // The sheet has two columns, with a 16-point gap and one row per section.
  QImage composite(cell.width() * 2 + 16, int(sheet.size() / 2) * (cell.height() + 16), QImage::Format_RGB32);
  composite.fill(Qt::white);
  QPainter p(&composite);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (size_t i = 0; i < sheet.size(); ++i)
    p.drawImage(QRect(QPoint(int(i % 2) * (cell.width() + 16), int(i / 2) * (cell.height() + 16)), cell), sheet[i]);
  p.end();
  EXPECT_TRUE(composite.save(QString(folder) + "/typing-pages.png"));
}

// --- the on-screen keyboard panel ------------------------------------------

struct Panel : ::testing::Test {
  platform::MemoryUserDefaults defaults;
  platform::FakeScreens screens;
  std::vector<std::pair<std::string, std::string>> typed;
  std::optional<bool> answer;  // none: no field uses the input method

  Panel() {
    // One 1920 × 1080 screen. Its visible area starts 40 from the bottom and is 1010 tall.
    screens.list = {{{0, 0, 1920, 1080}, {0, 40, 1920, 1010}}};
    screens.mainBottom = 1080;
  }
  std::unique_ptr<OnscreenKeyboard> make(bool dark = false) {
    return std::make_unique<OnscreenKeyboard>(
        OnscreenKeyboard::Context{&defaults, &screens,
                                  [this](const std::string& text, const std::string& key) -> std::optional<bool> {
                                    // Every press is recorded, and the typist answers whatever the
                                    // test has set, which is nothing by default.
                                    typed.emplace_back(text, key);
                                    return answer;
                                  },
                                  [dark] { return dark; }});
  }
};

TEST_F(Panel, ShowsWithoutTakingTheFocusTogglesAndKeepsItsPlace) {
  auto keyboard = make();
  EXPECT_FALSE(keyboard->visible());
  // The first toggle builds the panel and shows it.
  keyboard->toggle();  // a panel never built is shown
  settle();
  QQuickView* panel = keyboard->panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(keyboard->visible());
  EXPECT_EQ(panel->title(), "Zarvik On-screen Keyboard");
  // The panel must not take focus, so key presses never pull the focus away from the field being
  // typed into.
  EXPECT_TRUE(panel->flags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(panel->flags() & Qt::WindowStaysOnTopHint);
  EXPECT_GT(panel->width(), 600);
  // Centred, its bottom edge 40 points above the visible area's bottom.
  EXPECT_NEAR(panel->x() + panel->width() / 2.0, 960, 1);
  // Expected bottom: the screen's bottom 1080, less the 40 below the visible area, less a 40
  // margin, giving 1000.
  EXPECT_NEAR(panel->y() + panel->height(), 1080 - 40 - 40, 1);

  keyboard->toggle();
  EXPECT_FALSE(keyboard->visible());
  keyboard->show();
  keyboard->show();
  EXPECT_TRUE(keyboard->visible());
  // Showing twice keeps the same panel.
  EXPECT_EQ(keyboard->panel(), panel);  // the same panel, never rebuilt

  // A moved panel's position is stored in the shared defaults, and a new keyboard opens there.
  panel->setPosition(100, 120);
  settle();
  auto later = make();
  later->show();
  EXPECT_EQ(later->panel()->position(), QPoint(100, 120));

  // A place on a screen that is gone is not used.
  defaults.set(OnscreenKeyboard::frameKey, {{"x", 99999}, {"top", 99999}});
  auto moved = make();
  moved->show();
  EXPECT_NEAR(moved->panel()->x() + moved->panel()->width() / 2.0, 960, 1);
}

TEST_F(Panel, AClickTypesTheKeyOrShowsTheHint) {
  const char* folder = std::getenv("ZARVIK_RENDER_DIR");
  auto keyboard = make();
  keyboard->show();
  settle();
  QQuickView* panel = keyboard->panel();
  QQuickItem* hint = zarvik::testing::findNamed(panel->contentItem(), "hint");
  ASSERT_NE(hint, nullptr);
  // The hint is hidden until a press finds no field.
  EXPECT_FALSE(hint->isVisible());

  clickAt(panel, zarvik::testing::findNamed(panel->contentItem(), "key-ক"));
  // The typist answered nothing, so the hint shows.
  EXPECT_TRUE(hint->isVisible());
  answer = true;
  clickAt(panel, zarvik::testing::findNamed(panel->contentItem(), "key-\u25CC\u09BE"));
  clickAt(panel, zarvik::testing::findNamed(panel->contentItem(), "key-Backspace"));
  // A press that reaches a field hides the hint again.
  EXPECT_FALSE(hint->isVisible());
  ASSERT_EQ(typed.size(), 3u);
  EXPECT_EQ(typed[0], (std::pair<std::string, std::string>{"ক", ""}));
  // The vowel-sign key types the sign alone, without the dotted circle that is drawn on it.
  EXPECT_EQ(typed[1], (std::pair<std::string, std::string>{"\u09BE", ""}));  // the sign alone
  EXPECT_EQ(typed[2], (std::pair<std::string, std::string>{"", "backspace"}));

  if (folder) {
    // Answering nothing again makes the hint show in the light picture.
    answer = std::nullopt;
    clickAt(panel, zarvik::testing::findNamed(panel->contentItem(), "key-ক"));  // the hint shows in the light picture
    settle(50);
    const QImage light = panel->grabWindow();
    auto dark = make(true);
    dark->show();
    settle(50);
    const QImage night = dark->panel()->grabWindow();
    // The light and dark panels are stacked with a 16-point gap, on a sheet as wide as the wider
    // of the two.
    QImage both(std::max(light.width(), night.width()), light.height() + night.height() + 16, QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter p(&both);
    p.drawImage(0, 0, light);
    p.drawImage(0, light.height() + 16, night);
    p.end();
    EXPECT_TRUE(both.save(QString(folder) + "/onscreen-keyboard.png"));
  }
}

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  // A desktop-sized offscreen screen is set up before the app starts, and the file it returns is
  // removed once the app has read it.
  const QString screen = zarvik::testing::useDesktopSizedOffscreenScreen();
  // The software scene graph draws on the CPU, so grabWindow works without a GPU.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  QFile::remove(screen);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
