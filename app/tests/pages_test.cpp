// The History and Insights pages' models over a real history file, real
// desktop entries, real settings and statistics stores and the clipboard.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <atomic>
#include <fstream>
#include <future>
#include <thread>

#include <QClipboard>
#include <QGuiApplication>
#include <cstdlib>

#include "Files.h"
#include "HistoryModel.h"
#include "HistoryPage.h"
#include "InsightsPage.h"
#include "LatestOnly.h"
#include "Navigation.h"
#include "HistoryStores.h"
#include "TempFolder.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"
#include "ZarvikStats.h"
#include "fakes/ManualScheduler.h"
#include "linux/LinuxWorkspace.h"

namespace zarvik::app {
namespace {

using zarvik::testing::TempFolder;
namespace fs = std::filesystem;

// Tuesday 2025-03-11 12:00 UTC.
constexpr double noon = 1'741'694'400;

// Counts how often the desktop entries are read.
class CountingWorkspace final : public platform::Workspace {
 public:
  // Runs the History and Insights page models end to end. A fixture built on HistoryStores opens a
  // real history file, settings and statistics under a temp folder, with time pinned at noon.
  // Tests call model->reload() after add() before reading pages, then drive them through queries,
  // deletions, retention, exclusions, trouble notices and insight loads. CountingWorkspace wraps
  // the Linux workspace and counts installed-application lookups, so icon caching can be checked.
  // A separate test covers LatestOnly's merging of requests. main pins the time zone to UTC, so
  // day grouping and times come out fixed.
  explicit CountingWorkspace(platform::Environment env) : real_(std::move(env)) {}
  std::vector<platform::RunningApplication> runningApplications(const std::string& name) const override {
    return real_.runningApplications(name);
  }
  pid_t currentProcess() const override { return real_.currentProcess(); }
  // Activation does nothing here.
  void activate(pid_t) override {}
  std::optional<platform::InstalledApplication> installedApplication(const std::string& id) const override {
    // Counted even when the id has no desktop entry. The counter is mutable because the lookup is
    // const.
    ++lookups;
    return real_.installedApplication(id);
  }
  std::vector<platform::InstalledApplication> installedApplications() const override {
    return real_.installedApplications();
  }
  mutable int lookups = 0;

 private:
  platform::LinuxWorkspace real_;
};

class Pages : public ::testing::Test, protected zarvik::testing::HistoryStores {
 protected:
  // Every store's notion of now is pinned to noon.
  Pages() : HistoryStores(noon) {}

  void open() { openHistory(&workspace); }
  std::unique_ptr<HistoryPage> historyPage() {
    return std::make_unique<HistoryPage>(HistoryPage::Context{model.get(), settings.get(), &workspace, "en_US"});
  }
  std::unique_ptr<InsightsPage> insightsPage() {
    return std::make_unique<InsightsPage>(
        InsightsPage::Context{model.get(), stats.get(), &navigation, "en_US", [] { return momentAt(noon); }});
  }
  fs::path file() const { return historyFile(); }
  void settle() { settleHistory(); }
  void add(double ended, const std::string& text, const std::string& app = "gedit",
           const std::string& name = "Text Editor") {
    addEntry(ended, text, app, name);
  }
  // Everything the history keeps on disk, companions included.
  std::string bytesOnDisk() const {
    // Gathers the database file and its write-ahead log, shared-memory and rollback-journal
    // companions, so a deleted text can be sought in every file the database may leave it in.
    std::string all;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
      all += zarvik::testing::readFile(file().string() + suffix);
    return all;
  }
  static std::vector<std::string> texts(const HistoryPage& page) {
    std::vector<std::string> out;
    for (const auto& e : page.shown()) out.push_back(e.text);
    return out;
  }

  // XDG_DATA_HOME points into the temp folder and XDG_DATA_DIRS at a nonexistent path, so only the
  // desktop files a test writes are seen.
  CountingWorkspace workspace{{{"XDG_DATA_HOME", (tmp / "share").string()}, {"XDG_DATA_DIRS", "/none"}}};
  Navigation navigation;
};

// An empty notice has no title value, so this yields an empty string.
QString title(const QVariantMap& notice) { return notice.value("title").toString(); }

TEST_F(Pages, NoticesForAnEmptyPausedOrUnmatchedHistory) {
  open();
  auto page = historyPage();
  EXPECT_EQ(title(page->notice()), "Nothing here yet");
  EXPECT_EQ(page->countLine(), "0 entries saved.");
  // An empty history is not a trouble: only the plain empty notice shows.
  EXPECT_TRUE(page->troubleNotice().isEmpty());
  // Turning saving off writes through to the settings store.
  page->setSaveHistory(false);
  EXPECT_FALSE(settings->saveHistory());
  EXPECT_FALSE(page->saveHistory());

  // With no entries, even a blank query gets the no-match notice, quoting the query exactly as
  // typed.
  for (const QString& query : {QString("abc"), QString("   "), QString(" ab c ")}) {
    page->setQuery(query);
    page->settle();
    EXPECT_EQ(title(page->notice()), "No matches for “" + query + "”");
  }
  // With one entry, the count line and the delete message switch to the singular.
  add(noon - 10, "আমি");
  model->reload();
  EXPECT_EQ(page->countLine(), "1 entry saved.");
  EXPECT_EQ(page->deleteAllMessage(), "This removes all 1 entry from this computer. It can't be undone.");
  page->setQuery("   ");  // blank: every entry, unfiltered
  page->settle();
  EXPECT_EQ(texts(*page), std::vector<std::string>{"আমি"});
  EXPECT_TRUE(page->notice().isEmpty());
}

TEST_F(Pages, SearchReachesPastTheNewestAndTakesTheQueryLiterally) {
  open();
  // Entry 0 is the oldest, and its % and _ would be wildcards in an SQL LIKE pattern. Matching it
  // alone shows they are taken literally.
  for (int i = 0; i < 200; ++i) add(noon - 1000 + i, i == 0 ? "পুরোনো 100%_done" : "নতুন " + std::to_string(i));
  model->reload();
  auto page = historyPage();
  // With no query, only the newest 150 of the 200 entries are shown.
  EXPECT_EQ(page->shownCount(), 150);
  // A pasted line break is dropped from the single-line field.
  page->setQuery("100%\n_");
  EXPECT_EQ(page->query(), "100%_");
  page->settle();
  EXPECT_EQ(texts(*page), std::vector<std::string>{"পুরোনো 100%_done"});
  page->setQuery("Text Editor");  // an application's name
  page->settle();
  // A search goes past that cap: every entry is in the named application, so all 200 come back.
  EXPECT_EQ(page->shownCount(), 200);
  page->setQuery("");
  EXPECT_EQ(page->shownCount(), 150);  // at once, without a search
  // CR, LF and U+2028 are all dropped.
  EXPECT_EQ(singleLine("a\r\nb\u2028c"), "abc");
}

// Each keystroke shows what the store itself answers; letters added to a
// word whose answer was complete are answered without reading the store.
TEST_F(Pages, TypingALongerWordNarrowsTheLastAnswer) {
  open();
  const char* texts[] = {"কালকে দেখা হবে", "Kalo meghe", "কাল", "slack-এ পাঠালাম", "100%_sure", "ok  OK", "শূন্য-হীন"};
  // 700 entries cycle the seven texts with a suffix from 0 to 2, and every fifth one belongs to
  // the other application.
  for (int i = 0; i < 700; ++i)
    add(noon - 7000 + i, std::string(texts[i % 7]) + " " + std::to_string(i % 3), i % 5 ? "gedit" : "slack",
        i % 5 ? "Text Editor" : "Slack");
  model->reload();
  auto page = historyPage();
  // A step holds the typed text and whether the page answers without starting a search.
  struct Step {
    const char* typed;
    bool fromMemory;
  };
  const Step steps[] = {{"কা", false},  {"কাল", true},  {"কালক", true},  {"কালকে ", true}, {"k", false},
                        {"ka", true},   {"kal", true},  {"SLA", false},  {"SLAC", true},   {"slack-এ", true},
                        {"1", false},   {"100%", true}, {"100%_", true}, {"ok", true},     {"ok  o", true},
                        {"হীন", false}, {"কাল", true},  {"কালক", true}};
  // A false searching() right after setQuery means the answer came from memory. Going by the
  // steps, that happens when the query contains a kept, complete answer's key, such as ok after k,
  // or repeats one, such as কাল.
  for (const auto& step : steps) {
    page->setQuery(QString::fromUtf8(step.typed));
    EXPECT_EQ(!page->searching(), step.fromMemory) << step.typed;
    page->settle();
    // The store queried directly with a limit of 500 is the reference every shown list must equal.
    auto direct = model->store()->entries(step.typed, 500, 0);
    EXPECT_EQ(page->shown(), direct) << step.typed;
  }
  // A new entry makes every kept answer old.
  add(noon, "কালকের খবর");
  model->reload();
  page->settle();
  // The new, newest entry heads the narrowed list.
  EXPECT_EQ(page->shown(), model->store()->entries("কালক", 500, 0));
  EXPECT_EQ(page->shown().front().text, "কালকের খবর");
  // The memory key trims no-break, tab and em spaces from both ends.
  EXPECT_EQ(SearchMemory::key("\u00a0 কাল\t\u2003"), "কাল");
}

TEST_F(Pages, RowsAreGroupedByTheDayTheyEnded) {
  open();
  // Noon plus 300 s shows as 12:05 pm today.
  add(noon + 300, "আজ দুপুরে");
  add(noon - 12 * 3600 + 300, "মাঝরাতের পরে");  // began before midnight, ended after
  // 60 s before midnight falls on the previous day's group.
  add(noon - 12 * 3600 - 60, "গতকাল");
  model->reload();
  auto page = historyPage();
  const auto groups = page->groups();
  ASSERT_EQ(groups.size(), 2);
  const auto today = groups[0].toMap(), yesterday = groups[1].toMap();
  EXPECT_EQ(today.value("caption").toString(), "MARCH 11, 2025");
  EXPECT_EQ(yesterday.value("caption").toString(), "MARCH 10, 2025");
  const auto rows = today.value("rows").toList();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1].toMap().value("text").toString(), "মাঝরাতের পরে");
  // Noon minus 12 h plus 300 s is 00:05 UTC, shown in 12-hour form with U+202F before am.
  EXPECT_EQ(rows[1].toMap().value("time").toString(), QString::fromUtf8("12:05\u202fam"));
  // Only the final row of a group is marked last.
  EXPECT_FALSE(rows[0].toMap().value("last").toBool());
  EXPECT_TRUE(rows[1].toMap().value("last").toBool());
}

TEST_F(Pages, TextsOfAnyKindAreShownAsTheyWereTyped) {
  open();
  const std::vector<std::string> odd = {
      "<b>bold</b> &amp;",      "ি",          "😀👍🏽 mixed বাংলা English", "\u202eright to left",
      std::string("tab\there"), "line\nbreak"};
  // Added one second apart, so the page, newest first, shows them in reverse of odd.
  for (size_t i = 0; i < odd.size(); ++i) add(noon - 100 + static_cast<double>(i), odd[i]);
  // Bytes that are not UTF-8 are refused by the store rather than kept half-read.
  EXPECT_EQ(model->store()->add(HistoryEntry{0, momentAt(noon), momentAt(noon), "x", "X", "\xff\xfe"}), 0);
  model->reload();
  auto page = historyPage();
  std::vector<std::string> shown;
  for (const auto& g : page->groups())
    for (const auto& r : g.toMap().value("rows").toList())
      shown.push_back(r.toMap().value("text").toString().toStdString());
  // Markup, a lone combining sign, emoji, a direction override, a tab and a line break all come
  // back unchanged.
  EXPECT_EQ(shown, std::vector<std::string>(odd.rbegin(), odd.rend()));
}

TEST_F(Pages, DeletingLeavesNoTypedTextOnDisk) {
  open();
  add(noon - 50, "গোপন-একটি-লেখা");
  add(noon - 40, "আরেকটি-লেখা-থাকে");
  model->reload();
  auto page = historyPage();
  // shown() lists newest first, so back() is the older entry.
  const qint64 secret = page->shown().back().id;
  page->deleteEntry(secret);
  EXPECT_EQ(texts(*page), std::vector<std::string>{"আরেকটি-লেখা-থাকে"});
  // The raw bytes of the database and its companions are searched, so the text must be gone from
  // the log and journal too.
  EXPECT_EQ(bytesOnDisk().find("গোপন-একটি-লেখা"), std::string::npos);

  // A session still being typed is stored and then deleted with the rest.
  model->recorder().record("খোলা-সেশন ", {"gedit", "Text Editor"}, momentAt(noon));
  page->deleteAll();
  settle();
  EXPECT_EQ(model->total(), 0);
  EXPECT_EQ(page->countLine(), "0 entries saved.");
  EXPECT_EQ(title(page->notice()), "Nothing here yet");
  const std::string disk = bytesOnDisk();
  // The open session's text is sought without its trailing space.
  for (const char* text : {"আরেকটি-লেখা-থাকে", "খোলা-সেশন"}) EXPECT_EQ(disk.find(text), std::string::npos) << text;
}

TEST_F(Pages, RetentionOutsideTheChoicesIsShownAsItsOwn) {
  open();
  add(noon - 8 * 86'400, "পুরোনো");
  add(noon - 86'400, "নতুন");
  model->reload();
  auto page = historyPage();
  // Before any change, index 0 of five fixed choices is selected.
  EXPECT_EQ(page->retentionIndex(), 0);
  EXPECT_EQ(page->retentionOptionList().size(), 5);
  settings->setHistoryRetentionDays(45);  // as a hand-edited file may hold
  settle();
  auto options = page->retentionOptionList();
  // A value outside the choices adds a sixth option of its own, which is then selected.
  ASSERT_EQ(options.size(), 6);
  EXPECT_EQ(options[page->retentionIndex()].toMap().value("label").toString(), "45 days");
  // A single day is labelled in the singular.
  EXPECT_EQ(retentionOptions(1).back().label, "1 day");
  page->setRetentionDays(7);
  settle();
  EXPECT_EQ(page->retentionOptionList().size(), 5);
  // The old six-item list is indexed with the new index, so 7 days sits at the same place in both
  // lists.
  EXPECT_EQ(options[page->retentionIndex()].toMap().value("label").toString(), "7 days");
  // The 7-day choice prunes the entry that is 8 days old.
  EXPECT_EQ(texts(*page), std::vector<std::string>{"নতুন"});
}

TEST_F(Pages, ExcludedAppsAreChosenFromDesktopEntriesByTheNamesClientsGive) {
  // One desktop file with only an Exec line, one with a StartupWMClass, and one hidden by
  // NoDisplay.
  zarvik::testing::writeFile(tmp / "share/applications/org.gnome.gedit.desktop",
                             "[Desktop Entry]\nName=Text Editor\nExec=gedit %U\n");
  zarvik::testing::writeFile(tmp / "share/applications/org.keepassxc.KeePassXC.desktop",
                             "[Desktop Entry]\nName=KeePassXC\nExec=keepassxc\nStartupWMClass=KeePassXC\n");
  zarvik::testing::writeFile(tmp / "share/applications/hidden-helper.desktop",
                             "[Desktop Entry]\nName=Helper\nExec=helper\nNoDisplay=true\n");
  open();
  settings->setExcludedApps({"KeePassXC"});
  auto page = historyPage();
  std::vector<std::string> offered;
  for (const auto& a : page->installedApplications()) {
    const auto m = a.toMap();
    offered.push_back(m.value("name").toString().toStdString() + (m.value("excluded").toBool() ? " (all)" : ""));
  }
  // The NoDisplay entry is not offered.
  EXPECT_EQ(offered, (std::vector<std::string>{"KeePassXC", "Text Editor"}));

  // KeePassXC is listed by its class already; its program name joins it.
  page->exclude({"org.keepassxc.KeePassXC", "org.gnome.gedit", "org.gnome.gedit", "no.such.app"});
  // The window-class name is kept, and the Exec program names are added once each.
  EXPECT_EQ(settings->excludedApps(), (std::vector<std::string>{"KeePassXC", "keepassxc", "gedit"}));
  EXPECT_FALSE(model->shouldRecord("gedit"));
  auto chips = [&] {
    std::vector<std::string> out;
    for (const auto& c : page->excludedApps()) {
      const auto m = c.toMap();
      out.push_back(m.value("name").toString().toStdString() + "=" + m.value("id").toString().toStdString());
    }
    return out;
  };
  // One row per application, however many names it is listed by.
  EXPECT_EQ(chips(), (std::vector<std::string>{"KeePassXC=KeePassXC", "Text Editor=gedit"}));
  // The default list: installed or not, each password manager once.
  settings->setExcludedApps(defaultExcludedApps());
  EXPECT_EQ(chips(),
            (std::vector<std::string>{"Passwords and Keys=seahorse", "KeePassXC=KeePassXC", "1Password=1Password",
                                      "Bitwarden=Bitwarden", "Secrets=secrets", "KWalletManager=kwalletmanager5"}));
  // Removing a row removes every name of its application, and only those.
  page->removeExcluded("KeePassXC");
  page->removeExcluded("seahorse");
  EXPECT_EQ(settings->excludedApps(),
            (std::vector<std::string>{"1Password", "Bitwarden", "bitwarden", "secrets", "kwalletmanager5"}));

  // Every duplicate of the removed name goes too.
  settings->setExcludedApps({"gedit", "x", "gedit"});
  page->removeExcluded("gedit");
  EXPECT_EQ(settings->excludedApps(), std::vector<std::string>{"x"});
}

TEST_F(Pages, AnApplicationsIconIsLookedUpOnce) {
  zarvik::testing::writeFile(tmp / "share/applications/org.gnome.gedit.desktop",
                             "[Desktop Entry]\nName=Text Editor\nExec=gedit\nIcon=accessories-text-editor\n");
  open();
  // 40 rows alternate between an application with a desktop entry and one without.
  for (int i = 0; i < 40; ++i) add(noon - 100 + i, "লেখা", i % 2 ? "gedit" : "unknown-app");
  model->reload();
  auto page = historyPage();
  // Reset after the page is built, so only lookups made by reading the rows are counted.
  workspace.lookups = 0;
  for (int pass = 0; pass < 3; ++pass) {
    for (const auto& g : page->groups())
      for (const auto& r : g.toMap().value("rows").toList()) {
        const auto row = r.toMap();
        EXPECT_EQ(row.value("icon").toString().isEmpty(), row.value("appID") == "unknown-app");
      }
  }
  // Three passes over 40 rows make two lookups, one per distinct application. The failed lookup is
  // remembered as well.
  EXPECT_EQ(workspace.lookups, 2);
}

// A full disk: what cannot be written is said once (the file, never the
// text), shown on the page, kept, and written once there is room again.
TEST_F(Pages, AFullDiskIsShownAndLosesNoSession) {
  // A 512 KiB tmpfs gives a disk that can be filled. Mounting it needs root, so the test is
  // skipped otherwise.
  const fs::path disk = tmp / "disk";
  fs::create_directories(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k,mode=0700") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here (needs root); the full-disk case is not run";
  // The history is placed on the small disk before it is opened.
  historyAt = disk / "history.sqlite";
  open();
  auto page = historyPage();
  {
    // Writes 4 KiB blocks until a write fails, leaving no room.
    std::ofstream filler(disk / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  }
  ::testing::internal::CaptureStderr();
  // Five 3000-byte texts. The exact stderr line shows only the file's name is reported, never the
  // text.
  const std::string secret(3000, 'k');
  for (int i = 0; i < 5; ++i)
    model->storeFinished(HistoryEntry{0, momentAt(noon - 100 + i), momentAt(noon - 50 + i), "gedit", "Text Editor",
                                      secret + std::to_string(i)});
  settle();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(title(page->troubleNotice()), "History isn't being saved");
  EXPECT_EQ(said,
            "Zarvik: could not save the typing history to history.sqlite; kept in memory until it can be written\n");

  fs::remove(disk / "filler");
  // With space again, this store writes the five kept sessions too, six in all.
  model->storeFinished(HistoryEntry{0, momentAt(noon - 10), momentAt(noon), "gedit", "Text Editor", "room again"});
  settle();
  EXPECT_EQ(title(page->troubleNotice()), "");
  EXPECT_EQ(model->total(), 6) << "the sessions that failed were written after all";
  // The model is dropped so the file is closed before the detached unmount.
  model.reset();
  ::umount2(disk.c_str(), MNT_DETACH);
}

TEST_F(Pages, ADamagedHistoryFileIsNamedInANotice) {
  // 8 KiB of junk stands where the database should be.
  const std::string junk(8192, 'j');
  zarvik::testing::writeFile(file(), junk);
  open();
  auto page = historyPage();
  EXPECT_EQ(title(page->troubleNotice()), "Your history file was damaged");
  // The page still starts empty and takes a new entry, as the next lines show.
  EXPECT_EQ(title(page->notice()), "Nothing here yet");
  add(noon, "নতুন শুরু");
  model->reload();
  EXPECT_EQ(page->shownCount(), 1);

  // A history that cannot be opened at all: a file where its folder belongs.
  model.reset();
  zarvik::testing::writeFile(tmp / "not-a-folder", "");
  // A file where the folder belongs leaves no usable path for the history.
  historyAt = tmp / "not-a-folder" / "history.sqlite";
  open();
  page = historyPage();
  EXPECT_EQ(title(page->troubleNotice()), "History can't be opened");
  page->deleteAll();  // nothing to delete, nothing breaks
  page->setQuery("x");
  page->settle();
  EXPECT_EQ(title(page->notice()), "No matches for “x”");
}

TEST_F(Pages, CopyPutsTheTextAloneOnTheClipboard) {
  open();
  auto page = historyPage();
  QGuiApplication::clipboard()->setText("before");
  // The text is copied alone, with its line break intact.
  page->copyText("আমি\nতুমি");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "আমি\nতুমি");
}

TEST_F(Pages, InsightsLoadAwayFromTheWindow) {
  open();
  // 30 entries a minute apart, within the last hour.
  for (int i = 0; i < 30; ++i) add(noon - 3600 + i * 60, "আমি ভাত খাই");
  model->reload();
  // Two daily counts that sum to the 50 words checked below.
  stats->setDaily({{"2025-03-10", 20}, {"2025-03-11", 30}});
  stats->setFixes(1);
  auto page = insightsPage();
  // The statistics store's own figures are there before the load is done.
  EXPECT_EQ(page->snapshot().data.totalWords, 50);
  for (int i = 0; i < 20; ++i) page->appear();
  page->settle();
  EXPECT_TRUE(page->loaded());
  EXPECT_EQ(page->snapshot().data.bangla, 90);
  // Two consecutive days with words give a streak of 2.
  EXPECT_EQ(page->snapshot().data.currentStreak, 2);
  EXPECT_EQ(page->texts().value("fixesLine").toString(), "1 spelling fixed");
  EXPECT_FALSE(page->speedLabel().isEmpty());
  // Read inside the engine or handed over entry by entry, the figures agree.
  const StatsFigures figures{stats->daily(), stats->fixes(), stats->picks()};
  EXPECT_EQ(loadInsights(model->store(), figures, momentAt(noon)),
            insightsFrom(model->store()->entries("", InsightsData::entryLimit, 0), figures, momentAt(noon)));

  // A new entry or a new word reloads; the fixes alone do not.
  const int before = page->loads();
  // A change to the fixes alone does not start a load.
  stats->setFixes(2);
  page->settle();
  EXPECT_EQ(page->loads(), before);
  add(noon, "নতুন কথা");
  model->reload();
  page->settle();
  EXPECT_EQ(page->loads(), before + 1);
  // Replacing the daily counts reloads, and the total becomes the new single day's 31.
  stats->setDaily({{"2025-03-11", 31}});
  page->settle();
  EXPECT_EQ(page->loads(), before + 2);
  EXPECT_EQ(page->snapshot().data.totalWords, 31);

  // Sharing opens the first share card in navigation and leaves the page's tab as it was.
  page->setTab(1);
  page->share();
  EXPECT_TRUE(navigation.showShare());
  EXPECT_EQ(navigation.shareCard(), 0);
  EXPECT_EQ(page->tab(), 1);
}

// Requests made while a read runs become one more read of the newest;
// superseded results reach the page only when the page wants every one.
TEST(LatestOnlyReads, RequestsWhileOneRunsMergeIntoOneRunOfTheNewest) {
  // Both delivery modes run the same sequence.
  for (bool dropSuperseded : {false, true}) {
    QObject page;
    LatestOnly loader(&page, "test.latest-only", dropSuperseded);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> runs = 0;
    std::vector<int> handed;
    auto request = [&](int n, bool hold) {
      loader.request([&, n, hold]() -> std::function<void()> {
        ++runs;
        if (hold) released.wait();
        return [&handed, n] { handed.push_back(n); };
      });
    };
    // The first read holds until release is set, so the next 20 requests arrive while it runs.
    request(0, true);
    while (runs == 0) std::this_thread::yield();  // the first read is running
    for (int n = 1; n <= 20; ++n) request(n, false);
    EXPECT_TRUE(loader.busy());
    release.set_value();
    loader.drain();
    // Results reach the page as posted events, so they are delivered here explicitly.
    QCoreApplication::sendPostedEvents(&page);
    // Two runs: the held one, and a single run for the newest request, 20.
    EXPECT_EQ(runs, 2) << dropSuperseded;
    EXPECT_EQ(handed, dropSuperseded ? std::vector<int>{20} : std::vector<int>({0, 20}));
    EXPECT_FALSE(loader.busy());
  }
}

// An empty history and empty statistics.
TEST_F(Pages, InsightsOfNothingShowZerosAndEmptyLists) {
  open();
  auto page = insightsPage();
  page->settle();
  const auto t = page->texts();
  EXPECT_EQ(t.value("busiestHour").toString(), "—");
  EXPECT_EQ(t.value("banglaShare").toString(), "0%");
  EXPECT_EQ(t.value("recordLine").toString(), "LONGEST STREAK | 0 DAYS");
  EXPECT_TRUE(page->topWords().isEmpty());
  for (const auto& row : page->categories()) EXPECT_EQ(row.toMap().value("percent").toString(), "0%");
  // Index 2 of the last of 17 weeks is today, a Tuesday, so each week starts on Sunday.
  const auto weeks = page->calendar(17, 0);
  ASSERT_EQ(weeks.size(), 17);
  const auto lastWeek = weeks.back().toMap().value("days").toList();
  EXPECT_EQ(lastWeek[2].toMap().value("kind").toString(), "empty");  // today, Tuesday
  EXPECT_EQ(lastWeek[3].toMap().value("kind").toString(), "future");
  EXPECT_EQ(lastWeek[2].toMap().value("tip").toString(), "Mar 11, 2025: 0 words");
}

}  // namespace
}  // namespace zarvik::app

// UTC keeps day grouping, times and streaks the same on every machine.
int main(int argc, char** argv) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // Listing the tests runs this too, without the tests' environment.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Overwrite is off, so an existing QT_QPA_PLATFORM is kept.
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
