// The account corner and its cards in the real settings window, drawn off
// screen over a real account model talking to the service stand-in: signed
// out, signing in, the error, signed in with the initial and with the
// downloaded picture. With ZARVIK_RENDER_DIR set it writes the pictures
// and their composite (docs/account-views.png is made from it).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "AccountService.h"
#include "Composite.h"
#include "QuickItems.h"
#include "SettingsWindow.h"
#include "TempFolder.h"
#include "UserDefaults.h"
#include "ZarvikAccount.h"
#include "fakes/FakeInputSources.h"

namespace zarvik::app {
namespace {

namespace fs = std::filesystem;

// Collected warnings that mention the settings window's QML sources; TearDown fails the test if
// any are present.
QStringList& warnings() {
  static QStringList list;
  return list;
}

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && message.contains("qrc:/zarvik/settings")) warnings() << message;
}

// Eight short rounds of the manual main loop and of Qt events, then a 250 ms wait.
void settle(TestMain& main) {
  for (int i = 0; i < 8; ++i) {
    main.runUntil([] { return false; }, 0.02);
    QCoreApplication::processEvents();
  }
  QTest::qWait(250);  // the card's fade
}

class AccountViews : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before the window is built so that load-time warnings are caught; TearDown
    // restores the previous handler.
    previous_ = qInstallMessageHandler(collect);
    defaults.set("tovarinURL", Service::shared().site());
    ZarvikAccount::Context a;
    a.defaults = &defaults;
    a.main = &main;
    a.http = &http;
    a.dataFolder = [this]() -> std::optional<fs::path> { return tmp / "Zarvik"; };
    a.openUrl = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    a.now = [this] { return main.clock.now(); };
    account = std::make_unique<ZarvikAccount>(a);
    SettingsWindow::Context w;
    w.defaults = &defaults;
    w.inputSources = &sources;
    w.appTheme = [this] { return theme; };
    w.systemPrefersDark = [] { return false; };
    w.services = [] { return PageServices{}; };
    w.account = [this] { return account.get(); };
    w.accountPicture = [this](const QString& id) { return account->pictureNamed(id); };
    window = std::make_unique<SettingsWindow>(w);
    window->show(ZarvikSection::about);
    // The corner crop below assumes this 1080-pixel width.
    window->window()->resize(1080, 720);
    settle(main);
  }
  void TearDown() override {
    window->close();
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous_);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join("\n").toStdString();
    warnings().clear();
  }
  QQuickItem* find(const QString& name) { return zarvik::testing::findNamed(window->window()->contentItem(), name); }
  void click(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window->window(), Qt::LeftButton, {}, c.toPoint());
    settle(main);
  }
  // The card fades instead of hiding, so an opacity above one half counts as open.
  bool cardOpen() { return find("accountCard")->opacity() > 0.5; }
  void signIn() {
    account->beginSignIn(false);
    account->handleSignInCallback(*browse(opened.back()));
    ASSERT_TRUE(main.runUntil([&] { return !account->busy(); }));
    settle(main);
  }
  // The window's top-right corner with the card, in both appearances.
  std::pair<QImage, QImage> corner(const std::string& name) {
    std::pair<QImage, QImage> both;
    for (WindowTheme t : {WindowTheme::light, WindowTheme::dark}) {
      window->applyAppearance(t);
      settle(main);
      QImage whole = window->window()->grabWindow();
      const qreal scale = whole.devicePixelRatio();
      // Crops the rightmost 380 by 400 logical pixels at the grab's device pixel ratio. At ratio 2
      // the crop starts at x = 1400 and is 760 pixels wide.
      QImage part = whole.copy(QRect(QPoint(int((1080 - 380) * scale), 0), QSize(int(380 * scale), int(400 * scale))));
      part.setDevicePixelRatio(scale);
      if (const char* folder = std::getenv("ZARVIK_RENDER_DIR"))
        part.save(QString(folder) + "/account-" + QString::fromStdString(name) + "-" +
                  (t == WindowTheme::light ? "light" : "dark") + ".png");
      (t == WindowTheme::light ? both.first : both.second) = part;
    }
    // Restores the light appearance so later steps run in the default look.
    window->applyAppearance(WindowTheme::light);
    return both;
  }

  zarvik::testing::TempFolder tmp;
  TestMain main;
  platform::MemoryUserDefaults defaults;
  platform::FakeInputSources sources;
  CurlSession http;
  std::unique_ptr<ZarvikAccount> account;
  std::unique_ptr<SettingsWindow> window;
  WindowTheme theme = WindowTheme::light;
  std::vector<std::string> opened;
  QtMessageHandler previous_ = nullptr;
};

TEST_F(AccountViews, CornerCardsThroughSignInAndOut) {
  std::vector<QImage> light, dark;
  auto keep = [&](const std::string& name) {
    auto [l, d] = corner(name);
    light.push_back(l);
    dark.push_back(d);
  };
  EXPECT_FALSE(cardOpen());
  click(find("accountButton"));
  ASSERT_TRUE(cardOpen());
  keep("signed-out");

  click(find("loginButton"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(account->busy());
  EXPECT_FALSE(find("loginButton")->isEnabled());
  EXPECT_TRUE(find("signUpButton")->isEnabled());
  keep("signing-in");

  // A wrong state brings up the expired message, which makes the error line visible.
  account->handleSignInCallback("zarvik://signed-in?code=x&state=wrong");
  settle(main);
  EXPECT_TRUE(find("accountError")->isVisible());
  keep("error");

  // Escape closes the card; a finished sign-in opens it on the account.
  QTest::keyClick(window->window(), Qt::Key_Escape);
  settle(main);
  EXPECT_FALSE(cardOpen());
  // A non-Latin name, so the corner shows a non-Latin initial.
  Service::shared().control({{"profile", {{"name", "মিতালী সেন"}, {"email", "m@example.com"}}}});
  signIn();
  EXPECT_TRUE(cardOpen());
  ASSERT_NE(find("signOutButton"), nullptr);
  EXPECT_TRUE(find("signOutButton")->isVisible());
  keep("signed-in-initial");

  Service::shared().control(
      {{"profile",
        {{"name", "Mitali Sen"}, {"email", "m@example.com"}, {"image", Service::shared().site() + "/picture.png"}}}});
  signIn();
  ASSERT_TRUE(main.runUntil([&] { return !account->picture().isEmpty(); }));
  settle(main);
  keep("signed-in-picture");

  // Opening the account page sends the site's /home address and closes the card.
  click(find("openAccountButton"));
  EXPECT_EQ(opened.back(), Service::shared().site() + "/home");
  EXPECT_FALSE(cardOpen());
  click(find("accountButton"));
  click(find("signOutButton"));
  EXPECT_FALSE(account->isSignedIn());
  EXPECT_FALSE(cardOpen());

  if (const char* folder = std::getenv("ZARVIK_RENDER_DIR")) {
    // Builds one image with the light and dark shots of each state.
    EXPECT_TRUE(composite(light, dark).save(QString(folder) + "/account-views.png"));
  }
}

}  // namespace
}  // namespace zarvik::app
