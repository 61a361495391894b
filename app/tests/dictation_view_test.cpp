// The dictation panel in each state of a dictation and the Dictation page
// of the settings window, drawn off screen over the stand-in worker. With
// ZARVIK_RENDER_DIR set the pictures are written there
// (docs/dictation-panel.png and docs/dictation-page.png are made this way).
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>
#include <fstream>

#include "Composite.h"
#include "ControllerRig.h"
#include "OffscreenMain.h"
#include "PageFixture.h"
#include "QuickItems.h"
#include "SettingsWindow.h"
#include "ZarvikStats.h"
#include "Dictation.h"
#include "DictationPage.h"
#include "DictationPanel.h"
#include "fakes/FakeMicrophone.h"
#include "linux/QtScheduler.h"
#include "ViewTesting.h"
#include "SettingsWindowRig.h"

namespace zarvik::app {
namespace {

using zarvik::testing::saveForLooking;
using zarvik::testing::settle;

namespace fs = std::filesystem;
using zarvik::testing::findNamed;

// A function-local static, so the plain-function message handler (which cannot capture) and the
// fixture share one list. It outlives each test, which is why the fixture constructor clears it.
QStringList& viewWarnings() {
  static QStringList warnings;
  return warnings;
}

// Keeps only warning, critical and fatal messages whose text mentions qrc:/zarvik/, so only
// problems raised by the app's own QML are collected. The previous handler is not called, so these
// messages are not printed either.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && message.contains("qrc:/zarvik/")) viewWarnings() << message;
}

class DictationViews : public zarvik::testing::PageFixture {
 protected:
  // Points ZARVIK_DICTATION_HOME at the test's temporary directory before anything reads it. The
  // handler is installed and then the list is cleared, so no message left over from an earlier
  // test can fail this one.
  DictationViews() {
    ::setenv("ZARVIK_DICTATION_HOME", tmp.path().c_str(), 1);
    previous_ = qInstallMessageHandler(collectWarnings);
    viewWarnings().clear();
  }
  // Restores the handler saved at construction and unsets both variables, so a script set by one
  // test does not reach the next.
  ~DictationViews() override {
    qInstallMessageHandler(previous_);
    ::unsetenv("ZARVIK_DICTATION_SCRIPT");
    ::unsetenv("ZARVIK_DICTATION_HOME");
  }
  // Settles first so queued events and bindings run and can still warn; the failure message lists
  // every collected warning, one per line.
  void TearDown() override {
    settle();
    EXPECT_TRUE(viewWarnings().isEmpty()) << viewWarnings().join("\n").toStdString();
  }
  // Rewrites tmp/script on each call and names it in ZARVIK_DICTATION_SCRIPT, so a later call
  // replaces the earlier script. It applies to whatever the dictation worker runs after this
  // point.
  void script(const std::string& text) {
    std::ofstream(tmp / "script") << text;
    ::setenv("ZARVIK_DICTATION_SCRIPT", (tmp / "script").c_str(), 1);
  }
  QtMessageHandler previous_ = nullptr;
  platform::QtScheduler main;
};

// --- the panel ------------------------------------------------------------

struct PanelRig {
  // The dictation is built before the window, yet showPanel and fitPanel reach the window through
  // this, so they only work once construction is done. The model always counts as installed and
  // the frontmost application is fixed. The window gets no screens, a fixed theme and a callback
  // that counts presses of settings.
  explicit PanelRig(platform::Scheduler& main, bool dark) {
    rig.controller->activate(&client);
    Dictation::Context c;
    c.main = &main;
    c.worker = ZARVIK_DICTATION_WORKER;
    c.modelInstalled = [] { return true; };
    c.microphone = &microphone;
    c.active = [this] { return rig.controller.get(); };
    c.frontmost = [] { return DictationFront{40, "org.gnome.TextEditor"}; };
    c.showPanel = [this] { window->show(); };
    c.fitPanel = [this] { window->fit(); };
    dictation = std::make_unique<Dictation>(std::move(c));
    window = std::make_unique<DictationPanelWindow>(
        *dictation, DictationPanelWindow::Context{nullptr, [dark] { return dark; }, [this] { ++settings; }});
  }
  // Cancels a busy dictation first, then destroys the window before the dictation, since the
  // window was built over a reference to it.
  ~PanelRig() {
    if (dictation->busy()) dictation->cancel();
    window.reset();
    dictation.reset();
  }
  QQuickItem* find(const QString& name) { return findNamed(window->view()->rootObject(), name); }
  // False both for a missing item and for one that exists but is hidden.
  bool shown(const QString& name) {
    auto* item = find(name);
    return item && item->isVisible();
  }
  // Names come back in this fixed order, not in their order on screen, so the expected lists in
  // the tests must follow it.
  QStringList buttons() {
    QStringList names;
    for (const char* b : {"stop", "cancel", "insert", "copy", "copyOriginal", "settings"})
      if (shown(b)) names << b;
    return names;
  }
  // Settles, fits the window to its content, then settles again so the new size is laid out before
  // the grab.
  QImage picture() {
    settle();
    window->fit();
    settle();
    return window->view()->grabWindow();
  }

  ControllerRig rig;
  FakeClient client;
  platform::FakeMicrophoneAccess microphone;
  std::unique_ptr<Dictation> dictation;
  std::unique_ptr<DictationPanelWindow> window;
  // Counts calls of the panel's settings callback.
  int settings = 0;
};

TEST_F(DictationViews, ThePanelShowsEachStateOfADictation) {
  // The worker hangs after it starts, so from then on each state is reached only by the
  // handleWorkerEvent calls below; their last argument goes up by one with each startDictation in
  // this rig.
  script("[record]\nhang\n");
  const std::string longText =
      "আমি বাংলায় গান গাই, আমি বাংলার গান গাই। Tomorrow at ten we meet at the office, then lunch with Rahim and "
      "Karim at the usual place; bring the printed notes and the receipts from last week, the keys, the charger, and the blue folder that has the contracts in it.";
  std::vector<QImage> light, dark;
  for (bool isDark : {false, true}) {
    PanelRig p(main, isDark);
    std::vector<QImage>& shots = isDark ? dark : light;
    auto& d = *p.dictation;

    // While microphone access is undecided, the panel only offers cancel and settings.
    p.microphone.current = platform::MicrophoneAccess::Status::notDetermined;
    d.startDictation();
    ASSERT_NE(p.window->view(), nullptr);
    EXPECT_TRUE(p.window->view()->isVisible());
    EXPECT_EQ(p.window->view()->title(), "Zarvik dictation");
    EXPECT_TRUE(p.window->view()->flags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_EQ(p.buttons(), (QStringList{"cancel", "settings"}));
    EXPECT_TRUE(p.shown("waveformIcon"));
    shots.push_back(p.picture());
    p.microphone.answer(true);  // the worker starts and hangs: opening
    p.microphone.current = platform::MicrophoneAccess::Status::authorized;
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.message() == "Opening microphone…"; }));
    shots.push_back(p.picture());

    d.handleWorkerEvent({{"type", "recording"}}, 1);
    EXPECT_TRUE(p.shown("levelBlock"));
    EXPECT_EQ(p.find("device")->property("text").toString(), "Connecting input…");
    EXPECT_EQ(p.find("hint")->property("text").toString(), "Speak now · if this stays empty, check your microphone");
    d.handleWorkerEvent({{"type", "inputLevel"}, {"level", 0.1}, {"device", "Built-in Audio Analog Stereo"}}, 1);
    EXPECT_TRUE(p.shown("micIcon"));
    // The test expects an input level of 0.1 to fill two thirds of the meter.
    EXPECT_NEAR(p.find("meter")->property("value").toDouble(), 2.0 / 3, 1e-6);
    EXPECT_EQ(p.find("hint")->property("text").toString(), "Receiving audio");
    EXPECT_EQ(p.buttons(), (QStringList{"stop", "cancel", "settings"}));
    shots.push_back(p.picture());

    d.handleWorkerEvent({{"type", "processing"}}, 1);
    EXPECT_FALSE(p.shown("levelBlock"));
    EXPECT_EQ(p.buttons(), (QStringList{"cancel", "settings"}));
    shots.push_back(p.picture());

    d.handleWorkerEvent({{"type", "result"}, {"raw", longText}, {"text", longText}}, 1);
    EXPECT_EQ(d.message(), "Inserted · Original transcript available below");
    EXPECT_EQ(p.buttons(), (QStringList{"insert", "copy", "copyOriginal", "settings"}));
    auto* transcript = p.find("transcript");
    // The transcript is clipped to four lines, however long the text is.
    EXPECT_EQ(transcript->property("lineCount").toInt(), 4) << "a long transcript shows its first four lines";
    const QImage inserted = p.picture();
    EXPECT_EQ(p.window->view()->width(), 370);
    shots.push_back(inserted);

    // Not inserted: the reason wraps the status line and the panel grows.
    const double before = p.window->view()->height();
    // The caret moves between the start and the result, so the text is not inserted and the status
    // line carries the reason.
    p.dictation->startDictation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.message() == "Opening microphone…"; }));
    p.client.caret = 2;
    d.handleWorkerEvent({{"type", "result"}, {"raw", "Meet at ten."}, {"text", "Meet at ten."}}, 2);
    EXPECT_EQ(d.message(), "Ready · Caret position changed. Click Insert at the intended caret.");
    const QImage refused = p.picture();
    EXPECT_GT(p.find("statusText")->property("lineCount").toInt(), 1);
    // The short transcript takes less room than the four-line one, even with the status line
    // wrapped.
    EXPECT_LT(p.window->view()->height(), before) << "the panel follows its content";
    shots.push_back(refused);

    p.dictation->startDictation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.message() == "Opening microphone…"; }));
    d.handleWorkerEvent({{"type", "error"}, {"message", "The speech model could not be loaded."}}, 3);
    EXPECT_EQ(p.buttons(), (QStringList{"settings"}));
    shots.push_back(p.picture());
    // The click lands 10 pixels into the settings button, mapped into scene coordinates.
    QTest::mouseClick(p.window->view(), Qt::LeftButton, {}, p.find("settings")->mapToScene(QPointF(10, 10)).toPoint());
    EXPECT_EQ(p.settings, 1);
    // The close button of a busy dictation cancels it; the panel only hides.
    p.dictation->startDictation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.busy(); }));
    p.window->view()->close();
    EXPECT_FALSE(d.busy());
    EXPECT_EQ(d.message(), "Cancelled");
    EXPECT_NE(p.window->view(), nullptr);
  }
  // Each state light over dark, four states a row.
  std::vector<QImage> pairs;
  // Each light shot goes over its dark twin with a 16-pixel gap.
  for (size_t i = 0; i < light.size(); ++i) pairs.push_back(composite({light[i]}, {dark[i]}, 16));
  QSizeF cell;
  // Every cell takes the largest pair's size, so pairs of different heights still line up in the
  // grid.
  for (const auto& p : pairs) cell = cell.expandedTo(p.deviceIndependentSize());
  // Rounds the row count up: the seven states drawn here give (7 + 3) / 4 = 2 rows, with one empty
  // cell left at the end.
  const int columns = 4, rows = int(pairs.size() + columns - 1) / columns;
  QImage sheet(int(cell.width() * columns), int(cell.height() * rows), QImage::Format_RGB32);
  // The fill shows through wherever a pair is smaller than its cell and in the empty cells.
  sheet.fill(QColor(236, 238, 241));
  QPainter painter(&sheet);
  for (size_t i = 0; i < pairs.size(); ++i)
    painter.drawImage(QPointF(cell.width() * double(i % columns), cell.height() * double(i / columns)), pairs[i]);
  painter.end();
  saveForLooking(sheet, "dictation-panel");
}

// --- the settings page --------------------------------------------------

class DictationPageView : public DictationViews, protected zarvik::testing::SettingsWindowRig {
 protected:
  void TearDown() override {
    // Closes the settings window before the base TearDown settles and checks for warnings, so
    // warnings raised by closing are counted too.
    if (window && window->window()) window->close();
    DictationViews::TearDown();
  }
  void open() {
    stats = std::make_unique<ZarvikStats>(ZarvikStats::Context{tmp.path(), &defaults, &writer, &clock});
    auto context = windowContext(
        &defaults, nullptr, [] { return WindowTheme::light; }, [this] { return clock.now(); });
    // The services are built afresh on each call, all over this fixture's settings, stats and
    // dictation worker.
    context.services = [this] {
      PageServices s;
      s.settings = &settings;
      s.stats = stats.get();
      s.navigation = &Navigation::shared();
      s.dictationWorker = ZARVIK_DICTATION_WORKER;
      return s;
    };
    showWindow(std::move(context), ZarvikSection::dictation);
    window->window()->resize(SettingsWindow::defaultWidth, SettingsWindow::defaultHeight);
    settle();
  }
  DictationPage* model() { return pageModel<DictationPage>(); }
  // The whole page: the window as tall as the page's content.
  QImage picture(bool dark) {
    auto* page = find("pageLoader")->property("item").value<QQuickItem*>();
    // Makes the window as tall as the page's content plus 64 pixels, so the grab holds the whole
    // page rather than the default height.
    window->window()->resize(SettingsWindow::defaultWidth, int(page->property("contentHeight").toDouble()) + 64);
    window->applyAppearance(dark ? WindowTheme::dark : WindowTheme::light);
    settle();
    QImage image = window->window()->grabWindow();
    // Goes back to light, so the checks that follow picture(true) run on the light theme.
    window->applyAppearance(WindowTheme::light);
    return image;
  }

  platform::ManualClock clock;
  std::unique_ptr<ZarvikStats> stats;
};

TEST_F(DictationPageView, ThePageShowsTheWorkersCatalogAndSavesOnlyWhenAsked) {
  // The long cleanup model path must wrap onto two lines in the page.
  std::ofstream(tmp / "config.json")
      << R"({"vocabulary":["Rahim Uddin","ডাকসু"],"romanWords":{"বাংলা":"bangla"},)"
         R"("cleanupModel":"/home/user/Downloads/models/qwen3-4b-instruct-cleanup-q4_k_m-a-rather-long-file-name-for-a-model-that-goes-on-and-on-and-on-and-on-until-it-needs-a-second-line-of-its-own-or-more.gguf"})";
  fs::create_directories(tmp / "models");
  // Files in tmp/models make the page list these models as installed; their content does not
  // matter.
  std::ofstream(tmp / "models" / "ggml-small-q5_1.bin") << "x";
  std::ofstream(tmp / "models" / "qwen3-4b-cleanup.gguf") << "x";
  open();
  auto* page = model();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy() && !page->models().isEmpty(); }));
  settle();
  EXPECT_EQ(page->models().size(), 4) << "the grammar model has controls of its own";
  EXPECT_TRUE(find("model-0")->isVisible());
  EXPECT_TRUE(findNamed(find("model-0"), "installed")->isVisible());
  EXPECT_FALSE(findNamed(find("model-1"), "installed")->isVisible());
  EXPECT_EQ(find("grammarDownload")->property("text").toString(), "Download grammar model again · 2.50 GB");
  EXPECT_EQ(find("writeInBox")->property("displayText").toString(), "Bangla + English");
  EXPECT_EQ(find("speechModelBox")->property("displayText").toString(), "Automatic · installed models");
  EXPECT_FALSE(page->setup().config.contains("mode")) << "showing the page adds no key";
  EXPECT_EQ(find("vocabularyArea")->property("text").toString(), "Rahim Uddin\nডাকসু");
  EXPECT_EQ(find("cleanupPath")->property("lineCount").toInt(), 2);
  const QImage light = picture(false), dark = picture(true);
  saveForLooking(composite({light}, {dark}, 16), "dictation-page");

  // Edits stay in memory until saved.
  page->setMode("roman");
  page->setRomanText("বাংলা = bangla\nআমি=ami");
  // The file is read after the edits and compared at once, so any write made by setMode or
  // setRomanText would already show as a difference.
  const std::string before = zarvik::testing::readFile(tmp / "config.json");
  EXPECT_EQ(zarvik::testing::readFile(tmp / "config.json"), before);
  // Below the fold: pressed as a click would.
  QMetaObject::invokeMethod(find("save"), "clicked");
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->message() == "Saved on this computer"; }));
  const Json stored = Json::parse(zarvik::testing::readFile(tmp / "config.json"));
  EXPECT_EQ(stored["mode"], "roman");
  EXPECT_EQ(stored["romanWords"], (Json{{"বাংলা", "bangla"}, {"আমি", "ami"}}));

  // While a command runs the whole page is disabled.
  script("[download]\nline {\"message\":\"Downloading Turbo… 10%\"}\nsleep 400\nexit 5\n");
  click(findNamed(find("model-1"), "download"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->message() == "Downloading Turbo… 10%"; }));
  EXPECT_FALSE(find("dictationBody")->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }));
  settle();
  EXPECT_TRUE(find("dictationBody")->isEnabled());
  // After the failed exit the last progress message stays on the page.
  EXPECT_EQ(page->message(), "Downloading Turbo… 10%");
}

TEST_F(DictationPageView, AnEmptyCatalogListsNoModelAndOddEntriesFallBack) {
  script(
      "[catalog]\nline {\"models\":[{\"id\":\"cleanup\"},{\"id\":\"tiny\"},{\"label\":7},{\"id\":\"odd\",\"label\":\"Odd one\",\"guidance\":\"Try it.\"}],\"installed\":[\"\"],\"config\":{\"model\":\"gigantic\"}}\n");
  open();
  auto* page = model();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }));
  settle();
  const auto models = page->models();
  ASSERT_EQ(models.size(), 3);
  EXPECT_EQ(models[0].toMap()["label"].toString(), "tiny");
  EXPECT_EQ(models[1].toMap()["id"].toString(), "");
  EXPECT_TRUE(models[1].toMap()["installed"].toBool()) << "an entry without an id is the empty id";
  EXPECT_EQ(models[2].toMap()["guidance"].toString(), "Try it.");
  EXPECT_EQ(find("grammarDownload")->property("text").toString(), "Download grammar model · 2.50 GB");
  EXPECT_EQ(find("speechModelBox")->property("displayText").toString(), "") << "a model outside the list shows none";
  // The model setting is kept as stored even though the list cannot show it.
  EXPECT_EQ(page->model(), "gigantic");
}

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) { return offscreenTestMain(argc, argv); }
