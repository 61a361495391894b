// Sign-in, the account's files and the usage report against a real HTTP
// server on 127.0.0.1 that plays the maker's service, with a browser
// stand-in that follows the start page's redirect back to the program.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "AccountRecords.h"
#include "AccountService.h"
#include "HttpSession.h"
#include "ReturnAddress.h"
#include "TempFolder.h"
#include "UserDefaults.h"
#include "ZarvikAccount.h"
#include "ZarvikStats.h"
#include "ZarvikUsage.h"
#include "Files.h"
#include "fakes/ManualScheduler.h"

namespace zarvik::app {
namespace {

using nlohmann::json;
using testing::TempFolder;
namespace fs = std::filesystem;

struct Rig {
  TempFolder folder;
  TestMain main;
  platform::MemoryUserDefaults defaults;
  CurlSession http;
  std::vector<std::string> opened;
  int shown = 0, pings = 0;
  bool browserWorks = true;
  std::unique_ptr<ZarvikAccount> account;

  double timeout;

  // Sets the site address in the defaults before the first model is built, so every address the
  // model forms points at the local service.
  explicit Rig(double timeout = 60) : timeout(timeout) {
    defaults.set("tovarinURL", Service::shared().site());
    remake();
  }
  // A new model over the same files and defaults, as at the next start.
  void remake() {
    // Each hook records what the model asks of its surroundings: opened addresses, how often
    // settings are shown and how often a finished sign-in is reported, so tests can count them.
    ZarvikAccount::Context c;
    c.defaults = &defaults;
    c.main = &main;
    c.http = &http;
    // The same folder that data() returns, so tests can inspect the token and profile files the
    // model writes.
    c.dataFolder = [this]() -> std::optional<fs::path> { return folder.path() / "Zarvik"; };
    c.openUrl = [this](const std::string& url) {
      opened.push_back(url);
      // The model is told whether the browser opened; tests set browserWorks to false to take the
      // failure path.
      return browserWorks;
    };
    c.showSettings = [this] { ++shown; };
    // Time comes from the manual clock, so tests can age a pending sign-in by advancing it instead
    // of waiting.
    c.now = [this] { return main.clock.now(); };
    c.afterSignIn = [this] { ++pings; };
    c.timeout = timeout;
    // The old model is destroyed before the new one is built, so two models never run over the
    // same files at once.
    account.reset();
    account = std::make_unique<ZarvikAccount>(std::move(c));
  }
  fs::path data() const { return folder.path() / "Zarvik"; }
  // The whole road: the button, the browser, the return address.
  void signIn(bool signUp = false) {
    // browse follows the start page's redirect and returns the return address. The callback starts
    // the token exchange, and main then runs until the model is no longer busy. A failing ASSERT
    // only leaves this helper, so callers check the outcome themselves.
    account->beginSignIn(signUp);
    ASSERT_FALSE(opened.empty());
    auto back = browse(opened.back());
    ASSERT_TRUE(back);
    account->handleSignInCallback(*back);
    ASSERT_TRUE(main.runUntil([&] { return !account->busy(); }));
  }
};

TEST(AccountSignIn, BrowserRoadStoresTokenAndProfile) {
  Service::shared().control({});
  Rig rig;
  rig.signIn();
  ASSERT_TRUE(rig.account->isSignedIn());
  EXPECT_EQ(rig.account->profile()->name, "Mitali Sen");
  EXPECT_FALSE(rig.account->errorText());
  EXPECT_EQ(rig.pings, 1);
  EXPECT_EQ(rig.shown, 1);
  // A successful exchange removes the pending sign-in record from the defaults.
  EXPECT_FALSE(rig.defaults.object(pendingSignInKey));

  // The start address: challenge and state, no mode; the challenge is
  // S256 of the verifier the token request carried.
  const std::string start = rig.opened.back();
  EXPECT_TRUE(start.starts_with(Service::shared().site() + "/api/zarvik/start?challenge="));
  EXPECT_EQ(start.find("mode="), std::string::npos);
  auto token = Service::shared().requests("/api/zarvik/token");
  ASSERT_EQ(token.size(), 1u);
  EXPECT_EQ(token[0]["headers"]["content-type"], "application/json");
  const json body = json::parse(token[0]["body"].get<std::string>());
  const std::string verifier = body["verifier"];
  // 32 random bytes in unpadded base64url give 43 characters, since 32×4/3 = 42.67 rounds up;
  // makeVerifier(32) is checked for the same length further down.
  EXPECT_EQ(verifier.size(), 43u);
  EXPECT_NE(start.find("challenge=" + challengeFor(verifier) + "&state="), std::string::npos);

  // The token file: owner-only, in an owner-only folder; account.json.
  struct stat st {};
  ASSERT_EQ(::stat((rig.data() / "account-token").c_str(), &st), 0);
  // Masking with 0777 keeps only the permission bits and drops the file-type bits of st_mode.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(rig.data().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(json::parse(testing::readFile(rig.data() / "account.json")),
            json({{"name", "Mitali Sen"}, {"email", "mitali@example.com"}}));

  // A new model over the same files starts signed in.
  rig.remake();
  EXPECT_TRUE(rig.account->isSignedIn());

  // Sign-up asks for the sign-up mode last.
  rig.account->beginSignIn(true);
  EXPECT_TRUE(rig.opened.back().ends_with("&mode=signup"));
}

// Every failing answer must leave no token file, no profile file and no after-sign-in call. A 403
// has its own message. Any other status, 201 included, gives the generic retry message. An
// unparsable body, a token holding a line break, a profile field of the wrong type and a late
// answer all give the connection message.
TEST(AccountSignIn, TokenAnswers) {
  struct Case {
    json control;
    std::optional<std::string> error;
  };
  const std::vector<Case> cases = {
      {{{"token_status", 403}}, "This Tovarin account can't sign in yet. Check your email to finish signing up."},
      {{{"token_status", 500}}, "Sign-in didn't finish. Please try again."},
      {{{"token_status", 201}}, "Sign-in didn't finish. Please try again."},
      {{{"token_body", "not json {"}}, "Couldn't reach Tovarin. Check your internet connection."},
      {{{"token_body", {{"token", "a\r\nX-Evil: 1"}, {"profile", {{"name", "A"}, {"email", "a@b"}}}}}},
       "Couldn't reach Tovarin. Check your internet connection."},
      {{{"token_body", {{"token", "t"}, {"profile", {{"name", "A"}, {"email", "a@b"}, {"image", 4}}}}}},
       "Couldn't reach Tovarin. Check your internet connection."},
      {{{"token_delay", 3}}, "Couldn't reach Tovarin. Check your internet connection."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control.dump());
    Service::shared().control(c.control);
    // A one-second timeout, so the three-second token_delay case ends in the connection message.
    Rig rig(1);
    rig.signIn();
    EXPECT_EQ(rig.account->errorText(), c.error);
    EXPECT_FALSE(rig.account->isSignedIn());
    EXPECT_FALSE(fs::exists(rig.data() / "account-token"));
    EXPECT_FALSE(fs::exists(rig.data() / "account.json"));
    EXPECT_EQ(rig.pings, 0);
  }
}

TEST(AccountSignIn, BadReturnAddresses) {
  Service::shared().control({});
  Rig rig;
  rig.account->beginSignIn(false);
  const std::string back = *browse(rig.opened.back());
  const std::string code = back.substr(back.find("code=") + 5, back.find('&') - back.find("code=") - 5);
  // The pending record holds the state and verifier; its verifier is reused in the last part of
  // this test.
  const auto pending = *readPendingSignIn(rig.defaults);
  const std::string expired = "That sign-in link has expired. Click Login with Tovarin again.";

  // Other schemes and hosts are not ours: nothing at all happens.
  for (const std::string& url : std::vector<std::string>{
           "zarvikx://signed-in?code=1&state=" + pending.state, "zarvik://signed-inx?code=1&state=" + pending.state,
           "https://signed-in/", "zarvik://other?state=" + pending.state}) {
    // A foreign scheme or host must show no settings and set no error.
    rig.account->handleSignInCallback(url);
    EXPECT_EQ(rig.shown, 0) << url;
    EXPECT_FALSE(rig.account->errorText()) << url;
  }
  // Wrong, missing or second state, missing code: the expired message,
  // the pending sign-in kept, nothing sent.
  for (const std::string& url : std::vector<std::string>{
           "zarvik://signed-in?code=" + code + "&state=wrong", "zarvik://signed-in?code=" + code,
           "zarvik://signed-in?state=wrong&state=" + pending.state + "&code=" + code,
           "zarvik://signed-in?code&state=" + pending.state, "zarvik://signed-in?state=" + pending.state}) {
    // Covered cases: a wrong state, no state, a repeated state, a code with no value, and no code.
    rig.account->handleSignInCallback(url);
    EXPECT_EQ(rig.account->errorText(), expired) << url;
    EXPECT_FALSE(rig.account->busy());
    EXPECT_TRUE(rig.defaults.object(pendingSignInKey)) << url;
  }
  EXPECT_TRUE(Service::shared().requests("/api/zarvik/token").empty());

  // Too old: the expired message.
  rig.main.clock.advance(1800);
  rig.account->handleSignInCallback(back);
  EXPECT_EQ(rig.account->errorText(), expired);
  rig.main.clock.advance(-1790);

  // In time: exchanged once; the same address again is used up, and a
  // success clears the earlier message.
  rig.account->handleSignInCallback(back);
  EXPECT_TRUE(rig.account->busy());
  ASSERT_TRUE(rig.main.runUntil([&] { return !rig.account->busy(); }));
  EXPECT_TRUE(rig.account->isSignedIn());
  EXPECT_FALSE(rig.account->errorText());
  // The pending record is used up by the successful exchange, so the same address now gets the
  // expired message and sends nothing.
  rig.account->handleSignInCallback(back);
  EXPECT_EQ(rig.account->errorText(), expired);
  EXPECT_EQ(Service::shared().requests("/api/zarvik/token").size(), 1u);

  // A code exchanged with another sign-in's verifier is refused by the
  // service and stores nothing.
  Rig other;
  other.account->beginSignIn(false);
  const std::string otherBack = *browse(other.opened.back());
  auto mine = *readPendingSignIn(other.defaults);
  mine.verifier = pending.verifier;
  writePendingSignIn(other.defaults, mine);
  other.account->handleSignInCallback(otherBack);
  ASSERT_TRUE(other.main.runUntil([&] { return !other.account->busy(); }));
  EXPECT_EQ(other.account->errorText(), "Sign-in didn't finish. Please try again.");
  EXPECT_FALSE(fs::exists(other.data() / "account-token"));
}

TEST(AccountSignIn, BusyAndBrowserFailure) {
  Service::shared().control({});
  Rig rig;
  rig.account->beginSignIn(false);
  EXPECT_TRUE(rig.account->busy());
  // The wait for the browser's return lasts 120 seconds on the timed scheduler: busy at 119, idle
  // at 120.
  rig.main.timed.advance(119);
  EXPECT_TRUE(rig.account->busy());
  rig.main.timed.advance(1);
  EXPECT_FALSE(rig.account->busy());

  // An exchange under way at the 120 s mark keeps the button busy until
  // its answer.
  Service::shared().control({{"token_delay", 1}});
  rig.account->beginSignIn(false);
  rig.account->handleSignInCallback(*browse(rig.opened.back()));
  rig.main.timed.advance(120);
  EXPECT_TRUE(rig.account->busy());
  ASSERT_TRUE(rig.main.runUntil([&] { return !rig.account->busy(); }));
  EXPECT_TRUE(rig.account->isSignedIn());

  // When the browser can't be opened, the model drops busy and shows the message. The pending
  // record it wrote before opening stays in the defaults.
  rig.browserWorks = false;
  rig.account->beginSignIn(false);
  EXPECT_FALSE(rig.account->busy());
  EXPECT_EQ(rig.account->errorText(), "Couldn't open your browser.");
  EXPECT_TRUE(rig.defaults.object(pendingSignInKey));
}

// Each case starts from a saved token and profile. The model shows the stored profile at once and
// then asks /me with the bearer token. Only a well-formed reply replaces the profile. A server
// error, junk, or a name of the wrong type keeps the old one. A 401 signs out and deletes both
// files.
TEST(AccountProfile, RefreshAndSignOut) {
  struct Case {
    json control;
    std::optional<std::string> name;  // none: signed out
  };
  const AccountProfile stored{"Old Name", "o@example.com", std::nullopt, std::nullopt};
  const std::vector<Case> cases = {
      {{{"accept_token", "tok"}, {"me_body", {{"profile", {{"name", "New"}, {"email", "n@e"}, {"avatar", {1, 2}}}}}}},
       "New"},
      {{{"me_status", 500}}, "Old Name"},
      {{{"accept_token", "tok"}, {"me_body", "junk"}}, "Old Name"},
      {{{"accept_token", "tok"}, {"me_body", {{"profile", {{"name", 7}, {"email", "e"}}}}}}, "Old Name"},
      {{{"me_status", 401}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control.dump());
    Service::shared().control(c.control);
    Rig rig;
    ASSERT_TRUE(saveToken(rig.data(), "tok"));
    ASSERT_TRUE(platform::files::writeAtomically(rig.data() / "account.json", profileJSON(stored).dump()));
    rig.remake();
    EXPECT_EQ(rig.account->profile(), stored);
    ASSERT_TRUE(rig.main.runUntil([] { return !Service::shared().requests("/api/zarvik/me").empty(); }));
    // The result is ignored: this simply runs the loop for half a second so the /me answer is
    // handled before checking.
    rig.main.runUntil([] { return false; }, 0.5);
    auto me = Service::shared().requests("/api/zarvik/me");
    EXPECT_EQ(me[0]["headers"]["authorization"], "Bearer tok");
    if (c.name) {
      ASSERT_TRUE(rig.account->isSignedIn());
      EXPECT_EQ(rig.account->profile()->name, *c.name);
    } else {
      EXPECT_FALSE(rig.account->isSignedIn());
      EXPECT_FALSE(fs::exists(rig.data() / "account-token"));
      EXPECT_FALSE(fs::exists(rig.data() / "account.json"));
    }
  }
  // An avatar given as JSON is kept as its compact JSON text.
  EXPECT_EQ(decodeProfileReply(R"({"profile":{"name":"a","email":"b","avatar":{"x":[1,true]}}})")->avatar,
            R"({"x":[1,true]})");
}

// Only the service's picture.png appears. The service's huge.png and giant.png are refused, and so
// are other schemes and text that is not an address.
TEST(AccountProfile, PictureAddresses) {
  struct Case {
    std::string image;
    bool shown;
  };
  const std::string site = Service::shared().site();
  const std::vector<Case> cases = {
      {site + "/picture.png", true}, {site + "/huge.png", false},      {site + "/giant.png", false},
      {"file:///etc/passwd", false}, {"ftp://127.0.0.1/x.png", false}, {"not an address", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    Service::shared().control({{"profile", {{"name", "ঋতু"}, {"email", "r@e"}, {"image", c.image}}}});
    Rig rig;
    rig.signIn();
    ASSERT_TRUE(rig.account->isSignedIn());
    // The initial is the first character of the name even when it is not Latin.
    EXPECT_EQ(rig.account->initial(), "ঋ");
    // Waits the full 10 s only where a picture is expected; otherwise 1 s is enough to show that
    // none arrives.
    rig.main.runUntil([&] { return !rig.account->picture().isEmpty(); }, c.shown ? 10 : 1);
    EXPECT_EQ(!rig.account->picture().isEmpty(), c.shown);
    if (c.shown) {
      // The picture value ends in an id after its last '/'; pictureNamed turns that id back into
      // the image, 240 by 240 here.
      const QString id = rig.account->picture().section('/', -1);
      EXPECT_EQ(rig.account->pictureNamed(id).size(), QSize(240, 240));
    }
  }
}

TEST(AccountRecordsTest, TokenFileAndSite) {
  TempFolder folder;
  const fs::path data = folder / "Zarvik";
  EXPECT_FALSE(readToken(data));
  fs::create_directories(data);
  // Loose 0755 and 0644 permissions are set first, so saveToken must tighten an existing folder
  // and file, not only new ones.
  fs::permissions(data, fs::perms(0755));
  testing::writeFile(data / "account-token", "old");
  fs::permissions(data / "account-token", fs::perms(0644));
  ASSERT_TRUE(saveToken(data, "abc"));
  struct stat st {};
  ::stat((data / "account-token").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ::stat(data.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  testing::writeFile(data / "account-token", "abc\n");
  // readToken trims surrounding whitespace, and text that is only whitespace counts as no token.
  EXPECT_EQ(readToken(data), "abc");
  testing::writeFile(data / "account-token", "  \n ");
  EXPECT_FALSE(readToken(data));
  saveToken(data, std::nullopt);
  EXPECT_FALSE(fs::exists(data / "account-token"));

  // No setting gives the default site. An https address is kept, with a trailing slash added.
  // Plain http is kept only for 127.0.0.1. Other schemes, and addresses with a path or query, fall
  // back to the default.
  for (auto [configured, site] : std::vector<std::pair<std::optional<std::string>, std::string>>{
           {std::nullopt, "https://tovarin.com/"},
           {"https://example.org", "https://example.org/"},
           {"http://example.org", "https://tovarin.com/"},
           {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
           {"javascript:alert(1)", "https://tovarin.com/"},
           {"https://a.example/x?y", "https://tovarin.com/"}})
    EXPECT_EQ(siteURLFrom(configured), site) << configured.value_or("none");

  EXPECT_EQ(avatarPageURL("https://tovarin.com/", std::nullopt), "https://tovarin.com/zarvik-avatar");
  // The avatar text goes into the fragment as unpadded base64url. "{}?" is three bytes, which
  // encode to four characters, and the '?' makes the last one '_' where standard base64 has '/'.
  EXPECT_EQ(avatarPageURL("https://tovarin.com/", AccountProfile{"a", "b", std::nullopt, "{}?"}),
            "https://tovarin.com/zarvik-avatar#c=e30_");
  // RFC 7636's own example.
  EXPECT_EQ(challengeFor("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  EXPECT_EQ(makeVerifier(32).size(), 43u);
  // 16 bytes give 22 characters, since 16×4/3 = 21.33 rounds up.
  EXPECT_EQ(makeVerifier(16).size(), 22u);
  EXPECT_EQ(accountInitial(""), "");
  // An empty name gives an empty initial; a lowercase first letter is uppercased.
  EXPECT_EQ(accountInitial("mitali"), "M");
}

TEST(AccountReturnAddress, DesktopEntryAndDefault) {
  TempFolder folder;
  const std::string original =
      "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
      "x-scheme-handler/zarvik=old.desktop;\ntext/html=firefox.desktop;\n";
  testing::writeFile(folder / "config" / "mimeapps.list", original);
  ASSERT_TRUE(registerReturnAddress(folder / "data", folder / "config", "/opt/my \"z\"$/zarvik"));
  const std::string entry = testing::readFile(folder / "data" / "applications" / returnAddressEntry);
  EXPECT_NE(entry.find("MimeType=x-scheme-handler/zarvik;\n"), std::string::npos);
  // In the Exec line each quote and dollar sign of the path is preceded by two backslashes, and
  // the whole path is quoted before %u.
  EXPECT_NE(entry.find("Exec=\"/opt/my \\\\\"z\\\\\"\\\\$/zarvik\" %u\n"), std::string::npos);
  const std::string list = testing::readFile(folder / "config" / "mimeapps.list");
  // Only the zarvik scheme line changes; every other line keeps its place.
  EXPECT_EQ(list,
            "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
            "x-scheme-handler/zarvik=com.tovarin.zarvik.signin.desktop;\ntext/html=firefox.desktop;\n");
  // A list with no sections gets a Default Applications section created.
  EXPECT_EQ(withReturnAddressDefault(""),
            "[Default Applications]\nx-scheme-handler/zarvik=com.tovarin.zarvik.signin.desktop;\n");
}

// The usage report and the learning upload.
struct UsageRig {
  TempFolder folder;
  std::string token;
  bool share = false;
  std::optional<std::string> report;
  std::vector<std::string> marked;
  std::mutex mutex;
  // Counts per day key, handed to the usage report through the daily hook.
  std::map<std::string, int64_t> daily;
  // Last, so its threads end before what they reach.
  CurlSession http;

  UsageRig() {
    ZarvikUsage::Context c;
    c.http = &http;
    c.siteURL = [] { return Service::shared().site() + "/"; };
    c.dataFolder = [this]() -> std::optional<fs::path> { return folder / "Zarvik"; };
    c.daily = [this] { return daily; };
    c.shareLearning = [this] { return share; };
    // The report gets the id, platform and version joined with '|', so tests can check what the
    // uploader passed in.
    c.learningReport = [this](const std::string& id, const std::string& platform, const std::string& version) {
      if (!report) return std::optional<std::string>();
      return std::optional<std::string>(*report + "|" + id + "|" + platform + "|" + version);
    };
    // Marking is guarded by the mutex because the test polls marked under the same lock while the
    // upload may still be finishing.
    c.markLearningSent = [this](const std::string& r) {
      std::lock_guard lock(mutex);
      marked.push_back(r);
    };
    c.now = [] { return 1'780'000'000.0; };
    c.version = "3.1.0";
    // Installed through a static call, so the ZarvikUsage::ping() calls that follow use this rig's
    // hooks.
    ZarvikUsage::install(c);
  }
  // Polls every 25 ms, up to about 5 s with the default 200 tries. After that it returns whatever
  // was recorded, even if that is fewer requests than asked for.
  static json waitFor(const std::string& path, size_t count, int tries = 200) {
    for (int i = 0; i < tries; ++i) {
      auto found = Service::shared().requests(path);
      if (found.size() >= count) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return Service::shared().requests(path);
  }
};

TEST(Usage, PingBodyAndHeaders) {
  Service::shared().control({});
  UsageRig rig;
  // 2,592,000 seconds is 30 days and 86,400 is one day. The day exactly 30 days back is still
  // reported; the day before it is dropped.
  const std::string today = dayKey(1'780'000'000.0), cutoff = dayKey(1'780'000'000.0 - 2'592'000),
                    before = dayKey(1'780'000'000.0 - 2'592'000 - 86'400);
  rig.daily = {{today, 12}, {cutoff, 3}, {before, 9}};
  ZarvikUsage::ping();
  auto pings = UsageRig::waitFor("/api/zarvik/ping", 1);
  ASSERT_EQ(pings.size(), 1u);
  EXPECT_EQ(pings[0]["headers"]["content-type"], "application/json");
  EXPECT_FALSE(pings[0]["headers"].contains("authorization"));
  const json body = json::parse(pings[0]["body"].get<std::string>());
  EXPECT_EQ(body.size(), 5u);
  EXPECT_EQ(body["platform"], "linux");
  EXPECT_EQ(body["version"], "3.1.0");
  EXPECT_TRUE(body["os"].get<std::string>().starts_with("Linux "));
  EXPECT_EQ(body["days"], json({{today, 12}, {cutoff, 3}}));
  const std::string id = body["installId"];
  EXPECT_EQ(testing::readFile(rig.folder / "Zarvik" / "install-id"), id);
  EXPECT_EQ(QString::fromStdString(id).toLower().toStdString(), id);

  // Signed in: the token goes with the report.
  Service::shared().control({});
  ASSERT_TRUE(saveToken(rig.folder / "Zarvik", "tok123"));
  rig.daily.clear();
  ZarvikUsage::ping();
  pings = UsageRig::waitFor("/api/zarvik/ping", 1);
  ASSERT_EQ(pings.size(), 1u);
  EXPECT_EQ(pings[0]["headers"]["authorization"], "Bearer tok123");
  EXPECT_EQ(json::parse(pings[0]["body"].get<std::string>())["days"], json::object());
  EXPECT_EQ(json::parse(pings[0]["body"].get<std::string>())["installId"], id);
  // Sharing is off, so no learning upload goes with the signed-in ping.
  EXPECT_TRUE(Service::shared().requests("/api/zarvik/learn").empty());
}

TEST(Usage, InstallIdFile) {
  TempFolder folder;
  const std::string upper = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
  testing::writeFile(folder / "install-id", upper + "\n");
  // A valid id is returned without its newline, and the file is left untouched, uppercase
  // included.
  EXPECT_EQ(ZarvikUsage::installId(folder.path()), upper);
  EXPECT_EQ(testing::readFile(folder / "install-id"), upper + "\n");
  testing::writeFile(folder / "install-id", "hello");
  // Invalid content is replaced by a fresh 36-character id, written without a newline.
  const std::string fresh = ZarvikUsage::installId(folder.path());
  EXPECT_EQ(fresh.size(), 36u);
  EXPECT_EQ(testing::readFile(folder / "install-id"), fresh);
}

TEST(Usage, LearningUpload) {
  struct Case {
    bool share;
    std::optional<std::string> report;
    int status;
    bool sent, marked;
  };
  // An upload is sent only when sharing is on and a report exists. Only the 204 case is marked as
  // sent; 404 and 500 are not.
  const std::vector<Case> cases = {
      {false, "{}", 200, false, false}, {true, std::nullopt, 200, false, false}, {true, "{}", 204, true, true},
      {true, "{}", 404, true, false},   {true, "{}", 500, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.share) + " " + std::to_string(c.status));
    Service::shared().control({{"learn_status", c.status}});
    UsageRig rig;
    ASSERT_TRUE(saveToken(rig.folder / "Zarvik", "tok"));
    rig.share = c.share;
    rig.report = c.report;
    ZarvikUsage::ping();
    UsageRig::waitFor("/api/zarvik/ping", 1);
    // Where no upload is expected, 12 tries of 25 ms, about 0.3 s, are enough.
    auto learn = UsageRig::waitFor("/api/zarvik/learn", 1, c.sent ? 200 : 12);
    ASSERT_EQ(learn.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      // The upload carries no authorization header even though a token is saved.
      EXPECT_FALSE(learn[0]["headers"].contains("authorization"));
      EXPECT_EQ(learn[0]["headers"]["content-type"], "application/json");
      const std::string body = learn[0]["body"];
      EXPECT_TRUE(body.starts_with("{}|")) << body;
      EXPECT_TRUE(body.ends_with("|linux|3.1.0")) << body;
      // Gives the marking up to 40 rounds of 25 ms to arrive before it is compared.
      for (int i = 0; i < 40 && c.marked; ++i) {
        std::lock_guard lock(rig.mutex);
        if (!rig.marked.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
      std::lock_guard lock(rig.mutex);
      EXPECT_EQ(rig.marked, c.marked ? std::vector<std::string>{body} : std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace zarvik::app
