// The platform stand-ins that need no session bus: paths, files, user
// defaults, the manual scheduler, the workspace and the tool runner.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "Files.h"
#include "InputSources.h"
#include "Paths.h"
#include "TempFolder.h"
#include "ToolRunner.h"
#include "fakes/ManualScheduler.h"
#include "linux/FileUserDefaults.h"
#include "linux/LinuxWorkspace.h"

namespace zarvik::platform {
namespace {

namespace fs = std::filesystem;
using zarvik::testing::TempFolder;

// Each case pairs an environment with the data folder expected, or nullopt when none can be
// derived. A relative XDG_DATA_HOME is passed over for HOME's .local/share, and an empty or
// relative HOME gives no folder at all rather than one resolved against the working directory.
TEST(Paths, DataFolderIsNeverRelative) {
  struct Case {
    Environment env;
    std::optional<std::string> data;
  };
  const Case cases[] = {
      {{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/u"}}, "/x/data/Zarvik"},
      {{{"XDG_DATA_HOME", "rel/data"}, {"HOME", "/home/u"}}, "/home/u/.local/share/Zarvik"},
      {{{"HOME", "/home/u"}}, "/home/u/.local/share/Zarvik"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", ""}}, std::nullopt},
      {{{"HOME", "relative"}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto folder = Paths(c.env).dataFolder();
    EXPECT_EQ(folder ? std::optional<std::string>(folder->string()) : std::nullopt, c.data);
  }
  // The cache folder takes its name under XDG_CACHE_HOME and the config folder falls back to
  // HOME/.config. The runtime folder is not optional: without XDG_RUNTIME_DIR it falls back to
  // /tmp with the user id appended, so uid 1000 gives /tmp/zarvik-1000.
  Paths p(Environment{{"HOME", "/h"}, {"XDG_CACHE_HOME", "/c"}});
  EXPECT_EQ(p.cacheFolder()->string(), "/c/com.tovarin.inputmethod.Zarvik");
  EXPECT_EQ(p.configFolder()->string(), "/h/.config/zarvik");
  EXPECT_EQ(p.runtimeFolder().string(), "/tmp/zarvik-" + std::to_string(::getuid()));
  EXPECT_EQ(Paths(Environment{{"XDG_RUNTIME_DIR", "/run/user/7"}}).runtimeFolder().string(), "/run/user/7/zarvik");
}

// requireDataFolder must exit with status 1 and print a message containing "no home folder";
// EXPECT_EXIT runs it in a child process, so the test binary itself carries on.
TEST(PathsDeath, NoHomeStopsTheProcessWithAMessage) {
  EXPECT_EXIT(Paths(Environment{}).requireDataFolder(), ::testing::ExitedWithCode(1), "no home folder");
}

TEST(Files, AtomicWritesArePrivateAndLeaveNothingBehind) {
  TempFolder tmp;
  // Clearing the umask makes the modes checked below come from writeAtomically itself, not from
  // the process mask; the old mask is restored before any assertion can return early.
  const mode_t old = ::umask(0);
  // None of the folders on this path exist yet, so the write has to create them.
  const auto file = tmp / "deep/er/store.json";
  EXPECT_TRUE(files::writeAtomically(file, "one"));
  EXPECT_TRUE(files::writeAtomically(file, "two"));
  ::umask(old);
  EXPECT_EQ(zarvik::testing::readFile(file), "two");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // 0600 on the file and 0700 on a folder it created show both are private to the user.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((tmp / "deep").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // After two writes only store.json is left in its folder, so each write's temporary was renamed
  // or removed.
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(file.parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(Files, ReadTellsMissingFromFailed) {
  TempFolder tmp;
  // A missing path and a path that exists but cannot be read as a file get different statuses; the
  // embedded NUL shows the bytes come back whole, not cut at the first zero.
  EXPECT_EQ(files::read(tmp / "none").status, files::ReadStatus::missing);
  fs::create_directories(tmp / "folder");
  EXPECT_EQ(files::read(tmp / "folder").status, files::ReadStatus::failed);
  zarvik::testing::writeFile(tmp / "f", std::string("a\0b", 3));
  auto r = files::read(tmp / "f");
  EXPECT_EQ(r.status, files::ReadStatus::ok);
  EXPECT_EQ(r.bytes, std::string("a\0b", 3));
}

TEST(Files, KeepAsideAndCopyAsideLoseNothing) {
  TempFolder tmp;
  const auto file = tmp / "settings.json";
  zarvik::testing::writeFile(file, "{broken");
  // copyAside leaves the original in place while keepAside moves it away; the two land on
  // different names, so neither overwrites the other. keepAside of a missing file reports failure.
  auto copy = files::copyAside(file);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(fs::exists(file));
  auto moved = files::keepAside(file);
  ASSERT_TRUE(moved);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_NE(*copy, *moved);
  EXPECT_EQ(zarvik::testing::readFile(*copy), "{broken");
  EXPECT_EQ(zarvik::testing::readFile(*moved), "{broken");
  EXPECT_TRUE(moved->filename().string().starts_with("settings.json.bad-"));
  EXPECT_FALSE(files::keepAside(tmp / "missing"));
}

TEST(Files, WriterKeepsTheNewestAndSurvivesFailures) {
  TempFolder tmp;
  files::FileWriter writer;
  // 501 writes to one path are queued; after flush only the last one, "500", is on disk.
  for (int i = 0; i <= 500; ++i) writer.write(tmp / "a.json", std::to_string(i));
  writer.write(tmp / "b.json", "b");
  // A folder standing where a file's folder should be: the write fails.
  zarvik::testing::writeFile(tmp / "blocked", "x");
  writer.write(tmp / "blocked/c.json", "c");
  writer.flush();
  EXPECT_EQ(zarvik::testing::readFile(tmp / "a.json"), "500");
  EXPECT_EQ(zarvik::testing::readFile(tmp / "b.json"), "b");
  EXPECT_EQ(writer.failures(), 1);
  // A failure does not stop the writer: a later write to a good path still lands.
  writer.write(tmp / "a.json", "after");
  writer.flush();
  EXPECT_EQ(zarvik::testing::readFile(tmp / "a.json"), "after");

  // Several files failing at once are each named once, not only the first.
  ::testing::internal::CaptureStderr();
  // Three rounds fail on the same two files, yet stderr must name each file only once, so a file
  // that keeps failing is reported a single time.
  for (int round = 0; round < 3; ++round) {
    for (const char* name : {"blocked/d.json", "blocked/e.json"}) writer.write(tmp / name, "x");
    writer.flush();
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "zarvik: could not save d.json\nzarvik: could not save e.json\n");
  // No temporary is left of a failed write.
  for (const auto& e : std::filesystem::directory_iterator(tmp.path()))
    EXPECT_FALSE(e.path().extension() == ".tmp") << e.path();
}

TEST(UserDefaults, TypedReadsConvertLikeAPreferencesStore) {
  MemoryUserDefaults d;
  d.values = {{"b", true}, {"n", 3}, {"f", 2.7}, {"s", "text"}, {"list", {"a", "b"}}, {"mixed", {"a", 1}}, {"zero", 0}};
  EXPECT_TRUE(d.boolForKey("b"));
  EXPECT_TRUE(d.boolForKey("n"));
  EXPECT_FALSE(d.boolForKey("zero"));
  EXPECT_FALSE(d.boolForKey("s"));
  EXPECT_FALSE(d.boolForKey("absent"));
  EXPECT_EQ(d.integerForKey("n"), 3);
  EXPECT_EQ(d.integerForKey("f"), 2);
  EXPECT_EQ(d.integerForKey("b"), 1);
  EXPECT_EQ(d.integerForKey("s"), 0);
  EXPECT_EQ(d.stringForKey("s"), "text");
  EXPECT_EQ(d.stringForKey("n"), std::nullopt);
  EXPECT_EQ(d.stringArrayForKey("list"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(d.stringArrayForKey("mixed"), std::nullopt);
}

// The file holds a JSON array, not an object, so the domain starts empty and sets the bad file
// aside once; the setting written then replaces the file whole, while the aside copy keeps the
// original bytes.
TEST(UserDefaults, FileDomainKeepsABadFileAsideAndWritesWhole) {
  TempFolder tmp;
  const auto file = tmp / "domain.json";
  zarvik::testing::writeFile(file, "[1, 2]");
  files::FileWriter writer;
  {
    FileUserDefaults d(file, writer);
    EXPECT_EQ(d.object("anything"), std::nullopt);
    EXPECT_EQ(zarvik::testing::asideCount(file), 1);
    d.setBool("didShowWelcome", true);
    // Flushing inside the block makes the write land before the second FileUserDefaults reads the
    // file.
    writer.flush();
  }
  FileUserDefaults again(file, writer);
  EXPECT_TRUE(again.boolForKey("didShowWelcome"));
  EXPECT_EQ(zarvik::testing::readFile(zarvik::testing::asideFile(file)), "[1, 2]");
}

// The clock starts at 100. advance(3) must run posted work first, then due timers in time order:
// the repeating 1.5 s timer at 101.5 and 103, the one-shot at 102; the cancelled one-shot at 101
// never runs.
TEST(ManualScheduler, RunsDueWorkInTimeOrderAndHonoursCancel) {
  ManualClock clock(100);
  ManualScheduler s(clock);
  std::vector<std::string> log;
  s.after(2, [&] { log.push_back("two@" + std::to_string(int(clock.now()))); });
  auto dropped = s.after(1, [&] { log.push_back("dropped"); });
  s.every(1.5, [&] { log.push_back("tick@" + std::to_string(clock.now())); });
  s.post([&] { log.push_back("now"); });
  s.cancel(dropped);
  s.advance(3);
  // The ticks format a double with std::to_string, hence six decimals, while the one-shot casts
  // the time to int.
  EXPECT_EQ(log, (std::vector<std::string>{"now", "tick@101.500000", "two@102", "tick@103.000000"}));
  EXPECT_EQ(clock.now(), 103);
}

// Localised names such as Name[bn] and keys in other groups, like the desktop action's Name, must
// not replace the main entry's Name.
TEST(Workspace, FindsApplicationsByTheirDesktopEntries) {
  TempFolder tmp;
  zarvik::testing::writeFile(tmp / "applications/org.gnome.TextEditor.desktop",
                             "# comment\n[Desktop Entry]\nType=Application\nName=Text Editor\nName[bn]=x\n"
                             "Icon=org.gnome.TextEditor\n[Desktop Action new]\nName=New Window\n");
  zarvik::testing::writeFile(tmp / "applications/hidden.desktop", "[Desktop Entry]\nName=Gone\nHidden=true\n");
  zarvik::testing::writeFile(tmp / "secret.desktop", "[Desktop Entry]\nName=Outside\n");
  // XDG_DATA_DIRS points nowhere, so entries installed on the machine running the test cannot be
  // found.
  LinuxWorkspace w({{"XDG_DATA_HOME", tmp.path().string()}, {"XDG_DATA_DIRS", "/nonexistent"}});
  auto editor = w.installedApplication("org.gnome.TextEditor");
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->name, "Text Editor");
  EXPECT_EQ(editor->icon, "org.gnome.TextEditor");
  // A hidden entry, an id climbing out with .. to a file beside the applications folder, and an
  // unknown id all give nothing.
  EXPECT_FALSE(w.installedApplication("hidden"));
  EXPECT_FALSE(w.installedApplication("../secret"));
  EXPECT_FALSE(w.installedApplication("com.example.none"));
}

// An entry in a subfolder gets the subfolder's name joined by a dash (kde/org.kde.kate becomes
// kde-org.kde.kate). The program in Exec, past env and its assignments, quotes and folders, and
// StartupWMClass become names a client can be found by. NoDisplay keeps an entry but unlisted;
// Hidden drops it.
TEST(Workspace, ListsApplicationsWithTheNamesClientsGive) {
  TempFolder tmp;
  zarvik::testing::writeFile(tmp / "home/applications/org.gnome.gedit.desktop",
                             "[Desktop Entry]\nName=Text Editor\nExec=gedit %U\nIcon=gedit\n");
  zarvik::testing::writeFile(tmp / "home/applications/org.keepassxc.KeePassXC.desktop",
                             "[Desktop Entry]\nName=KeePassXC\nExec=env QT_X=1 \"/usr/bin/keepassxc\" %f\n"
                             "StartupWMClass=KeePassXC\n");
  // The user's own entry hides the system's copy of the same id.
  zarvik::testing::writeFile(tmp / "sys/applications/org.gnome.gedit.desktop", "[Desktop Entry]\nName=Old\n");
  zarvik::testing::writeFile(tmp / "sys/applications/kde/org.kde.kate.desktop",
                             "[Desktop Entry]\nName=Kate\nExec=kate -b\nNoDisplay=true\n");
  zarvik::testing::writeFile(tmp / "sys/applications/gone.desktop", "[Desktop Entry]\nName=Gone\nHidden=true\n");
  LinuxWorkspace w({{"XDG_DATA_HOME", (tmp / "home").string()}, {"XDG_DATA_DIRS", (tmp / "sys").string()}});

  auto apps = w.installedApplications();
  std::vector<std::string> seen;
  for (const auto& app : apps) {
    std::string ids;
    for (const auto& id : zarvik::platform::clientIdentities(app)) ids += "/" + id;
    seen.push_back(app.id + "=" + app.name + ids + (app.listed ? "" : " unlisted"));
  }
  // gedit appears once, with the user's name for it, not the system entry's "Old".
  EXPECT_EQ(seen, (std::vector<std::string>{"kde-org.kde.kate=Kate/kate unlisted",
                                            "org.keepassxc.KeePassXC=KeePassXC/keepassxc/KeePassXC",
                                            "org.gnome.gedit=Text Editor/gedit"}));
  // Looked up by what a client calls itself.
  ASSERT_TRUE(w.installedApplication("gedit"));
  // "gedit" is found through Exec and "KeePassXC" through StartupWMClass; the hidden entry is not
  // found even by its Name.
  EXPECT_EQ(w.installedApplication("gedit")->icon, "gedit");
  EXPECT_EQ(w.installedApplication("KeePassXC")->name, "KeePassXC");
  EXPECT_FALSE(w.installedApplication("Gone"));
}

// The test binary must be listed among running programs, found by its file name, with its own pid
// and executable path; an unknown name gives an empty list.
TEST(Workspace, ListsRunningCopiesOfAProgram) {
  LinuxWorkspace w;
  const auto self = fs::read_symlink("/proc/self/exe");
  auto running = w.runningApplications(self.filename().string());
  ASSERT_FALSE(running.empty());
  bool found = false;
  for (const auto& app : running) found = found || (app.pid == ::getpid() && app.executable == self);
  EXPECT_TRUE(found);
  EXPECT_TRUE(w.runningApplications("no-such-program-zarvik").empty());
}

// The arguments reach the program without a shell, so the shell characters come back unchanged; a
// tool exiting 1 reports 1, while a missing tool or an empty argument list reports -1.
TEST(ToolRunner, RunsArgumentListsWithoutAShell) {
  ProcessToolRunner tools;
  auto echoed = tools.run({"printf", "%s", "a; rm -rf / $(x)"});
  EXPECT_EQ(echoed.exitCode, 0);
  EXPECT_EQ(echoed.output, "a; rm -rf / $(x)");
  EXPECT_EQ(tools.run({"false"}).exitCode, 1);
  EXPECT_EQ(tools.run({"/no/such/tool"}).exitCode, -1);
  EXPECT_EQ(tools.run({}).exitCode, -1);
}

// IBus's settings in GSettings' memory store (this test's process only),
// and a daemon address where none answers.
struct IBusSettingsInMemory : ::testing::Test {
  // The memory backend keeps GSettings writes within this process, and the IBus address names a
  // socket that does not exist, so no daemon answers.
  void SetUp() override {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("IBUS_ADDRESS", "unix:path=/nonexistent/zarvik-test-ibus", 1);
  }
};

TEST_F(IBusSettingsInMemory, TurnsAnEngineOnByAddingItToTheUsersList) {
  IBusInputSources sources;
  // The user's list may already hold engines, so the expectation builds on what was there;
  // enabling zarvik twice adds it at most once.
  const auto before = sources.enabledEngines();
  EXPECT_TRUE(sources.enableEngine("zarvik"));
  EXPECT_TRUE(sources.enableEngine("zarvik"));  // once only
  auto expected = before;
  if (std::find(before.begin(), before.end(), "zarvik") == before.end()) expected.push_back("zarvik");
  EXPECT_EQ(sources.enabledEngines(), expected);
  // An engine newly enabled goes to the end of the list.
  EXPECT_TRUE(sources.enableEngine("xkb:de::ger"));
  EXPECT_EQ(sources.enabledEngines().back(), "xkb:de::ger");
  // A name IBus would never make is not written.
  for (const char* name : {"a', 'b", "--help", "", "x]"}) EXPECT_FALSE(sources.enableEngine(name)) << name;
  // None of the refused names were written: only xkb:de::ger grew the list.
  EXPECT_EQ(sources.enabledEngines().size(), expected.size() + 1);
}

// With no daemon reachable there is no current engine, and selecting fails, also for a name that
// looks like an option.
TEST_F(IBusSettingsInMemory, WithoutADaemonNoEngineIsCurrentOrSelected) {
  IBusInputSources sources;
  EXPECT_EQ(sources.currentEngine(), std::nullopt);
  EXPECT_FALSE(sources.selectEngine("zarvik"));
  EXPECT_FALSE(sources.selectEngine("--help"));
}

}  // namespace
}  // namespace zarvik::platform
