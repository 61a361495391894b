/*
 * Table-driven checks of how launcher arguments choose a mode, and of when an update version is
 * announced.
 */
#include <gtest/gtest.h>

#include "LauncherRules.h"

using namespace zarvik::launcher;

TEST(LauncherMode, NotifyNeedsTitleAndBodyAndTheFirstOneDecides) {
  struct Case {
    std::vector<std::string> args;
    Mode::Kind kind;
    std::string title, version;
    bool ready;
  };
  // Per these cases, a --notify without both title and body falls back to open mode, and the first
  // of --notify and --check-updates decides. The version is the title unless --update-version has
  // a value, and --update-ready anywhere sets ready.
  for (const Case& c : std::vector<Case>{
           {{}, Mode::open, "", "", false},
           {{"--notify"}, Mode::open, "", "", false},
           {{"--notify", "T"}, Mode::open, "", "", false},
           {{"--check-updates", "--notify", "T"}, Mode::checkUpdates, "", "", false},
           {{"--notify", "T", "B"}, Mode::notify, "T", "T", false},
           {{"--notify", "T", "B", "--update-version", "1.4"}, Mode::notify, "T", "1.4", false},
           {{"--notify", "T", "B", "--update-version"}, Mode::notify, "T", "T", false},
           {{"--update-ready", "--notify", "T", "B"}, Mode::notify, "T", "T", true},
           {{"--notify", "T", "B", "--notify", "U", "C"}, Mode::notify, "T", "T", false},
           {{"--notify", "T", "B", "--check-updates"}, Mode::notify, "T", "T", false},
           {{"--check-updates"}, Mode::checkUpdates, "", "", false},
       }) {
    const Mode m = chooseMode(c.args);
    EXPECT_EQ(m.kind, c.kind) << ::testing::PrintToString(c.args);
    // Title, version and ready are only checked when the mode is notify.
    if (m.kind != Mode::notify) continue;
    EXPECT_EQ(m.title, c.title);
    EXPECT_EQ(m.version, c.version);
    EXPECT_EQ(m.ready, c.ready);
  }
}

// A version equal to the third argument is not announced when the ready flag is false, but is
// announced when it is true. A version equal to the fourth argument is never announced, whatever
// the flag.
TEST(LauncherMode, EachVersionIsAnnouncedOncePerKind) {
  using M = std::optional<std::string>;
  EXPECT_TRUE(shouldNotify("1.4", false, M{}, M{}));
  EXPECT_FALSE(shouldNotify("1.4", false, M{"1.4"}, M{}));
  EXPECT_TRUE(shouldNotify("1.4", true, M{"1.4"}, M{}));
  EXPECT_FALSE(shouldNotify("1.4", false, M{}, M{"1.4"}));
  EXPECT_TRUE(shouldNotify("1.5", false, M{}, M{"1.4"}));
  EXPECT_FALSE(shouldNotify("1.4", true, M{}, M{"1.4"}));
  EXPECT_TRUE(shouldNotify("1.4.0", false, M{"1.4"}, M{}));  // compared as text
}
