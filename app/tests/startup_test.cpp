// Choosing the run mode, the launch order, the open command and the
// one-server lock.
#include <gtest/gtest.h>
#include <unistd.h>

#include "Installer.h"
#include "LaunchSequence.h"
#include "OpenCommand.h"
#include "RunMode.h"
#include "ServerLock.h"
#include "TempFolder.h"
#include "TypingHistory.h"
#include "UserDefaults.h"
#include "Workspace.h"
#include "fakes/ManualScheduler.h"

namespace zarvik::app {
namespace {

// Installer whose only configurable answer is isInstalledCopy, set per case through `installed`.
// Every other call does nothing or answers false or empty, so among the installer's answers only
// the installed flag can steer chooseRunMode here.
struct FakeInstaller final : Installer {
  bool installed = false;
  bool isInstalledCopy() override { return installed; }
  InstallResult install(bool) override { return {}; }
  bool installedCopyUsable() override { return false; }
  void launchInstalledCopy(std::function<void()>) override {}
  void showInstallerWindow() override {}
};

// `running` is returned for any name asked about, and `self` (100) is this process. In the
// run-mode table pid 100 therefore means "this copy" and pid 200 means another copy.
struct FakeWorkspace final : platform::Workspace {
  std::vector<platform::RunningApplication> running;
  pid_t self = 100;
  std::vector<platform::RunningApplication> runningApplications(const std::string&) const override { return running; }
  pid_t currentProcess() const override { return self; }
  void activate(pid_t) override {}
  std::optional<platform::InstalledApplication> installedApplication(const std::string&) const override {
    return std::nullopt;
  }
};

// Each row gives arguments, installed state, whether the skip variable is set and the running
// copies, then the expected mode and window flag. Traced from the rows: "--INSTALL" and
// "--install=yes" are not read as --install. "--update" alone turns the window off, but
// "--show-window" turns it back on. Once installed, "--install" gives server. A forwarder needs
// another pid at the same executable path.
TEST(RunMode, DecidedByArgumentsEnvironmentAndRunningCopies) {
  struct Case {
    std::vector<std::string> args;
    bool installed;
    bool skipInstaller;
    std::vector<platform::RunningApplication> running;
    RunMode mode;
    bool showWindow;
  };
  // Used both as the launching executable and as the path a running copy must match to count.
  const std::string exe = "/opt/zarvik/zarvik";
  const std::vector<Case> cases = {
      {{"--install"}, false, false, {}, RunMode::headlessInstall, true},
      {{"--update", "--install"}, false, false, {}, RunMode::headlessInstall, false},
      {{"--install", "--update", "--show-window"}, false, false, {}, RunMode::headlessInstall, true},
      {{"--INSTALL"}, false, false, {}, RunMode::installer, false},
      {{"--install=yes"}, false, true, {}, RunMode::server, false},
      {{}, false, false, {}, RunMode::installer, false},
      {{}, false, true, {}, RunMode::server, false},
      {{"--install"}, true, false, {}, RunMode::server, false},
      {{"--show-window"}, true, false, {{100, exe}, {200, exe}}, RunMode::forwarder, false},
      {{}, true, false, {{200, exe}}, RunMode::server, false},
      {{"--show-window"}, true, false, {{100, exe}, {200, "/elsewhere/zarvik"}}, RunMode::server, false},
      {{"--show-window"}, false, true, {{200, exe}}, RunMode::forwarder, false},
  };
  // Fresh fakes and a fresh environment for every row, so no case sees another's running list or
  // variables.
  for (const auto& c : cases) {
    FakeInstaller installer;
    installer.installed = c.installed;
    FakeWorkspace workspace;
    workspace.running = c.running;
    platform::Environment env;
    // The variable is set to an empty string, and the rows still expect server instead of
    // installer, so its presence alone decides.
    if (c.skipInstaller) env["ZARVIK_SKIP_INSTALLER"] = "";
    auto choice = chooseRunMode(c.args, env, installer, workspace, exe);
    EXPECT_EQ(choice.mode, c.mode) << ::testing::PrintToString(c.args);
    EXPECT_EQ(choice.showWindow, c.showWindow) << ::testing::PrintToString(c.args);
    // Only forwarder rows are checked for a target; in each of them pid 200 is the one listed copy
    // other than this process.
    if (c.mode == RunMode::forwarder) { EXPECT_EQ(choice.forwardTo, 200); }
  }
}

// Logs a key as "text:<text>" when it has no name and "key:<name>" otherwise, so one vector shows
// both the order and the kind of what was typed.
struct Recorded final : RemoteKeyTarget {
  std::vector<std::string> keys;
  void typeRemoteKey(const std::string& text, const std::string& name) override {
    keys.push_back(name.empty() ? "text:" + text : "key:" + name);
  }
};

// send wraps an object and info in an open notification and passes it to handleOpenCommand. The
// targets record every section shown, count keyboard openings and hand back `controller` as the
// key target, which a test can set to null.
class Open : public ::testing::Test {
 protected:
  // `ours` marks a notification as sent by this process; the onscreen test uses it to tell its own
  // keys from another program's.
  void send(std::optional<std::string> object, nlohmann::json info = nlohmann::json::object(), bool ours = false) {
    platform::Notification n{openNotificationName, std::move(object), std::move(info), ours};
    handleOpenCommand(n,
                      OpenCommandTargets{&navigation, [this](auto s) { shown.push_back(s); }, [this] { ++keyboards; },
                                         [this]() -> RemoteKeyTarget* { return controller; }});
  }
  Navigation navigation;
  // One entry per show request, in order; nullopt is recorded as it comes for an unknown or
  // missing object.
  std::vector<std::optional<ZarvikSection>> shown;
  int keyboards = 0;
  Recorded typed;
  RemoteKeyTarget* controller = &typed;
};

// Traced from the expectations: a text with "home" clears the share flag and becomes the incoming
// text. "converter" without text leaves the earlier text in place. "nonsense" and a missing object
// both ask to show nullopt.
TEST_F(Open, PagesShareAndDictionary) {
  navigation.setShowShare(true);
  send("home", {{"text", "abc"}});
  EXPECT_FALSE(navigation.showShare());
  EXPECT_EQ(navigation.incomingText(), "abc");
  send("converter");
  EXPECT_EQ(navigation.incomingText(), "abc");
  send("nonsense");
  send(std::nullopt);
  EXPECT_EQ(shown, (std::vector<std::optional<ZarvikSection>>{ZarvikSection::home, ZarvikSection::converter,
                                                              std::nullopt, std::nullopt}));
  shown.clear();

  // Each share object shows insights with the share flag on. A missing, empty or non-numeric card
  // gives 0, even for "shareX"; "share:1:-3" gives -3 and "share:+4" gives 4.
  const std::pair<const char*, int64_t> shares[] = {{"share", 0},  {"share:2", 2},     {"share:", 0},  {"share:x", 0},
                                                    {"shareX", 0}, {"share:1:-3", -3}, {"share:+4", 4}};
  for (const auto& [object, card] : shares) {
    send(object);
    EXPECT_EQ(navigation.shareCard(), card) << object;
    EXPECT_TRUE(navigation.showShare());
    EXPECT_EQ(shown.back(), ZarvikSection::insights);
  }

  // "english" and "my-english" pick tab 1; an empty or unknown tab name gives 0.
  const std::pair<const char*, int64_t> tabs[] = {
      {"dictionary:english", 1}, {"dictionary:my-english", 1}, {"dictionary:", 0}, {"dictionary:words", 0}};
  for (const auto& [object, tab] : tabs) {
    send(object);
    EXPECT_EQ(navigation.dictionaryTab(), tab) << object;
    EXPECT_EQ(shown.back(), ZarvikSection::dictionary);
  }
  // A bare "dictionary" leaves the tab already chosen and only shows the page.
  navigation.setDictionaryTab(1);
  send("dictionary");
  EXPECT_EQ(navigation.dictionaryTab(), 1);
  EXPECT_EQ(shown.back(), ZarvikSection::dictionary);
}

TEST_F(Open, AnIncomingTextIsCutAtACharacterAndSaysSo) {
  // Every letter is three UTF-8 bytes, so a cut length divisible by three can only fall between
  // letters.
  const std::string letter = "ক";  // three bytes
  std::string whole;
  while (whole.size() <= maxIncomingTextBytes) whole += letter;
  send("converter", {{"text", whole}});
  ASSERT_TRUE(navigation.incomingText());
  EXPECT_TRUE(navigation.incomingTextCut());
  EXPECT_LE(navigation.incomingText()->size(), maxIncomingTextBytes);
  EXPECT_EQ(navigation.incomingText()->size() % letter.size(), 0u) << "never inside a character";
  // The kept text must be a prefix of what was sent, not a re-encoding.
  EXPECT_EQ(*navigation.incomingText(), whole.substr(0, navigation.incomingText()->size()));
  send("converter", {{"text", "ছোট"}});
  // A later short text replaces the cut one and clears the cut flag.
  EXPECT_EQ(navigation.incomingText(), "ছোট");
  EXPECT_FALSE(navigation.incomingTextCut());
}

// A burst of commands opens one page, the newest, once the queue runs;
// the on-screen keyboard's own keys are never held back.
TEST_F(Open, ABurstIsCoalescedToTheNewest) {
  // Nothing runs until the test advances the scheduler, so all receives below pile up first.
  platform::ManualClock clock(0);
  platform::ManualScheduler queue(clock);
  OpenCommandQueue commands(
      queue, OpenCommandTargets{&navigation, [this](auto s) { shown.push_back(s); }, [this] { ++keyboards; },
                                [this]() -> RemoteKeyTarget* { return controller; }});
  // Ten thousand commands alternate spell and converter; the last, i = 9999, is odd, so converter
  // with "লেখা 9999" must win.
  for (int i = 0; i < 10'000; ++i) {
    commands.receive({openNotificationName,
                      std::string(i % 2 ? "converter" : "spell"),
                      {{"text", "লেখা " + std::to_string(i)}},
                      false});
  }
  // The onscreen command with `ours` set is typed at once, before the queue has run.
  commands.receive({openNotificationName, std::string("onscreen"), {{"text", "a"}}, true});
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(typed.keys, std::vector<std::string>{"text:a"});
  // Running the work due at time 0 drains the burst into a single show.
  queue.advance(0);
  EXPECT_EQ(shown, (std::vector<std::optional<ZarvikSection>>{ZarvikSection::converter}));
  EXPECT_EQ(navigation.incomingText(), "লেখা 9999");
  // A command arriving after the drain is shown on its own, making two shows in all.
  commands.receive({openNotificationName, std::string("history"), nlohmann::json::object(), false});
  queue.advance(0);
  EXPECT_EQ(shown.back(), ZarvikSection::history);
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(Open, OnscreenTypesOnlyForThisProcess) {
  // The double space yields no empty key, and "enter" becomes a named key; the keyboard is opened
  // once and no page is shown.
  send("onscreen", {{"text", "a  b enter"}}, true);
  EXPECT_EQ(typed.keys, (std::vector<std::string>{"text:a", "text:b", "key:enter"}));
  EXPECT_EQ(keyboards, 1);
  EXPECT_TRUE(shown.empty());

  typed.keys.clear();
  // Opens the panel without typing.
  send("onscreen", {{"text", "rm space"}}, false);  // another program: the panel only
  // A non-string text types nothing but still opens the keyboard.
  send("onscreen", {{"text", 5}}, true);
  // With no key target nothing is typed, yet the keyboard count still rises, reaching 4 for four
  // onscreen commands.
  controller = nullptr;
  send("onscreen", {{"text", "a"}}, true);
  EXPECT_TRUE(typed.keys.empty());
  EXPECT_EQ(keyboards, 4);
}

TEST(Launch, RunsItsStepsInOrderAndSeedsOnce) {
  platform::ManualClock clock;
  platform::ManualScheduler scheduler(clock);
  platform::MemoryUserDefaults defaults;
  platform::LocalNotificationBus bus;
  TypingHistory history;  // in memory
  for (int i = 0; i < 25'000; ++i)
    history.add(HistoryEntry{0, momentAt(i), momentAt(i), "a", "A", "t" + std::to_string(i)});

  std::vector<std::string> log;
  std::vector<std::string> seeded;
  bool isSeeded = false, learn = true;
  // Each step appends its name when called, so `log` records the launch order.
  auto step = [&](const char* name) { return [&log, name] { log.emplace_back(name); }; };
  LaunchServices s;
  s.settings = step("settings");
  s.restoreInputSource = step("restoreInputSource");
  s.refreshFonts = step("fonts");
  s.startUpdates = step("updates");
  s.pingUsage = step("usage");
  s.startAppWatcher = step("watcher");
  s.startClipboardHistory = step("clipboard");
  s.startKeyTap = step("keyTap");
  s.engineIsSeeded = [&] {
    log.emplace_back("isSeeded");
    return isSeeded;
  };
  s.learnFromTyping = [&] {
    log.emplace_back("learn");
    return learn;
  };
  s.historyStore = [&] {
    log.emplace_back("history");
    return &history;
  };
  s.seedInBackground = [&](std::vector<std::string> texts) { seeded = std::move(texts); };
  s.showSettings = [&](std::optional<ZarvikSection> section) {
    log.push_back("show:" + std::string(section ? rawValue(*section) : "current"));
  };
  s.activate = step("activate");
  s.openCommand = [&](const platform::Notification& n) { log.push_back("open:" + n.object.value_or("")); };
  s.defaults = &defaults;
  s.scheduler = &scheduler;
  s.bus = &bus;

  // "--show-window" on a first start shows home for the welcome, activates, and shows home again.
  launchSequence(s, {"--show-window"});
  EXPECT_EQ(log, (std::vector<std::string>{"settings", "restoreInputSource", "fonts", "updates", "usage", "watcher",
                                           "clipboard", "keyTap", "isSeeded", "learn", "history", "show:home",
                                           "activate", "show:home"}));
  // Of 25'000 entries only the newest 20'000 are seeded, newest first: "t24999" down to "t5000",
  // dropping "t0" to "t4999".
  ASSERT_EQ(seeded.size(), 20'000u);
  EXPECT_EQ(seeded.front(), "t24999");
  EXPECT_EQ(seeded.back(), "t5000");
  EXPECT_TRUE(defaults.boolForKey("didShowWelcome"));

  log.clear();
  // Advancing the scheduler by 10'800 fires the usage ping again, and a notification delivered
  // from outside reaches openCommand.
  scheduler.advance(10'800);
  bus.deliverFromOutside({openNotificationName, "history", {}, false});
  EXPECT_EQ(log, (std::vector<std::string>{"usage", "open:history"}));

  // The next start: no welcome, and nothing read from the history when the
  // engine is seeded or learning is off.
  for (auto [seededAlready, learning] : {std::pair{true, true}, std::pair{false, false}}) {
    isSeeded = seededAlready;
    learn = learning;
    log.clear();
    // No arguments this time; didShowWelcome was already set by the first launch.
    launchSequence(s, {});
    EXPECT_EQ(std::count(log.begin(), log.end(), "history"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "show:home"), 0);
  }
}

TEST(ServerLockTest, OneHolderAtATime) {
  zarvik::testing::TempFolder tmp;
  const auto file = tmp / "run/server.lock";
  EXPECT_FALSE(ServerLock::held(file));
  auto first = ServerLock::acquire(file, ServerRole::byHand);
  ASSERT_TRUE(first);
  EXPECT_TRUE(ServerLock::held(file));
  // A second acquire fails while the first is held, whatever role it asks for.
  EXPECT_FALSE(ServerLock::acquire(file, ServerRole::ibus));
  EXPECT_EQ(ServerLock::holder(file), (ServerLock::Holder{::getpid(), ServerRole::byHand}));
  // Dropping the holder releases the lock, so the next acquire succeeds with the new role.
  first.reset();
  auto second = ServerLock::acquire(file, ServerRole::ibus);
  ASSERT_TRUE(second);
  EXPECT_EQ(ServerLock::holder(file), (ServerLock::Holder{::getpid(), ServerRole::ibus}));
  // A holder that names no role is taken for IBus's own copy, which never
  // hands over; a file no process holds any more names no server.
  second.reset();
  EXPECT_FALSE(ServerLock::held(file));
  // The holder is read from the file's pid line even though no process holds the lock.
  zarvik::testing::writeFile(file, "4242\n");
  EXPECT_EQ(ServerLock::holder(file), (ServerLock::Holder{4242, ServerRole::ibus}));
}

}  // namespace
}  // namespace zarvik::app
