// The history model over a real SQLite file, with a manual clock and queue.
#include <gtest/gtest.h>

#include "Files.h"
#include "HistoryModel.h"
#include "TempFolder.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"
#include "fakes/ManualScheduler.h"
#include "linux/LinuxWorkspace.h"

namespace zarvik::app {
namespace {

using zarvik::testing::TempFolder;

// A fixed moment, in seconds, that the manual clock starts at; the stored entries in these tests
// are placed relative to it.
constexpr double start = 1'780'000'000;

class History : public ::testing::Test {
 protected:
  // The scheduler runs off the same manual clock, so advancing it moves the time that the model
  // and its recorder see.
  History() : clock(start), scheduler(clock), writes("test.history") {
    settings = std::make_unique<ZarvikSettings>(ZarvikSettings::Context{tmp.path(), &defaults, &writer, {}, {}, {}});
  }

  // With storeOpens false the store factory returns nullptr, which the model meets as a store that
  // did not open. Settings are read through a getter, so changes made later in a test reach the
  // model.
  std::unique_ptr<HistoryModel> make(bool storeOpens = true) {
    auto model = std::make_unique<HistoryModel>(HistoryModel::Context{
        [this, storeOpens]() -> std::unique_ptr<TypingHistory> {
          if (!storeOpens) return nullptr;
          return std::make_unique<TypingHistory>(tmp / "history.sqlite");
        },
        [this]() -> const ZarvikSettings& { return *settings; }, &scheduler, &clock, &workspace, &writes});
    // Settles here, so the model's first load and prune have finished before a test looks at it.
    settle();
    return model;
  }
  // Lets the background writes finish and their reloads run.
  void settle() {
    // Drains the queue first: the writes that finish there schedule reloads, which only the
    // scheduler's run that follows carries out.
    writes.drain();
    scheduler.runPending();
  }
  void add(double ended, const std::string& text) {
    // Writes straight into the SQLite file through a store of its own, apart from any model. The
    // entry spans the five seconds that end at ended.
    TypingHistory(tmp / "history.sqlite")
        .add(HistoryEntry{0, momentAt(ended - 5), momentAt(ended), "org.example.App", "App", text});
  }
  void type(HistoryModel& m, const std::string& text, const std::string& app = "org.gnome.TextEditor") {
    m.recorder().record(text, {app, "Text Editor"}, momentAt(clock.now()));
    m.scheduleIdleFlush();
  }

  TempFolder tmp;
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  platform::ManualClock clock;
  platform::ManualScheduler scheduler;
  platform::SerialQueue writes;
  platform::LinuxWorkspace workspace{{{"XDG_DATA_HOME", (tmp / "share").string()}, {"XDG_DATA_DIRS", "/none"}}};
  std::unique_ptr<ZarvikSettings> settings;
};

// The last text comes at 30 s. Advancing 59.9 s leaves no entry; another 0.2 s reaches 60.1 s
// after it, and both texts become one entry.
TEST_F(History, IdleFlushStoresAnEntryAMinuteAfterTheLastText) {
  auto m = make();
  type(*m, "আমি ");
  clock.advance(30);
  type(*m, "ভাত ");
  scheduler.advance(59.9);
  settle();
  EXPECT_EQ(m->total(), 0);
  scheduler.advance(0.2);
  settle();
  ASSERT_EQ(m->total(), 1);
  EXPECT_EQ(m->recent()[0].text, "আমি ভাত");
  EXPECT_EQ(m->recent()[0].appID, "org.gnome.TextEditor");
}

TEST_F(History, TextsMoreThanAMinuteApartMakeTwoEntries) {
  auto m = make();
  m->recorder().record("এক ", {"org.gnome.TextEditor", "Text Editor"}, momentAt(clock.now()));
  // The second text is 61 s after the first, more than a minute, so a flush stores two entries.
  m->recorder().record("দুই ", {"org.gnome.TextEditor", "Text Editor"}, momentAt(clock.now() + 61));
  m->recorder().flush();
  settle();
  EXPECT_EQ(m->total(), 2);
}

TEST_F(History, ExcludedApplicationsAndHistoryOffAreNeverStored) {
  auto m = make();
  type(*m, "গোপন ", "org.keepassxc.KeePassXC");
  // The app is excluded after its text was typed but before the flush, and still nothing is
  // stored.
  settings->setExcludedApps({"org.keepassxc.KeePassXC"});
  m->recorder().flush();
  settle();
  EXPECT_EQ(m->total(), 0);
  EXPECT_TRUE(m->shouldRecord("org.gnome.TextEditor"));
  settings->setSaveHistory(false);
  EXPECT_FALSE(m->shouldRecord("org.gnome.TextEditor"));
  type(*m, "কিছু ");
  m->recorder().flush();
  settle();
  EXPECT_EQ(m->total(), 0);
}

// Entries sit 8 and 2 days before start. With no retention set, both are kept; with 7 days, the
// old one goes when the model is made.
TEST_F(History, RetentionPrunesAtCreationDailyAndNeverWhenOff) {
  add(start - 8 * 86400, "old");
  add(start - 2 * 86400, "recent");
  {
    auto keepAll = make();
    EXPECT_EQ(keepAll->total(), 2);
  }
  settings->setHistoryRetentionDays(7);
  auto m = make();
  EXPECT_EQ(m->total(), 1);
  EXPECT_EQ(m->recent()[0].text, "recent");
  // Six days on, the daily pass deletes what is now eight days old.
  scheduler.advance(6 * 86400);
  settle();
  EXPECT_EQ(m->total(), 0);
  // Retention so long that days × 86400 would overflow keeps everything.
  add(clock.now() - 1, "new");
  // Half of INT64_MAX days times 86400 seconds does not fit in 64 bits; the entry written a second
  // earlier must stay.
  settings->setHistoryRetentionDays(INT64_MAX / 2);
  m->prune();
  settle();
  EXPECT_EQ(m->total(), 1);
}

TEST_F(History, RecentHoldsThe150NewestAndTotalAll) {
  {
    TypingHistory store(tmp / "history.sqlite");
    // Entry i ends at start + i, so the newest 150 run from "159" down to "10".
    for (int i = 0; i < 160; ++i)
      store.add(HistoryEntry{0, momentAt(start + i), momentAt(start + i), "a", "A", std::to_string(i)});
  }
  auto m = make();
  EXPECT_EQ(m->total(), 160);
  ASSERT_EQ(m->recent().size(), 150u);
  EXPECT_EQ(m->recent().front().text, "159");
  EXPECT_EQ(m->recent().back().text, "10");
}

TEST_F(History, AStoreThatDoesNotOpenShowsNothingAndDropsEntries) {
  auto m = make(false);
  EXPECT_EQ(m->store(), nullptr);
  type(*m, "কিছু ");
  m->recorder().flush();
  settle();
  EXPECT_EQ(m->total(), 0);
  EXPECT_TRUE(m->recent().empty());
}

TEST_F(History, NamesApplications) {
  // XDG_DATA_HOME points into the temporary folder, so this file is the only installed application
  // the workspace finds.
  zarvik::testing::writeFile(tmp / "share/applications/org.gnome.TextEditor.desktop",
                             "[Desktop Entry]\nName=Text Editor\nIcon=org.gnome.TextEditor\n");
  auto m = make();
  // The default list's password managers are named though not installed,
  // by program name or window class alike.
  EXPECT_EQ(m->appDisplayName("seahorse"), "Passwords and Keys");
  EXPECT_EQ(m->appDisplayName("Seahorse"), "Passwords and Keys");
  EXPECT_EQ(m->appDisplayName("bitwarden"), "Bitwarden");
  EXPECT_EQ(m->appDisplayName("org.gnome.TextEditor"), "Text Editor");
  EXPECT_EQ(m->appIcon("org.gnome.TextEditor"), "org.gnome.TextEditor");
  EXPECT_EQ(m->appDisplayName("com.example.Nothing"), "com.example.Nothing");
  EXPECT_EQ(m->appIcon("com.example.Nothing"), std::nullopt);
  // One application, whatever name a client gives it.
  EXPECT_EQ(m->appKey("seahorse"), m->appKey("Seahorse"));
  EXPECT_NE(m->appKey("seahorse"), m->appKey("secrets"));
  EXPECT_EQ(m->appKey("org.gnome.TextEditor"), "desktop:org.gnome.TextEditor");
}

TEST_F(History, WorkQueuedForAModelThatIsGoneDoesNothing) {
  auto m = make();
  type(*m, "শেষ ");
  // The model is destroyed while its idle flush is still scheduled; 120 s later the store must
  // still be empty.
  m.reset();
  scheduler.advance(120);
  settle();
  EXPECT_EQ(TypingHistory(tmp / "history.sqlite").count(), 0);
}

}  // namespace
}  // namespace zarvik::app
