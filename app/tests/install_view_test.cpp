// The installer window in each of its steps and the Home page's update
// card in each state, drawn off screen. With ZARVIK_RENDER_DIR set the
// pictures are written there (docs/installer-window.png and
// docs/update-card.png are made this way).
#include <QPalette>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "Composite.h"
#include "Navigation.h"
#include "OffscreenMain.h"
#include "PageFixture.h"
#include "QuickItems.h"
#include "SettingsWindow.h"
#include "ZarvikStats.h"
#include "fakes/ManualScheduler.h"
#include "InstallerWindow.h"
#include "ViewTesting.h"
#include "SettingsWindowRig.h"

#include <thread>

namespace zarvik::app {
namespace {

using zarvik::testing::saveForLooking;
using zarvik::testing::settle;

// Drives the installer window and the Home page's update card offscreen, checks how each behaves,
// and grabs a picture of every state under a light and a dark palette. InstallerRig gives an
// InstallerModel an install job that blocks on a flag the test sets, so a test can hold the model
// in its installing step and then pick the outcome. UpdateCardView stands in for the update
// service with plain fields and one captured listener, and change() plays the service's
// notification. Each picture test collects its light grabs and then its dark grabs in the same
// order and hands both lists to composite() and saveForLooking().
QPalette darkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(30, 30, 30));
  p.setColor(QPalette::WindowText, QColor(233, 232, 225));
  return p;
}

// Members are destroyed in reverse order, so the engine and its QML objects go before the model
// they show.
struct InstallerRig {
  std::pair<bool, std::string> outcome{true, ""};
  bool release = false;
  int runs = 0;
  bool quit = false;
  // The job counts each run, then polls release every 5 ms. The test checks steps and closes the
  // window while the job spins, so the job must run off the test's thread.
  InstallerModel model{[this] {
                         ++runs;
                         while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                         return outcome;
                       },
                       [this] { quit = true; }};
  QQmlApplicationEngine engine;
  // Null until showInstallerWindow has loaded a root object. Otherwise the first root is cast to a
  // window.
  QQuickWindow* window() {
    return engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  }
};

TEST(InstallerWindow, InstallsOnceAndCannotBeClosedMeanwhile) {
  InstallerRig rig;
  showInstallerWindow(rig.engine, rig.model);
  auto* window = rig.window();
  ASSERT_NE(window, nullptr);
  settle();
  auto* install = zarvik::testing::findNamed(window->contentItem(), "installButton");
  ASSERT_NE(install, nullptr);
  EXPECT_TRUE(install->isVisible());
  QTest::keyClick(window, Qt::Key_Return);  // Return does not press Install
  settle();
  // Still ready, so the key press started nothing.
  EXPECT_EQ(rig.model.step(), "ready");

  rig.model.install();
  rig.model.install();  // a second press while installing does nothing
  settle();
  EXPECT_EQ(rig.model.step(), "installing");
  // Closing is refused during the install, which shows as the window staying visible.
  window->close();
  settle();
  EXPECT_TRUE(window->isVisible()) << "the window stays while the install runs";

  // The message is later compared word for word with failure().
  rig.outcome = {false, "Zarvik couldn't be copied into /home/u/.local/lib/zarvik: No space left on device."};
  // Lets the blocked job return the failing outcome.
  rig.release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.step() == "failed"; }, 5000));
  // Only one run, although install() was called twice.
  EXPECT_EQ(rig.runs, 1);
  EXPECT_EQ(rig.model.failure().toStdString(), rig.outcome.second);
  EXPECT_TRUE(zarvik::testing::findNamed(window->contentItem(), "retryButton")->isVisible());

  rig.outcome = {true, ""};
  // Calling install() again from the failed step is the retry, and it runs the job a second time.
  rig.model.install();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.step() == "done"; }, 5000));
  EXPECT_EQ(rig.runs, 2);
  QTest::keyClick(window, Qt::Key_Return);  // Return presses Done
  EXPECT_TRUE(rig.quit);
}

// The palette is set before each rig, so the window is built under it. It is reset at the end so
// later tests get the default.
TEST(InstallerWindow, Pictures) {
  std::vector<QImage> light, dark;
  for (bool isDark : {false, true}) {
    QGuiApplication::setPalette(isDark ? darkPalette() : QPalette());
    InstallerRig rig;
    showInstallerWindow(rig.engine, rig.model);
    auto* window = rig.window();
    ASSERT_NE(window, nullptr);
    for (const char* step : {"ready", "installing", "done", "failed"}) {
      // showStep jumps to a step without running the job. Only the failed step carries a message.
      rig.model.showStep(step,
                         step == std::string("failed")
                             ? "Zarvik couldn't be copied into /home/rina/.local/lib/zarvik: No space left on device."
                             : "");
      settle();
      // Waits 50 ms more after settling before the grab.
      QTest::qWait(50);
      (isDark ? dark : light).push_back(window->grabWindow());
    }
  }
  QGuiApplication::setPalette(QPalette());
  saveForLooking(composite(light, dark, 16), "installer-window");
}

class UpdateCardView : public zarvik::testing::PageFixture, protected zarvik::testing::SettingsWindowRig {
 protected:
  void open(bool dark) {
    // Statistics are rebuilt on every open, over the fixture's temp path, defaults, writer and
    // manual clock.
    stats = std::make_unique<ZarvikStats>(ZarvikStats::Context{tmp.path(), &defaults, &writer, &clock});
    auto context = windowContext(
        &defaults, nullptr, [dark] { return dark ? WindowTheme::dark : WindowTheme::light; },
        [this] { return clock.now(); });
    // The update hooks only count calls or swap the held offer. observe keeps a single listener
    // and returns handle 1, which unobserve ignores.
    context.services = [this] {
      PageServices s;
      s.settings = &settings;
      s.stats = stats.get();
      s.navigation = &Navigation::shared();
      s.updates.offer = [this] { return offer; };
      s.updates.dismiss = [this] { offer.reset(); };
      s.updates.restart = [this] { ++restarts; };
      s.updates.download = [this] { ++downloads; };
      s.updates.observe = [this](std::function<void()> f) {
        listener = std::move(f);
        return 1;
      };
      s.updates.unobserve = [this](int) { listener = nullptr; };
      return s;
    };
    showWindow(std::move(context), ZarvikSection::home);
    // Fixes the window at its default size, so each palette's grabs line up in the composite.
    window->window()->resize(SettingsWindow::defaultWidth, SettingsWindow::defaultHeight);
    settle();
  }
  // Sets what offer() will hand the page, then calls the listener as the service would after a
  // change.
  void change(std::optional<UpdateOffer> o) {
    offer = std::move(o);
    if (listener) listener();
    settle();
  }
  QQuickItem* card() { return find("updateCard"); }
  QImage cardPicture() {
    window->window()->grabWindow();  // lays the page out at its size first
    settle();
    auto* item = card();
    // The card's bounds in scene coordinates, widened by 12 on every side.
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).adjusted(-12, -12, 12, 12);
    const QImage all = window->window()->grabWindow();
    // The grab is in device pixels, so the logical rectangle is scaled by the ratio. At ratio 2, a
    // rectangle 300 wide at x 20 becomes 600 wide at x 40.
    const double s = all.devicePixelRatio();
    QImage part = all.copy(QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s).toRect());
    // Keeping the ratio makes the crop compose at its logical size.
    part.setDevicePixelRatio(s);
    return part;
  }

  platform::ManualClock clock;
  std::unique_ptr<ZarvikStats> stats;
  std::optional<UpdateOffer> offer;
  std::function<void()> listener;
  int restarts = 0, downloads = 0;
};

TEST_F(UpdateCardView, FollowsTheServiceAndDrawsEachState) {
  std::vector<QImage> light, dark;
  for (bool isDark : {false, true}) {
    open(isDark);
    ASSERT_NE(card(), nullptr);
    // No offer yet, so the card is hidden.
    EXPECT_FALSE(card()->isVisible());
    const std::vector<UpdateOffer> states = {
        {"1.4.2", "", UpdateOffer::State::available},
        {"1.4.2", "", UpdateOffer::State::downloading},
        {"1.4.2",
         "Suggestions learn names you type, the tray opens faster, and the on-screen keyboard follows your "
         "layout. Dictation keeps your punctuation.",
         UpdateOffer::State::staged}};
    for (const auto& state : states) {
      change(state);
      ASSERT_TRUE(card()->isVisible());
      (isDark ? dark : light).push_back(cardPicture());
    }
    // Clearing the offer hides the card again.
    change(std::nullopt);
    EXPECT_FALSE(card()->isVisible());
    // Closed before the next palette's open() builds a fresh window.
    window->close();
    settle();
  }
  saveForLooking(composite(light, dark, 16), "update-card");
}

}  // namespace
}  // namespace zarvik::app

// Startup is left to offscreenTestMain.
int main(int argc, char** argv) { return offscreenTestMain(argc, argv); }
