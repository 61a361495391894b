// The account corner and its cards in the real settings window, drawn off
// screen over a real account model talking to the service stand-in: signed
// out, signing in, the error, signed in with the initial, with the
// downloaded picture and with the avatar page that the real helper draws.
// With ZARVIK_RENDER_DIR set it writes the pictures and their composite
// (docs/account-views.png is made from it).
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <fstream>

#include "AccountService.h"
#include "AvatarPictures.h"
#include "AvatarWebView.h"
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

QStringList& warnings() {
  static QStringList list;
  return list;
}

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && message.contains("qrc:/zarvik/settings")) warnings() << message;
}

// The avatar page's address for a profile whose avatar names a colour.
json colourAvatar(const std::string& name, const std::string& colour) {
  return {{"name", name}, {"email", "m@example.com"}, {"avatar", {{"color", colour}}}};
}

// Children of this process that are the avatar page's helper.
int helpersRunning() {
  int count = 0;
  DIR* proc = ::opendir("/proc");
  while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string pid, comm, state;
    long parent = 0;
    if (stat >> pid >> comm >> state >> parent && parent == ::getpid() && comm == "(zarvik-avatar-v)" && state != "Z")
      ++count;
  }
  if (proc) ::closedir(proc);
  return count;
}

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

bool webEngineLoaded() {
  QFile maps("/proc/self/maps");
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("WebEngine");
}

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
    a.avatarViewProgram = avatarProgram;
    accountContext = a;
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
  bool cardOpen() { return find("accountCard")->opacity() > 0.5; }
  bool waitFor(const std::function<bool()>& done, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      main.runUntil([] { return false; }, 0.005);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }
  // The avatar page's view in the corner (30) or in the signed-in card (60).
  AvatarWebView* webView(int size) {
    std::function<AvatarWebView*(QQuickItem*)> walk = [&](QQuickItem* item) -> AvatarWebView* {
      if (auto* view = qobject_cast<AvatarWebView*>(item); view && int(view->width()) == size) return view;
      for (auto* child : item->childItems())
        if (auto* found = walk(child)) return found;
      return nullptr;
    };
    return walk(window->window()->contentItem());
  }
  bool pageSeen(int size) {
    auto* view = webView(size);
    return view && view->shown() && view->opacity() == 1;
  }
  // What the window shows inside an avatar, above the initial's letter.
  // On X read from the screen, so that it is what the X server shows.
  QColor shownAt(QQuickItem* item) {
    QQuickWindow* w = window->window();
    const QImage whole =
        QGuiApplication::platformName() == "xcb" ? w->screen()->grabWindow(w->winId()).toImage() : w->grabWindow();
    const qreal scale = qreal(whole.width()) / w->width();
    const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 5)) * scale;
    return whole.pixelColor(c.toPoint());
  }
  // Signs in with a profile and waits for the corner's verdict on its page.
  bool signInAndSettle(const json& control) {
    Service::shared().control(control);
    std::optional<bool> verdict;
    std::string page;
    QMetaObject::Connection c;
    auto listen = [&] {
      if (auto* view = webView(30); view && !c)
        c = QObject::connect(view, &AvatarWebView::pageSettled, [&](const QString& address, bool passed) {
          if (address == account->avatarPage()) verdict = passed;
        });
    };
    listen();
    signIn();
    listen();
    const bool settled = waitFor([&] { return verdict.has_value(); });
    QObject::disconnect(c);
    settle(main);
    return settled && *verdict;
  }
  const fs::path stillFile() {
    return tmp / "Zarvik" / "avatar-pictures" / (avatarCacheKey(account->avatarPage().toStdString()) + ".png");
  }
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
      QImage part = whole.copy(QRect(QPoint(int((1080 - 380) * scale), 0), QSize(int(380 * scale), int(400 * scale))));
      part.setDevicePixelRatio(scale);
      if (const char* folder = std::getenv("ZARVIK_RENDER_DIR"))
        part.save(QString(folder) + "/account-" + QString::fromStdString(name) + "-" +
                  (t == WindowTheme::light ? "light" : "dark") + ".png");
      (t == WindowTheme::light ? both.first : both.second) = part;
    }
    window->applyAppearance(WindowTheme::light);
    return both;
  }

  zarvik::testing::TempFolder tmp;
  TestMain main;
  platform::MemoryUserDefaults defaults;
  platform::FakeInputSources sources;
  CurlSession http;
  std::string avatarProgram = ZARVIK_AVATAR_VIEW;
  ZarvikAccount::Context accountContext;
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

  account->handleSignInCallback("zarvik://signed-in?code=x&state=wrong");
  settle(main);
  EXPECT_TRUE(find("accountError")->isVisible());
  keep("error");

  // Escape closes the card; a finished sign-in opens it on the account.
  QTest::keyClick(window->window(), Qt::Key_Escape);
  settle(main);
  EXPECT_FALSE(cardOpen());
  // Its avatar page does not answer: the initial stays.
  EXPECT_FALSE(
      signInAndSettle({{"profile", {{"name", "মিতালী সেন"}, {"email", "m@example.com"}}}, {"avatar_status", 500}}));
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

  EXPECT_TRUE(signInAndSettle({{"profile", colourAvatar("Mitali Sen", "#e0457b")}}));
  ASSERT_TRUE(waitFor([&] { return pageSeen(30) && pageSeen(60); }));
  keep("signed-in-page");

  click(find("openAccountButton"));
  EXPECT_EQ(opened.back(), Service::shared().site() + "/home");
  EXPECT_FALSE(cardOpen());
  click(find("accountButton"));
  click(find("signOutButton"));
  EXPECT_FALSE(account->isSignedIn());
  EXPECT_FALSE(cardOpen());

  if (const char* folder = std::getenv("ZARVIK_RENDER_DIR")) {
    EXPECT_TRUE(composite(light, dark).save(QString(folder) + "/account-views.png"));
  }
}

TEST_F(AccountViews, AvatarPageShowsStaysInPlaceAndLeavesItsStill) {
  EXPECT_TRUE(signInAndSettle({{"profile", colourAvatar("Mitali Sen", "#e0457b")}, {"avatar_page", "restless"}}));
  ASSERT_TRUE(waitFor([&] { return pageSeen(30) && pageSeen(60); }));
  for (int size : {30, 60}) EXPECT_TRUE(near(shownAt(webView(size)), QColor("#e0457b"))) << size;
  // Both avatars leave a still; the card's wider one is what is kept.
  auto stillWidth = [&] {
    const QImage read = AvatarPictures([&]() -> std::optional<fs::path> {
                          return tmp / "Zarvik";
                        }).cached(account->avatarPage().toStdString());
    return read.isNull() ? 0.0 : read.width() / read.devicePixelRatio();
  };
  ASSERT_TRUE(waitFor([&] { return stillWidth() == 60; })) << stillWidth();

  // The page tried a window, a frame and a move elsewhere: none of them
  // reached the site, and it still shows.
  QTest::qWait(1500);
  for (const char* path : {"/popup", "/framed", "/elsewhere", "/favicon.ico"})
    EXPECT_TRUE(Service::shared().requests(path).empty()) << path;
  EXPECT_TRUE(pageSeen(30));
  EXPECT_FALSE(webEngineLoaded());
  EXPECT_EQ(helpersRunning(), 1);

  // The helper ends with the window; opened again, the avatar shows the
  // page's still at once, before the page is drawn again.
  window->close();
  ASSERT_TRUE(waitFor([&] { return helpersRunning() == 0; }, 10));
  window->show(ZarvikSection::about);
  window->window()->resize(1080, 720);
  QCoreApplication::processEvents();
  auto* still = find("avatarStill");
  ASSERT_NE(still, nullptr);
  EXPECT_TRUE(still->isVisible());
  EXPECT_FALSE(webView(30)->shown());
  EXPECT_TRUE(near(shownAt(webView(30)), QColor("#e0457b"))) << shownAt(webView(30)).name().toStdString();
  ASSERT_TRUE(waitFor([&] { return pageSeen(30); }));

  // The next run reads the still from its file.
  ZarvikAccount next(accountContext);
  EXPECT_FALSE(next.avatarStill().isEmpty());
}

TEST_F(AccountViews, FailedPagesLeaveWhatShows) {
  const QColor initialDisc(18, 163, 234);
  struct Case {
    json control;
    bool passes;
  };
  const std::vector<Case> cases = {
      {{{"avatar_status", 500}}, false},
      {{{"avatar_status", 204}}, false},
      {{{"avatar_status", 201}}, false},
      {{{"avatar_redirect", "/moved/zarvik-avatar"}}, false},
      {{{"avatar_redirect", "/zarvik-avatar?moved=1"}}, true},
      // After a page showed, a failed one leaves it showing.
      {{{"avatar_status", 404}}, false},
  };
  QColor lastShown = initialDisc;
  for (size_t i = 0; i < cases.size(); ++i) {
    json control = cases[i].control;
    const std::string colour = "#20" + std::to_string(10 + i) + "a0";
    control["profile"] = colourAvatar("Mitali Sen", colour);
    EXPECT_EQ(signInAndSettle(control), cases[i].passes) << control.dump();
    if (cases[i].passes) {
      ASSERT_TRUE(waitFor([&] { return pageSeen(30); }));
      lastShown = QColor(QString::fromStdString(colour));
    } else {
      QTest::qWait(400);  // a page that had passed would be fading in by now
      EXPECT_FALSE(fs::exists(stillFile())) << control.dump();
    }
    EXPECT_TRUE(near(shownAt(webView(30)), lastShown))
        << control.dump() << " shows " << shownAt(webView(30)).name().toStdString();
  }
}

TEST_F(AccountViews, AvatarDrawnAtTheWindowsDensity) {
  EXPECT_TRUE(signInAndSettle({{"profile", colourAvatar("Mitali Sen", "#3fa06b")}}));
  ASSERT_TRUE(waitFor([&] { return pageSeen(30) && pageSeen(60); }));
  const qreal scale = window->window()->effectiveDevicePixelRatio();
  for (int size : {30, 60}) {
    const QImage frame = webView(size)->frame();
    EXPECT_EQ(frame.size(), QSize(size, size) * scale) << size;
    EXPECT_TRUE(near(frame.pixelColor(frame.rect().center()), QColor("#3fa06b")))
        << size << " " << frame.pixelColor(frame.rect().center()).name(QColor::HexArgb).toStdString();
  }
  // The card's still, at the window's density.
  ASSERT_TRUE(waitFor([&] { return QImage(QString::fromStdString(stillFile().string())).width() == int(60 * scale); }));
  const QImage still = AvatarPictures([&]() -> std::optional<fs::path> {
                         return tmp / "Zarvik";
                       }).cached(account->avatarPage().toStdString());
  EXPECT_EQ(still.devicePixelRatio(), scale);
}

// A copy whose helper is missing (or cannot start: the web engine's
// libraries absent) keeps the avatar on its fallback.
class AccountViewsWithoutHelper : public AccountViews {
 protected:
  AccountViewsWithoutHelper() { avatarProgram = "/nonexistent/zarvik-avatar-view"; }
};

TEST_F(AccountViewsWithoutHelper, TheInitialStays) {
  Service::shared().control({{"profile", colourAvatar("Mitali Sen", "#e0457b")}});
  signIn();
  QTest::qWait(1000);
  settle(main);
  ASSERT_NE(webView(30), nullptr);
  EXPECT_FALSE(webView(30)->shown());
  EXPECT_FALSE(qobject_cast<AvatarPages*>(account->avatarPages())->running());
  EXPECT_TRUE(near(shownAt(webView(30)), QColor(18, 163, 234))) << shownAt(webView(30)).name().toStdString();
  EXPECT_TRUE(Service::shared().requests("/zarvik-avatar").empty());
}

}  // namespace
}  // namespace zarvik::app
