// The installer over a temporary home: copies put in place by renames, the
// stable link, the desktop entry, the update timer, IBus's component and
// the processes it ends; and the update service over a real HTTP server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>

#include "Installer.h"
#include "LocalHttpServer.h"
#include "ReleaseKit.h"
#include "ToolRunner.h"
#include "UserDefaults.h"
#include "Workspace.h"
#include "UpdateAgent.h"
#include "ZarvikUpdates.h"

using namespace zarvik;
using namespace zarvik::app;
namespace fs = std::filesystem;

namespace {

// Stands in for the desktop's process list: every query returns the same running list, this
// process is pid 100, and terminations are only recorded and reported as done.
struct Processes final : platform::Workspace {
  std::vector<platform::RunningApplication> running;
  std::vector<pid_t> terminated;
  std::vector<platform::RunningApplication> runningApplications(const std::string&) const override { return running; }
  pid_t currentProcess() const override { return 100; }
  bool forceTerminate(pid_t pid) override {
    terminated.push_back(pid);
    return true;
  }
  void activate(pid_t) override {}
  std::optional<platform::InstalledApplication> installedApplication(const std::string&) const override { return {}; }
};

// A release as the build makes it, with the launcher and the component's template.
fs::path makeRelease(const fs::path& at, const std::string& version) {
  // Lays out a release in the form the installer copies, with the component template read from the
  // source tree, and returns the path of its main program.
  makeBundle(at, version);
  writeFile(at / "bin/zarvik-keyboard", "launcher");
  writeFile(at / "share/zarvik/zarvik.svg", "<svg/>");
  writeFile(at / "share/zarvik/zarvik.xml.in", readFile(fs::path(ZARVIK_SOURCE_DIR) / "data/ibus/zarvik.xml.in"));
  return at / "bin/zarvik";
}

class Install : public ::testing::Test {
 protected:
  // Every installer built here shares the fixture's process list, recording runner and
  // environment, so calls and terminations build up over a test until cleared.
  LinuxInstaller installer(const fs::path& program, bool mayAskForAdmin = false) {
    LinuxInstaller::Context c;
    c.workspace = &processes;
    c.tools = &tools;
    c.paths = platform::Paths(env);
    c.runningExecutable = program;
    c.mayAskForAdmin = mayAskForAdmin;
    c.settle = 0;
    return LinuxInstaller(c);
  }
  fs::path root() const { return home.path / "home/.local/lib/zarvik"; }
  // Picks the recorded calls whose first or second word is the program.
  std::vector<std::vector<std::string>> callsOf(const std::string& program) const {
    std::vector<std::vector<std::string>> out;
    for (const auto& call : tools.calls)
      if (call.front() == program || (call.size() > 1 && call[1] == program)) out.push_back(call);
    return out;
  }

  TestFolder home;
  // Both the home and the IBus component folder lie in the temporary folder; the second variable
  // points the installer at a folder the test controls.
  platform::Environment env{{"HOME", (home.path / "home").string()},
                            {"ZARVIK_IBUS_COMPONENT_DIR", (home.path / "ibus").string()}};
  Processes processes;
  platform::RecordingToolRunner tools;
};

TEST_F(Install, PutsTheCopyInPlaceAndMakesItKnown) {
  fs::create_directories(home.path / "ibus");
  const fs::path program = makeRelease(home.path / "download/Zarvik", "1.0");
  // Pid 100 is this process, 200 runs from an installed version folder and 300 from a build
  // elsewhere.
  processes.running = {{100, program}, {200, root() / "0.9/bin/zarvik"}, {300, home.path / "build/app/zarvik"}};
  fs::create_directories(root() / "0.9/bin");

  // install(true) ends with a launch carrying --show-window, as the last check here shows;
  // install(false) ends with a plain launch, as the next test shows.
  const auto result = installer(program).install(true);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.notice.empty());
  // Only the installed copies end: never this process, nor a copy elsewhere.
  EXPECT_EQ(processes.terminated, std::vector<pid_t>{200});
  // The link holds the bare version name, and the old version folder is gone.
  EXPECT_EQ(fs::read_symlink(root() / "current"), "1.0");
  EXPECT_EQ(updates::bundleVersion(root() / "current"), "1.0");
  EXPECT_FALSE(fs::exists(root() / "0.9"));

  const std::string entry = readFile(home.path / "home/.local/share/applications/zarvik.desktop");
  // The desktop entry and the component both reach the program through the current link, which is
  // why an update need not rewrite them.
  EXPECT_NE(entry.find("Exec=\"" + (root() / "current/bin/zarvik").string() + "\" --show-window\n"), std::string::npos);
  EXPECT_NE(entry.find("Icon=" + (root() / "current/share/zarvik/zarvik.svg").string()), std::string::npos);

  const std::string component = readFile(home.path / "ibus/zarvik.xml");
  EXPECT_NE(component.find("<exec>" + (root() / "current/bin/zarvik").string() + " --ibus</exec>"), std::string::npos);
  EXPECT_NE(component.find("<setup>" + (root() / "current/bin/zarvik").string() + " --show-window</setup>"),
            std::string::npos);

  const fs::path units = home.path / "home/.config/systemd/user";
  EXPECT_EQ(readFile(units / "zarvik-updates.service"),
            updateAgentFiles(root() / "current/bin/zarvik-keyboard").service);
  // Three systemctl calls and one ibus call on a first install.
  EXPECT_EQ(callsOf("systemctl").size(), 3u);
  EXPECT_EQ(callsOf("ibus").size(), 1u);
  EXPECT_EQ(tools.calls.back(), (std::vector<std::string>{(root() / "current/bin/zarvik").string(), "--show-window"}));
}

TEST_F(Install, AnUpdateSwapsTheLinkAndLeavesTheRestAlone) {
  fs::create_directories(home.path / "ibus");
  ASSERT_TRUE(installer(makeRelease(home.path / "a/Zarvik", "1.0")).install(true).ok);
  // Cleared so the checks below see only the update's calls.
  tools.calls.clear();
  const auto result = installer(makeRelease(home.path / "b/Zarvik", "2.0")).install(false);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(fs::read_symlink(root() / "current"), "2.0");
  EXPECT_FALSE(fs::exists(root() / "1.0"));
  // The stable link keeps the component and the timer as they were.
  EXPECT_TRUE(callsOf("systemctl").empty());
  EXPECT_TRUE(callsOf("ibus").empty());
  EXPECT_TRUE(callsOf("pkexec").empty());
  EXPECT_EQ(tools.calls.back(), std::vector<std::string>{(root() / "current/bin/zarvik").string()});
  // The same version again is swapped in whole, never absent.
  ASSERT_TRUE(installer(makeRelease(home.path / "c/Zarvik", "2.0")).install(false).ok);
  EXPECT_EQ(updates::bundleVersion(root() / "current"), "2.0");
}

TEST_F(Install, AFailedCopyLeavesTheOldOneWorking) {
  fs::create_directories(home.path / "ibus");
  ASSERT_TRUE(installer(makeRelease(home.path / "a/Zarvik", "1.0")).install(true).ok);
  const fs::path broken = makeRelease(home.path / "b/Zarvik", "2.0");
  // A named pipe in the release stops the copy; the old link and version must stay, and no
  // dot-named leftovers may remain in the root.
  ASSERT_EQ(::mkfifo((home.path / "b/Zarvik/share/pipe").c_str(), 0644), 0);  // cannot be copied
  const auto result = installer(broken).install(true);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.error.starts_with("Zarvik couldn't be copied into " + root().string() + ": ")) << result.error;
  EXPECT_EQ(fs::read_symlink(root() / "current"), "1.0");
  EXPECT_EQ(updates::bundleVersion(root() / "current"), "1.0");
  for (const auto& e : fs::directory_iterator(root()))
    EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();

  // None of these version strings is a single plain folder name; the install must refuse each and
  // leave current as it was.
  for (const char* version : {"..", "1/2", ""}) {
    const fs::path odd = makeRelease(home.path / "odd/Zarvik", "x");
    writeFile(home.path / "odd/Zarvik/share/zarvik/version", std::string(version) + "\n");
    EXPECT_FALSE(installer(odd).install(true).ok) << version;
  }
  EXPECT_EQ(fs::read_symlink(root() / "current"), "1.0");
}

TEST_F(Install, IBusComponentNeedsTheAdministratorOnlyWhenItDiffers) {
  // The folder is never created, so the component cannot be written directly.
  env["ZARVIK_IBUS_COMPONENT_DIR"] = (home.path / "system/ibus").string();  // not ours to write
  const fs::path program = makeRelease(home.path / "a/Zarvik", "1.0");
  // Without permission to ask, the install still succeeds and its notice gives the sudo command
  // that copies the staged component from the install root.
  auto headless = installer(program).install(false);
  ASSERT_TRUE(headless.ok);
  EXPECT_NE(headless.notice.find("sudo install -m 644 " + (root() / "zarvik.xml").string()), std::string::npos);
  EXPECT_TRUE(callsOf("pkexec").empty());

  tools.calls.clear();
  // When it may ask, exactly one pkexec call installs the staged file with mode 644 and -T, so the
  // destination is treated as a file.
  ASSERT_TRUE(installer(program, true).install(true).ok);
  const auto asked = callsOf("pkexec");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            (std::vector<std::string>{"pkexec", "/usr/bin/install", "-m", "644", "-T", (root() / "zarvik.xml").string(),
                                      (home.path / "system/ibus/zarvik.xml").string()}));
}

TEST_F(Install, TellsTheInstalledCopyAndAUsableOne) {
  fs::create_directories(home.path / "ibus");
  const fs::path program = makeRelease(home.path / "a/Zarvik", "1.2");
  // Before any install there is no usable installed copy; after it only a program inside the
  // version folder counts as the installed copy.
  EXPECT_FALSE(installer(program).installedCopyUsable());
  ASSERT_TRUE(installer(program).install(true).ok);
  EXPECT_FALSE(installer(program).isInstalledCopy());
  EXPECT_TRUE(installer(root() / "1.2/bin/zarvik").isInstalledCopy());
  struct Case {
    const char* running;
    bool usable;
  };
  // Against an installed 1.2: 1.2.0 and 1.1 find it usable, 1.2.1 does not, and 1.3beta does.
  for (const Case& c :
       std::initializer_list<Case>{{"1.2.0", true}, {"1.1", true}, {"1.2.1", false}, {"1.3beta", true}}) {
    const fs::path other = makeRelease(home.path / ("r" + std::string(c.running)) / "Zarvik", c.running);
    EXPECT_EQ(installer(other).installedCopyUsable(), c.usable) << c.running;
  }
}

TEST(UpdateAgent, WritesOnceAndLogsWhatFails) {
  TestFolder dir;
  platform::RecordingToolRunner tools;
  std::vector<std::string> log;
  auto logTo = [&](const std::string& line) { log.push_back(line); };
  // With no launcher under the copy, nothing is written, not even the units folder.
  installUpdateAgent(dir.path / "none", dir.path / "units", tools, logTo);  // no launcher: nothing at all
  EXPECT_FALSE(fs::exists(dir.path / "units"));
  writeFile(dir.path / "copy/bin/zarvik-keyboard", "");
  installUpdateAgent(dir.path / "copy", dir.path / "units", tools, logTo);
  // A first write reloads systemd first and makes three calls in all.
  ASSERT_EQ(tools.calls.size(), 3u);
  EXPECT_EQ(tools.calls[0], (std::vector<std::string>{"systemctl", "--user", "daemon-reload"}));
  // Unchanged unit files cause no calls; an edited timer file is rewritten with three calls more.
  installUpdateAgent(dir.path / "copy", dir.path / "units", tools, logTo);
  EXPECT_EQ(tools.calls.size(), 3u);
  writeFile(dir.path / "units/zarvik-updates.timer", "edited");
  installUpdateAgent(dir.path / "copy", dir.path / "units", tools, logTo);
  EXPECT_EQ(tools.calls.size(), 6u);
  writeFile(dir.path / "blocked", "a file where the folder should be");
  // A file where the units folder should be gives one log line with the fixed prefix and no calls.
  installUpdateAgent(dir.path / "copy", dir.path / "blocked/units", tools, logTo);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].starts_with("Zarvik background update registration: ")) << log[0];
  EXPECT_EQ(tools.calls.size(), 6u);
}

// --- the update service ---------------------------------------------------

// Runs posted work when the test says so, as a main thread would.
struct Queued final : platform::Scheduler {
  // after queues the task whatever the delay, every never runs its task, and post queues; drain
  // runs the queue in order, including tasks added while draining, until it is empty.
  std::deque<Task> tasks;
  Token after(double, Task t) override {
    tasks.push_back(std::move(t));
    return 1;
  }
  Token every(double, Task) override { return 2; }
  void cancel(Token) override {}
  void post(Task t) override { tasks.push_back(std::move(t)); }
  void drain() {
    while (!tasks.empty()) {
      auto t = std::move(tasks.front());
      tasks.pop_front();
      t();
    }
  }
};

class Updates : public ::testing::Test {
 protected:
  // Checks and staging run their tasks inline, while main-thread work waits in the queue until
  // check drains it; time comes from clock, so the test moves it by hand.
  void SetUp() override {
    writeFile(dir.path / "bin/zarvik-keyboard", "");
    ZarvikUpdates::Context c;
    c.main = &main;
    c.checks = [](platform::Scheduler::Task t) { t(); };
    c.staging = [](platform::Scheduler::Task t) { t(); };
    c.defaults = &defaults;
    c.tools = &tools;
    c.siteURL = [this] { return server.url("/"); };
    c.currentVersion = "1.0";
    c.updatesDirectory = dir.path / "cache/Updates";
    c.launcher = dir.path / "bin/zarvik-keyboard";
    c.now = [this] { return clock; };
    c.publicKey = key.publicKey();
    c.settingsWindowOpen = [this] { return windowOpen; };
    c.openUrl = [this](const std::string& url) { opened.push_back(url); };
    updates = std::make_unique<ZarvikUpdates>(c);
  }
  void feed(const std::string& body, int status = 200) {
    // Serves the feed at the path the updater fetches, with any status.
    server.answer("/zarvik-keyboard/latest.json", {status, body, {}});
  }
  // Publishes a signed release and a feed naming it.
  void offer(const std::string& version, const std::string& notes = "") {
    // The tarball and its signature by the test key are served, and the feed names them with the
    // digest in upper case, so staging must accept a digest in that case.
    makeBundle(dir.path / ("src" + version), version);
    makeTarball(dir.path / ("src" + version), dir.path / (version + ".tar.gz"));
    const std::string bytes = readFile(dir.path / (version + ".tar.gz"));
    server.answer("/r/" + version, {200, bytes, {}});
    server.answer("/r/" + version + ".sig", {200, key.sign(bytes), {}});
    std::string digest = *updates::sha256OfFile(dir.path / (version + ".tar.gz"));
    for (char& ch : digest) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    nlohmann::json doc = {{"linux",
                           {{"version", version},
                            {"download", "https://tovarin.com/d"},
                            {"file", server.url("/r/" + version)},
                            {"sha256", digest}}}};
    // Notes appear in the feed only when given.
    if (!notes.empty()) doc["notes"] = notes;
    feed(doc.dump());
  }
  void check() {
    // checkNow runs the check inline; drain then delivers what it posted to the main thread.
    updates->checkNow();
    main.drain();
  }
  // The last tool call, or empty when none was made.
  std::vector<std::string> launcherCall() const {
    return tools.calls.empty() ? std::vector<std::string>{} : tools.calls.back();
  }

  TestFolder dir;
  LocalHttpServer server;
  ReleaseKey key;
  Queued main;
  platform::MemoryUserDefaults defaults;
  platform::RecordingToolRunner tools;
  std::unique_ptr<ZarvikUpdates> updates;
  double clock = 5000;
  bool windowOpen = false;
  std::vector<std::string> opened;
};

TEST_F(Updates, StagesANewerReleaseAndRestartsIntoIt) {
  // Newer than 1.0, signed and matching its digest, so it is staged and ready.
  offer("1.1", "Faster");
  check();
  ASSERT_EQ(updates->phase(), ZarvikUpdates::Phase::ready);
  EXPECT_EQ(updates->readyVersion(), "1.1");
  EXPECT_EQ(*updates->notes(), "Faster");
  EXPECT_TRUE(updates->shouldShowCard());
  // The launcher is asked to show a notice naming the staged version.
  EXPECT_EQ(launcherCall(),
            (std::vector<std::string>{(dir.path / "bin/zarvik-keyboard").string(), "--notify", "Zarvik 1.1 is ready",
                                      "Faster Restart Zarvik to update: it takes a second.", "--update-version", "1.1",
                                      "--update-ready"}));
  windowOpen = true;
  // With the settings window open, the restart launches the staged copy with --install, --update
  // and --show-window.
  updates->restartToUpdate();
  EXPECT_EQ(launcherCall(), (std::vector<std::string>{(dir.path / "cache/Updates/1.1/Zarvik/bin/zarvik").string(),
                                                      "--install", "--update", "--show-window"}));
  // The same release again changes nothing but the notes.
  const size_t calls = tools.calls.size();
  offer("1.1", "Even faster");
  check();
  EXPECT_EQ(updates->readyVersion(), "1.1");
  EXPECT_EQ(*updates->notes(), "Even faster");
  EXPECT_EQ(tools.calls.size(), calls);
}

TEST_F(Updates, BadRepliesChangeNothingAndTheSameVersionClearsTheOffer) {
  offer("1.1");
  check();
  ASSERT_TRUE(updates->readyVersion());
  // A non-JSON body, an empty object, and a feed with status 304 or 500 must each leave the staged
  // 1.1 in place.
  for (auto [body, status] :
       std::vector<std::pair<std::string, int>>{{"<rss/>", 200},
                                                {"{}", 200},
                                                {R"({"linux":{"version":"2.0","download":"d"}})", 304},
                                                {R"({"linux":{"version":"2.0","download":"d"}})", 500}}) {
    feed(body, status);
    // Moving the clock makes each check's time distinct, so lastCheck shows every attempt was
    // recorded.
    clock += 10;
    check();
    EXPECT_EQ(updates->lastCheck(), clock);  // a failed check still counts as one
    EXPECT_EQ(updates->readyVersion(), "1.1") << body << status;
  }
  // A feed naming the running version clears the offer, while its notes still replace the old
  // ones.
  feed(R"({"linux":{"version":"1.0","download":"d"},"notes":"Same"})");
  check();
  EXPECT_FALSE(updates->available());
  EXPECT_EQ(updates->phase(), ZarvikUpdates::Phase::current);
  EXPECT_EQ(*updates->notes(), "Same");
}

TEST_F(Updates, AReleaseThatCannotBeStagedIsOfferedAsADownload) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  // Each case publishes a good release again, then spoils one part; staging must fail and the
  // release falls back to a download offer with its own notice.
  for (const Case& c : std::vector<Case>{
           {"digest mismatch",
            [&] {
              server.answer("/r/1.1", {200, "not the tarball", {}});
            }},
           {"signature by another key",
            [&] {
              server.answer("/r/1.1.sig", {200, ReleaseKey().sign(readFile(dir.path / "1.1.tar.gz")), {}});
            }},
           {"tarball missing",
            [&] {
              server.answer("/r/1.1", {404, "", {}});
            }},
       }) {
    offer("1.1");
    c.spoil();
    check();
    EXPECT_EQ(updates->phase(), ZarvikUpdates::Phase::available) << c.what;
    EXPECT_EQ(launcherCall()[2], "Zarvik 1.1 is here") << c.what;
    EXPECT_EQ(launcherCall()[3], "Open Zarvik to download the new version.") << c.what;
  }
  // In that state restart opens the feed's download link instead of launching anything.
  updates->restartToUpdate();
  EXPECT_EQ(opened, std::vector<std::string>{"https://tovarin.com/d"});
  // A version that cannot name a folder is never staged.
  feed(R"({"linux":{"version":"2.0/../../x","download":"https://tovarin.com/d","file":"https://x/f","sha256":"00"}})");
  check();
  EXPECT_EQ(updates->phase(), ZarvikUpdates::Phase::available);
  EXPECT_FALSE(fs::exists(dir.path / "cache/2"));
}

TEST_F(Updates, LaterHidesTheCardUntilAnotherVersion) {
  // A feed with only a download link offers the version without staging.
  feed(R"({"linux":{"version":"2.0","download":"https://tovarin.com/d"}})");
  check();
  EXPECT_TRUE(updates->shouldShowCard());
  // Dismissing stores the offered version under dismissedUpdate and hides the card.
  updates->dismiss();
  EXPECT_FALSE(updates->shouldShowCard());
  EXPECT_EQ(defaults.object("dismissedUpdate"), nlohmann::json("2.0"));
  feed(R"({"linux":{"version":"2.1","download":"https://tovarin.com/d"}})");
  check();
  // A different version shows the card again; the stored dismissal is left as it was.
  EXPECT_TRUE(updates->shouldShowCard());
  EXPECT_EQ(defaults.object("dismissedUpdate"), nlohmann::json("2.0"));
}

}  // namespace
