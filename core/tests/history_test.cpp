/*
 * Exercises the history store, its entry JSON, and the typing-session recorder through the
 * engine's C interface. Stores are opened either on disk, inside a per-test temporary folder, or
 * in memory through a null path. Entries go in as JSON, and the tests then check the ids given
 * back, search order and paging, deletion, file and folder modes, and how damaged or non-regular
 * files are set aside before a fresh history starts. Recorder tests feed typed text with an
 * application id and a time, and check when a finished session comes back as entry JSON. Each
 * string the engine returns is released through take, and each handle is freed before its test
 * ends.
 */
#include "history.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"
#include "zarvik/core.h"

namespace fs = std::filesystem;
using namespace zarvik;

namespace {

// Copies an engine-allocated string and then hands it back to core_string_free, so no test keeps
// engine memory. A null pointer becomes the marker "<null>", which avoids building a std::string
// from null and makes a failed comparison readable.
std::string take(char* text) {
  if (text == nullptr) return "<null>";
  std::string s(text);
  core_string_free(text);
  return s;
}

// Builds the JSON that core_history_add reads, with id 0. It goes through the store's own
// entry_json writer, so the tests always feed the writer's exact format.
std::string entry(double started, double ended, const std::string& app_id, const std::string& app_name,
                  const std::string& text) {
  return history::entry_json({0, started, ended, app_id, app_name, text}).dump();
}

// Reads the whole file as raw bytes. A missing file makes the stream fail and yields an empty
// string, so the disk checks treat an absent -wal or -shm companion as holding nothing.
std::string file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Masks with 07777 to keep only the permission, setuid, setgid and sticky bits and drop the
// file-type bits. It returns 0 when stat fails, so a missing path can never equal an expected mode
// such as 0600.
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// A fresh folder per test, removed afterwards.
class HistoryFiles : public ::testing::Test {
 protected:
  // The folder name joins the process id and the current test's name, so separate runs and
  // separate tests never share a folder. The remove_all before creation clears anything left by an
  // earlier run that did not reach TearDown.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("zarvik-history-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

// The texts of a search, newest first.
std::vector<std::string> texts(CoreHistory* h, const char* query, uint32_t limit = 100, uint32_t offset = 0) {
  // Parses the returned JSON array and keeps only each element's text, in the order the store gave
  // them.
  auto list = json::Value::parse(take(core_history_search(h, query, limit, offset)));
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e["text"].get<std::string>());
  return out;
}

}  // namespace

// ---- Entries as JSON -----------------------------------------------------------

TEST(HistoryEntryJson, WritesCompactMembersInRecordOrder) {
  history::Entry e{7, 100.5, 160, "com.apple.Notes", "Notes", "আমি \"ভাত\""};
  EXPECT_EQ(
      history::entry_json(e).dump(),
      R"({"id":7,"started":100.5,"ended":160.0,"appId":"com.apple.Notes","appName":"Notes","text":"আমি \"ভাত\""})");
}

TEST(HistoryEntryJson, ReadsWhatTheRecordAllowsAndNothingElse) {
  // The id member is left out here; the comparison below shows that a missing id reads as 0.
  const std::string good = R"({"started":1,"ended":2.5,"appId":"a","appName":"A","text":"t"})";
  auto e = history::read_entry(good);
  ASSERT_TRUE(e);
  EXPECT_EQ(*e, (history::Entry{0, 1, 2.5, "a", "A", "t"}));
  // White space around the value, including a trailing newline, is still accepted.
  EXPECT_TRUE(history::read_entry("  " + good + " \n"));
  // The array form gives the six values by position in record order, with the id first.
  EXPECT_EQ(history::read_entry(R"([9,1,2,"a","A","t"])")->id, 9);  // the array form
  // An unknown member such as "x" is ignored, and a negative id is kept as given.
  EXPECT_EQ(history::read_entry(R"({"id":-3,"started":1,"ended":2,"appId":"a","appName":"A","text":"t","x":[]})")->id,
            -3);

  // Each of these must be refused: a missing member, a string time, a fractional, null or
  // out-of-range id (one past the largest int64), a repeated key, trailing text, a numeric appId,
  // the bare null, and empty input.
  for (const char* bad : {
           R"({"started":1,"ended":2,"appId":"a","appName":"A"})",                      // no text
           R"({"started":"1","ended":2,"appId":"a","appName":"A","text":"t"})",         // a string time
           R"({"id":1.5,"started":1,"ended":2,"appId":"a","appName":"A","text":"t"})",  // a fractional id
           R"({"id":null,"started":1,"ended":2,"appId":"a","appName":"A","text":"t"})",
           R"({"id":9223372036854775808,"started":1,"ended":2,"appId":"a","appName":"A","text":"t"})",
           R"({"started":1,"ended":2,"appId":"a","appName":"A","text":"t","text":"u"})",  // given twice
           R"({"started":1,"ended":2,"appId":"a","appName":"A","text":"t"} x)",           // trailing text
           R"({"started":1,"ended":2,"appId":7,"appName":"A","text":"t"})",
           "null",
           "",
       }) {
    EXPECT_FALSE(history::read_entry(bad)) << bad;
  }
}

TEST(HistoryEntryJson, LikePatternEscapesTheWildcardsAndTheEscape) {
  // Each of %, _ and backslash gets a backslash in front of it, and the whole result is wrapped in
  // % so LIKE matches it anywhere. For example, "a%b_c\d" becomes "%a\%b\_c\\d%".
  EXPECT_EQ(history::like_pattern("a%b_c\\d"), "%a\\%b\\_c\\\\d%");
  EXPECT_EQ(history::like_pattern("আমি"), "%আমি%");
}

// ---- The store -------------------------------------------------------------------

TEST_F(HistoryFiles, OpensAFileInNewFoldersForTheUserOnly) {
  // Both folders a and b do not exist yet, so opening must create them.
  fs::path file = root_ / "a" / "b" / "history.sqlite";
  CoreHistory* h = core_history_open(file.c_str());
  ASSERT_NE(h, nullptr);
  // The add forces a write, after which the -wal and -shm companions are expected to exist for the
  // mode checks below.
  EXPECT_GT(core_history_add(h, entry(1, 2, "x", "X", "t").c_str()), 0);

  // Every folder created by the open gets mode 0700.
  EXPECT_EQ(mode_of(root_ / "a"), 0700u);
  EXPECT_EQ(mode_of(root_ / "a" / "b"), 0700u);
  // The database file and both write-ahead companions must be 0600, with no group or other access.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    fs::path p = file.string() + suffix;
    ASSERT_TRUE(fs::exists(p)) << p;
    EXPECT_EQ(mode_of(p), 0600u) << p;
  }

  // Another connection sees the write-ahead journal and the schema.
  sqlite3* db = nullptr;
  // A separate sqlite connection reads the journal mode and looks for an object named
  // entries_ended in sqlite_master. This shows that the WAL setting and the schema live in the
  // file itself, not just in the store's own connection.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE name = 'entries_ended'", -1, &st, nullptr),
            SQLITE_OK);
  EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
  sqlite3_finalize(st);
  sqlite3_close(db);
  core_history_free(h);
}

TEST_F(HistoryFiles, TightensAnOlderFileThatOthersCouldRead) {
  fs::path file = root_ / "history.sqlite";
  // Opening and freeing at once leaves a database file. The chmod then widens it to 0644, so the
  // second open has to narrow it back to 0600.
  core_history_free(core_history_open(file.c_str()));
  ::chmod(file.c_str(), 0644);
  CoreHistory* h = core_history_open(file.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(mode_of(file), 0600u);
  core_history_free(h);
}

TEST_F(HistoryFiles, RowsLastAcrossOpens) {
  fs::path file = root_ / "history.sqlite";
  CoreHistory* h = core_history_open(file.c_str());
  ASSERT_NE(h, nullptr);
  core_history_add(h, entry(1, 2, "x", "X", "kept").c_str());
  core_history_free(h);
  h = core_history_open(file.c_str());
  ASSERT_NE(h, nullptr);
  // A null query lists everything, so the row written before the close must be the only one found
  // after reopening.
  EXPECT_EQ(texts(h, nullptr), std::vector<std::string>{"kept"});
  core_history_free(h);
}

// The files set aside as "history.sqlite.bad-<time>" (and their companions).
std::vector<std::string> aside_names(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::string name = e.path().filename();
    if (name.starts_with("history.sqlite.bad-")) out.push_back(name);
  }
  // Sorting gives a stable order for callers that compare or index the names.
  std::sort(out.begin(), out.end());
  return out;
}

// What is in the history's place and is no plain file is kept aside like a
// damaged file, and a fresh history is made: the history is never written
// through a link, and never stays off for want of a file.
TEST_F(HistoryFiles, WhatIsNoPlainFileInItsPlaceIsKeptAside) {
  // The link targets live in a separate folder. After all the cases it must still hold just the
  // one empty file, which shows that nothing was created or written through a link.
  const fs::path elsewhere = root_ / "elsewhere";
  fs::create_directories(elsewhere);
  spit(elsewhere / "empty", "");
  // Each case pairs a description, used in failure messages, with a function that puts a
  // non-regular object at the history path.
  struct Case {
    std::string what;
    std::function<void(const fs::path&)> make;
  };
  const std::vector<Case> cases = {
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
      {"a link to a file elsewhere", [&](const fs::path& p) { fs::create_symlink(elsewhere / "empty", p); }},
      {"a link to nowhere", [&](const fs::path& p) { fs::create_symlink(elsewhere / "none", p); }},
      {"a pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }},
  };
  for (const auto& c : cases) {
    // The case's index, taken as the pointer difference into cases, names a separate folder per
    // case. This way each open sees only its own object and its own aside file.
    const fs::path folder = root_ / ("case-" + std::to_string(&c - cases.data()));
    fs::create_directories(folder);
    const fs::path file = folder / "history.sqlite";
    c.make(file);
    // Standard error is captured so the test can check the message naming the aside file, and
    // check that the typed text never appears in it.
    testing::internal::CaptureStderr();
    CoreHistory* h = core_history_open(file.c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(h, nullptr) << c.what;
    EXPECT_GT(core_history_add(h, entry(1, 2, "x", "X", "typed").c_str()), 0) << c.what;
    core_history_free(h);
    struct stat st {};
    // lstat is used instead of stat, so a symlink still in place would show up as a link rather
    // than as its target.
    ASSERT_EQ(::lstat(file.c_str(), &st), 0) << c.what;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what;
    EXPECT_EQ(aside_names(folder).size(), 1u) << c.what;
    EXPECT_NE(said.find("history.sqlite was not a plain file; it was kept as history.sqlite.bad-"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("typed"), std::string::npos);
  }
  EXPECT_EQ(slurp(elsewhere / "empty"), "") << "nothing was written through the link";
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), {}), 1);
}

TEST_F(HistoryFiles, AFileThatIsNotADatabaseIsKeptAsideAndAFreshOneStarted) {
  fs::path file = root_ / "history.sqlite";
  // 4096 bytes of 'j' are not a valid database, so the open has to set them aside. Afterwards the
  // aside file's bytes are compared with them unchanged.
  const std::string junk(4096, 'j');
  std::ofstream(file, std::ios::binary) << junk;
  CoreHistory* h = core_history_open(file.c_str());
  ASSERT_NE(h, nullptr);
  // core_history_recovered reports 1 once the open has set a damaged file aside.
  EXPECT_EQ(core_history_recovered(h), 1);
  // The fresh database starts numbering again, so the first add gets id 1.
  EXPECT_EQ(core_history_add(h, entry(1, 2, "a", "A", "নতুন").c_str()), 1);
  EXPECT_EQ(core_history_count(h), 1u);
  core_history_free(h);
  auto aside = aside_names(root_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(file_bytes(root_ / aside[0]), junk);
  EXPECT_EQ(mode_of(file), 0600u);
}

// Damage past the pages that opening looks at shows when a read or an add
// reaches it; the store then sets the file aside and goes on with a fresh one.
TEST_F(HistoryFiles, DamageFoundByAReadOrAnAddRestartsTheHistory) {
  fs::path file = root_ / "history.sqlite";
  // The same scenario runs twice on an emptied folder: once with a search reaching the damage and
  // once with an add.
  for (const char* reaching : {"search", "add"}) {
    fs::remove_all(root_);
    fs::create_directories(root_);
    CoreHistory* h = core_history_open(file.c_str());
    const std::string text(600, 'x');
    // 3000 entries of 600 characters make a file many pages long, so there are pages well past the
    // start to damage.
    for (int i = 0; i < 3000; ++i) core_history_add(h, entry(i, i, "a", "A", text).c_str());
    core_history_free(h);
    {
      // Every page past the first few becomes noise.
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      const auto size = fs::file_size(file);
      std::string noise(4096, '\x5a');
      // Whole 4096-byte blocks are overwritten from block 16 on, stopping before the last eight
      // blocks. This leaves the early pages intact so the open still succeeds. For a file of 100
      // blocks, the condition at + 4096 < 92 × 4096 damages blocks 16 through 90.
      for (std::uintmax_t at = 16 * 4096; at + 4096 < size - 8 * 4096; at += 4096) {
        f.seekp(static_cast<std::streamoff>(at));
        f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
      }
    }
    h = core_history_open(file.c_str());
    ASSERT_NE(h, nullptr) << reaching;
    if (std::string(reaching) == "search") {
      // The search runs into the damage and answers an empty list, and the store has already
      // switched to a fresh database with no rows.
      EXPECT_EQ(take(core_history_search(h, "", 100000, 0)), "[]");
      EXPECT_EQ(core_history_count(h), 0u);
    } else {
      // The session that found the damage is kept, in the fresh database.
      for (int i = 0; i < 3000 && aside_names(root_).empty(); ++i)
        core_history_add(h, entry(1, 2, "b", "B", text).c_str());
    }
    // The add branch keeps adding until an aside file appears, capped at 3000 tries. Either way,
    // exactly one aside file must exist and the handle must report the recovery.
    EXPECT_EQ(aside_names(root_).size(), 1u) << reaching;
    EXPECT_EQ(core_history_recovered(h), 1) << reaching;
    // A null handle reports 0 rather than failing.
    EXPECT_EQ(core_history_recovered(nullptr), 0);
    // After recovery the same handle must keep working: the new entry gets an id and can be found
    // by its text.
    const int64_t id = core_history_add(h, entry(5, 6, "c", "C", "পরে").c_str());
    EXPECT_GT(id, 0) << reaching;
    EXPECT_EQ(take(core_history_search(h, "পরে", 10, 0)).find("পরে") != std::string::npos, true) << reaching;
    core_history_free(h);
  }
}

TEST(HistoryStore, NullEmptyAndInvalidPathsKeepTheHistoryInMemory) {
  // The working folder's entries are counted before and after, to show that a null, empty or
  // invalid path creates no file there and the store stays in memory.
  auto before = fs::directory_iterator(fs::current_path());
  size_t files_before = std::distance(fs::begin(before), fs::end(before));
  for (const char* path : {static_cast<const char*>(nullptr), "", "\xff\xfe"}) {
    CoreHistory* h = core_history_open(path);
    ASSERT_NE(h, nullptr);
    // Each in-memory store is new, so its first id is 1.
    EXPECT_EQ(core_history_add(h, entry(1, 2, "x", "X", "t").c_str()), 1);
    EXPECT_EQ(core_history_count(h), 1u);
    core_history_free(h);
  }
  auto after = fs::directory_iterator(fs::current_path());
  EXPECT_EQ(std::distance(fs::begin(after), fs::end(after)), static_cast<std::ptrdiff_t>(files_before));
}

TEST(HistoryStore, AddAnswersNewIdsAndRejectsUnreadableEntries) {
  CoreHistory* h = core_history_open(nullptr);
  // The given id 99 is ignored, and the store assigns the next id, 1.
  EXPECT_EQ(core_history_add(h, R"({"id":99,"started":1,"ended":2,"appId":"a","appName":"A","text":"one"})"), 1);
  EXPECT_EQ(core_history_add(h, entry(3, 4, "a", "A", "two").c_str()), 2);
  // A missing text, trailing text, a null pointer and an invalid byte each return 0 and store
  // nothing, so the count stays 2.
  EXPECT_EQ(core_history_add(h, R"({"started":1,"ended":2,"appId":"a","appName":"A"})"), 0);
  EXPECT_EQ(core_history_add(h, R"({"started":1,"ended":2,"appId":"a","appName":"A","text":"t"},)"), 0);
  EXPECT_EQ(core_history_add(h, nullptr), 0);
  EXPECT_EQ(core_history_add(h, "\xff"), 0);
  EXPECT_EQ(core_history_count(h), 2u);
  // The stored row comes back with its assigned id and with its times written as doubles.
  EXPECT_EQ(take(core_history_search(h, "one", 10, 0)),
            R"([{"id":1,"started":1.0,"ended":2.0,"appId":"a","appName":"A","text":"one"}])");
  core_history_free(h);
}

TEST(HistoryStore, IdsAreNeverGivenTwiceEvenAfterClearing) {
  CoreHistory* h = core_history_open(nullptr);
  for (int i = 0; i < 3; ++i) core_history_add(h, entry(i, i, "a", "A", "t").c_str());
  core_history_clear(h);
  EXPECT_EQ(core_history_count(h), 0u);
  EXPECT_EQ(take(core_history_search(h, nullptr, 10, 0)), "[]");
  // The three adds took ids 1 to 3, and clearing does not reset the counter, so the next id is 4.
  EXPECT_EQ(core_history_add(h, entry(9, 9, "a", "A", "t").c_str()), 4);
  core_history_free(h);
}

TEST(HistoryStore, WildcardsInTheQueryMatchOnlyThemselves) {
  CoreHistory* h = core_history_open(nullptr);
  const char* all[] = {"100% sure", "100 percent", "snake_case", "snakeXcase", "C:\\path", "C:path"};
  double t = 0;
  // The comma operator adds the entry and then advances t, so each text ends one second after the
  // one before.
  for (const char* text : all) core_history_add(h, entry(t, t, "a", "Editor", text).c_str()), t += 1;

  struct Case {
    const char* query;
    std::vector<std::string> found;
  };
  // "%" and "_" match only texts that contain them literally, so "snakeXcase" never matches "_". A
  // lone backslash matches only the path that contains one. The pair backslash-percent appears in
  // no text, so it finds nothing.
  for (const Case& c : std::vector<Case>{
           {"%", {"100% sure"}},
           {"0%", {"100% sure"}},
           {"_", {"snake_case"}},
           {"e_c", {"snake_case"}},
           {"\\", {"C:\\path"}},
           {":\\p", {"C:\\path"}},
           {"\\%", {}},
       }) {
    EXPECT_EQ(texts(h, c.query), c.found) << c.query;
  }
  core_history_free(h);
}

TEST(HistoryStore, SearchMatchesTextOrNameCaseBlindForAsciiOnly) {
  CoreHistory* h = core_history_open(nullptr);
  core_history_add(h, entry(1, 1, "com.apple.Notes", "Notes", "আমি ভাত খাই").c_str());
  core_history_add(h, entry(2, 2, "org.x", "Writer", "CAFÉ au lait").c_str());
  core_history_add(h, entry(3, 3, "org.y", "Other", "nothing").c_str());
  // "notes" is found through the application name "Notes", because ASCII letters are compared
  // without case.
  EXPECT_EQ(texts(h, "notes"), std::vector<std::string>{"আমি ভাত খাই"});
  EXPECT_EQ(texts(h, "ভাত"), std::vector<std::string>{"আমি ভাত খাই"});
  // The query is trimmed before matching, including the ideographic space U+3000.
  EXPECT_EQ(texts(h, "  ভাত\u3000"), std::vector<std::string>{"আমি ভাত খাই"});  // trimmed
  EXPECT_EQ(texts(h, "café"), std::vector<std::string>{});                      // É is not folded
  // Here c, a and f fold as ASCII while É matches byte for byte, so the text is found.
  EXPECT_EQ(texts(h, "cafÉ"), std::vector<std::string>{"CAFÉ au lait"});
  // Blank, NULL and unreadable queries list everything, newest first.
  std::vector<std::string> newest = {"nothing", "CAFÉ au lait", "আমি ভাত খাই"};
  EXPECT_EQ(texts(h, " \t\n"), newest);
  EXPECT_EQ(texts(h, nullptr), newest);
  EXPECT_EQ(texts(h, "\xc3("), newest);
  core_history_free(h);
}

TEST(HistoryStore, LimitAndOffsetPageNewestFirst) {
  // All entries start at 0 and end at i, and the text is i itself, so the expected lists read off
  // the sort by end time directly.
  CoreHistory* h = core_history_open(nullptr);
  // Added out of order: the order comes from the end times.
  for (int i : {3, 1, 4, 5, 9, 2, 6, 8, 7, 10, 12, 11}) {
    core_history_add(h, entry(0, i, "a", "A", std::to_string(i)).c_str());
  }
  EXPECT_EQ(texts(h, nullptr, 5, 0), (std::vector<std::string>{"12", "11", "10", "9", "8"}));
  EXPECT_EQ(texts(h, nullptr, 5, 5), (std::vector<std::string>{"7", "6", "5", "4", "3"}));
  EXPECT_EQ(texts(h, nullptr, 5, 10), (std::vector<std::string>{"2", "1"}));
  // The texts containing "1" are 12, 11, 10 and 1, newest first. Offset 1 skips 12, and limit 2
  // keeps 11 and 10.
  EXPECT_EQ(texts(h, "1", 2, 1), (std::vector<std::string>{"11", "10"}));
  // An offset equal to the row count, or a limit of 0, gives an empty list.
  EXPECT_EQ(take(core_history_search(h, nullptr, 5, 12)), "[]");
  EXPECT_EQ(take(core_history_search(h, nullptr, 0, 0)), "[]");
  // An offset of UINT32_MAX passes every row and yields nothing, while a limit of UINT32_MAX
  // returns all 12.
  EXPECT_EQ(texts(h, nullptr, UINT32_MAX, UINT32_MAX), std::vector<std::string>{});
  EXPECT_EQ(texts(h, nullptr, UINT32_MAX, 0).size(), 12u);
  core_history_free(h);
}

TEST(HistoryStore, PruneKeepsAnEntryThatEndsAtTheCutOff) {
  CoreHistory* h = core_history_open(nullptr);
  core_history_add(h, entry(0, 99.999, "a", "A", "old").c_str());
  core_history_add(h, entry(0, 100, "a", "A", "boundary").c_str());
  core_history_add(h, entry(0, 100.001, "a", "A", "new").c_str());
  // Pruning at 100 removes only rows ending before 100, so the row ending exactly at 100 stays.
  core_history_prune(h, 100);
  EXPECT_EQ(texts(h, nullptr), (std::vector<std::string>{"new", "boundary"}));
  core_history_prune(h, std::nan(""));  // compares with nothing
  EXPECT_EQ(core_history_count(h), 2u);
  core_history_free(h);
}

TEST(HistoryStore, DeleteRemovesOneRow) {
  CoreHistory* h = core_history_open(nullptr);
  int64_t a = core_history_add(h, entry(0, 1, "a", "A", "a").c_str());
  core_history_add(h, entry(0, 2, "a", "A", "b").c_str());
  core_history_delete(h, a);
  // Deleting an id that no row has changes nothing.
  core_history_delete(h, 12345);
  EXPECT_EQ(texts(h, nullptr), std::vector<std::string>{"b"});
  core_history_free(h);
}

TEST(HistoryStore, NullHandleDoesNothing) {
  // Each call on a null handle answers its empty value (0, 0, or "[]") or does nothing.
  EXPECT_EQ(core_history_add(nullptr, entry(0, 1, "a", "A", "a").c_str()), 0);
  EXPECT_EQ(core_history_count(nullptr), 0u);
  EXPECT_EQ(take(core_history_search(nullptr, "a", 10, 0)), "[]");
  core_history_delete(nullptr, 1);
  core_history_clear(nullptr);
  core_history_prune(nullptr, 1);
  core_history_free(nullptr);
}

TEST(HistoryStore, OneHandleServesManyThreads) {
  CoreHistory* h = core_history_open(nullptr);
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  // Eight threads each add 200 rows and search every 50th iteration on the one handle. No add may
  // return 0, and all 8 × 200 = 1600 rows must be there at the end.
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        if (core_history_add(h, entry(t, i, "a", "A", "x").c_str()) == 0) ++failures;
        if (i % 50 == 0) core_string_free(core_history_search(h, "x", 5, 0));
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(core_history_count(h), 1600u);
  core_history_free(h);
}

// Deleted text must not stay behind in the database file, its free pages or
// the write-ahead log.
TEST_F(HistoryFiles, DeletedTextLeavesTheDisk) {
  fs::path file = root_ / "history.sqlite";
  // Searches the raw bytes of the database and both companions for a marker, so text left in free
  // pages or the log is caught too.
  auto on_disk = [&](const std::string& marker) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
      if (file_bytes(file.string() + suffix).find(marker) != std::string::npos) return true;
    }
    return false;
  };
  CoreHistory* h = core_history_open(file.c_str());
  ASSERT_NE(h, nullptr);
  std::string filler(300, 'f');
  // Fifty rows of about 300 bytes spread the data over several pages, so deleted rows could leave
  // text behind in freed pages.
  for (int i = 0; i < 50; ++i) core_history_add(h, entry(0, i, "a", "A", filler + std::to_string(i)).c_str());
  int64_t one = core_history_add(h, entry(0, 60, "a", "A", "SECRET-ONE").c_str());
  // SECRET-OLD ends at 10, before the prune cut-off of 11. SECRET-ALL ends at 70, so it survives
  // the prune and goes only with the clear.
  core_history_add(h, entry(0, 10, "a", "A", "SECRET-OLD").c_str());
  core_history_add(h, entry(0, 70, "a", "A", "SECRET-ALL").c_str());
  // The marker must be on disk first; otherwise the later negative checks would prove nothing.
  ASSERT_TRUE(on_disk("SECRET-ONE"));

  core_history_delete(h, one);
  EXPECT_FALSE(on_disk("SECRET-ONE"));
  core_history_prune(h, 11);
  EXPECT_FALSE(on_disk("SECRET-OLD"));
  EXPECT_TRUE(on_disk("SECRET-ALL"));
  core_history_clear(h);
  EXPECT_FALSE(on_disk("SECRET-ALL"));
  EXPECT_FALSE(on_disk(filler));
  // After the clear, the write-ahead log must be zero bytes long.
  EXPECT_EQ(fs::file_size(file.string() + "-wal"), 0u);
  core_history_free(h);
}

// ---- The recorder ----------------------------------------------------------------

namespace {

// Owns a recorder with a 120-second idle limit and frees it when the object leaves scope. It turns
// the engine's JSON answers into entries.
struct Recorder {
  CoreRecorder* r = core_recorder_new(120);
  ~Recorder() { core_recorder_free(r); }

  // The finished entry as a record, or nothing.
  std::optional<history::Entry> record(const char* text, const char* app, double at, const char* name = nullptr) {
    // When no name is given, the application id also serves as its name.
    return read(core_recorder_record(r, text, app, name ? name : app, at));
  }
  std::optional<history::Entry> flush() { return read(core_recorder_flush(r)); }
  void back(const char* app, double at) { core_recorder_delete_backward(r, app, at); }
  std::string text() { return take(core_recorder_text(r)); }

  // Null means no session was finished. Otherwise the JSON must read as an entry, and the EXPECT
  // marks the test failed if it does not.
  static std::optional<history::Entry> read(char* json) {
    if (json == nullptr) return std::nullopt;
    auto e = history::read_entry(take(json));
    EXPECT_TRUE(e);
    return e;
  }
};

}  // namespace

TEST(HistoryRecorder, AnswersTheFinishedSessionAsEntryJson) {
  CoreRecorder* r = core_recorder_new(120);
  // The same application with a short gap keeps the session open, so nothing comes back yet.
  EXPECT_EQ(core_recorder_record(r, "আমি ", "com.apple.Notes", "Notes", 10.25), nullptr);
  EXPECT_EQ(core_recorder_record(r, "ভাত", "com.apple.Notes", "Notes", 12), nullptr);
  // The record from another application at 13 finishes the session. The texts are joined as given,
  // the end is the last recorded time (12), not 13, and the id is 0.
  EXPECT_EQ(take(core_recorder_record(r, "x", "org.other", "Other", 13)),
            R"({"id":0,"started":10.25,"ended":12.0,"appId":"com.apple.Notes","appName":"Notes","text":"আমি ভাত"})");
  core_recorder_free(r);
}

TEST(HistoryRecorder, EmptyTextChangesNothing) {
  Recorder rec;
  rec.record("hello", "a", 1);
  // Empty, null or unreadable text does not switch the application or move the end time. So the
  // flush still gives application "a" ending at 1.
  EXPECT_FALSE(rec.record("", "b", 2));
  EXPECT_FALSE(rec.record(nullptr, "b", 3));
  EXPECT_FALSE(rec.record("\xff", "b", 3));  // invalid UTF-8 reads as empty
  EXPECT_EQ(rec.text(), "hello");
  auto e = rec.flush();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->app_id, "a");
  EXPECT_EQ(e->ended, 1);
}

TEST(HistoryRecorder, IdleGapAtTheLimitExtendsAndPastItCuts) {
  Recorder rec;
  EXPECT_FALSE(rec.record("one ", "a", 1000));
  // The gap 1120 − 1000 = 120 equals the limit and extends the session. The next gap, 120.001, is
  // above it and cuts, giving back "one two" with its trailing space trimmed and ending at 1120.
  EXPECT_FALSE(rec.record("two ", "a", 1120));  // exactly 120 s
  auto e = rec.record("three", "a", 1240.001);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->text, "one two");
  EXPECT_EQ(e->started, 1000);
  EXPECT_EQ(e->ended, 1120);
  auto next = rec.flush();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->text, "three");
  EXPECT_EQ(next->started, 1240.001);
}

TEST(HistoryRecorder, ClockSetBackAndTimesThatAreNotNumbersExtend) {
  Recorder rec;
  rec.record("a", "x", 1000);
  EXPECT_FALSE(rec.record("b", "x", 10));            // negative gap
  EXPECT_FALSE(rec.record("c", "x", std::nan("")));  // gap is not a number
  EXPECT_FALSE(rec.record("d", "x", 5000));          // NaN − anything is not above the limit
  // The recorded pieces are joined with nothing added between them.
  EXPECT_EQ(rec.text(), "abcd");
  // No gap can be above a NaN limit, so sessions are never cut for idleness.
  core_recorder_set_idle_limit(rec.r, std::nan(""));
  EXPECT_FALSE(rec.record("e", "x", 1e9));  // no limit at all
  EXPECT_EQ(rec.text(), "abcde");
}

TEST(HistoryRecorder, ASetLimitCutsAfterLongerPauses) {
  Recorder rec;
  // With a limit of 60, a gap of exactly 60 extends the session and a gap of 60.5 cuts it.
  core_recorder_set_idle_limit(rec.r, 60);
  rec.record("a", "x", 0);
  EXPECT_FALSE(rec.record("b", "x", 60));
  EXPECT_TRUE(rec.record("c", "x", 120.5));
}

TEST(HistoryRecorder, AnotherApplicationFinishesTheSession) {
  Recorder rec;
  rec.record("hello", "a", 1, "First name");
  rec.record(" world", "a", 2, "Renamed");  // same id: same session, first name kept
  auto e = rec.record("next", "b", 3);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->app_name, "First name");
  EXPECT_EQ(e->text, "hello world");
  // The record that finished the old session starts the new one with its own text.
  EXPECT_EQ(rec.text(), "next");
}

TEST(HistoryRecorder, SessionsWithoutLettersAreDropped) {
  struct Case {
    const char* text;
    bool kept;
  };
  for (const Case& c : std::vector<Case>{
           {"   ", false},
           {"123 456", false},
           {"?! ... ।", false},
           {"😀👍", false},
           {"১২৩", false},  // Bengali digits are not letters
           {"ক", true},
           {"\u09be", true},  // a vowel sign is alphabetic
           {"x", true},
           {"12a", true},
       }) {
    Recorder rec;
    rec.record(c.text, "a", 1);
    // The record from application "b" finishes the first session. An entry comes back only when
    // the first text held a letter.
    EXPECT_EQ(rec.record("next", "b", 2).has_value(), c.kept) << c.text;
  }
}

TEST(HistoryRecorder, TextComesBackWithoutSurroundingWhiteSpace) {
  Recorder rec;
  // The no-break space, newline, tab and ideographic space around the text are all trimmed.
  rec.record("\u00a0 \n আমি ভাত\t \u3000", "a", 1);
  EXPECT_EQ(rec.flush()->text, "আমি ভাত");
}

TEST(HistoryRecorder, DeleteBackwardRemovesWholeCharactersOfItsOwnApplication) {
  Recorder rec;
  // The three characters take 1, 3 and 4 bytes in UTF-8, and each deletion removes one whole
  // character rather than one byte.
  rec.record("aক😀", "a", 1);
  rec.back("b", 5);  // another application: nothing
  EXPECT_EQ(rec.text(), "aক😀");
  rec.back("a", 6);
  EXPECT_EQ(rec.text(), "aক");
  rec.back("a", 7);
  EXPECT_EQ(rec.text(), "a");
  auto e = rec.flush();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->ended, 7);  // the last deletion, not the flush
  EXPECT_EQ(e->started, 1);
}

TEST(HistoryRecorder, DeletingEverythingThenTypingStartsAfresh) {
  Recorder rec;
  rec.record("ab", "a", 1);
  rec.back("a", 2);
  rec.back("a", 3);
  rec.back("a", 4);  // nothing left to delete; the moment is not taken
  EXPECT_EQ(rec.text(), "");
  // The gap from 3 to 500 is past the limit, but the session is empty, so no entry comes back and
  // the new session starts at 500.
  EXPECT_FALSE(rec.record("cd", "a", 500));  // empty session: no entry, new start
  auto e = rec.flush();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->started, 500);
  EXPECT_EQ(e->text, "cd");

  // Across sessions: deleting empties the session and the next application
  // finishes nothing.
  rec.record("x", "a", 600);
  // Deleting "x" empties the session, so the switch to "b" finishes nothing.
  rec.back("a", 601);
  EXPECT_FALSE(rec.record("y", "b", 602));
  EXPECT_EQ(rec.text(), "y");
  rec.back("a", 603);  // the old application no longer owns the session
  EXPECT_EQ(rec.text(), "y");
}

TEST(HistoryRecorder, FlushAnswersOnce) {
  Recorder rec;
  // Flushing with no session answers nothing. The second flush after a session answers nothing
  // too, because the first one already took it.
  EXPECT_FALSE(rec.flush());
  rec.record("hello", "a", 1);
  EXPECT_TRUE(rec.flush());
  EXPECT_FALSE(rec.flush());
  EXPECT_FALSE(rec.record("again", "a", 2));  // the first record after a flush
  EXPECT_EQ(rec.flush()->started, 2);
}

TEST(HistoryRecorder, NullHandleDoesNothing) {
  // Every recorder call on a null handle answers null or does nothing.
  EXPECT_EQ(core_recorder_record(nullptr, "a", "b", "c", 1), nullptr);
  EXPECT_EQ(core_recorder_flush(nullptr), nullptr);
  EXPECT_EQ(core_recorder_text(nullptr), nullptr);
  core_recorder_delete_backward(nullptr, "b", 1);
  core_recorder_set_idle_limit(nullptr, 1);
  core_recorder_free(nullptr);
}

// The summary read inside the engine is the summary of the same newest
// entries handed over as JSON.
TEST(HistoryStore, SummaryOfTheStoreEqualsTheSummaryOfItsEntries) {
  // core_history_summary takes the store's newest limit entries in place of the empty entries
  // array. Its result must equal the plain insights summary of the same entries fetched by search,
  // with the same daily and today members.
  CoreHistory* h = core_history_open(nullptr);
  const char* texts[] = {"আমি ভাত খাই", "ok thanks", "আমি বাড়ি যাই", "কাল দেখা হবে", "meeting at 5"};
  for (int i = 0; i < 5; ++i)
    core_history_add(
        h, entry(1741690000 + i * 600, 1741690030 + i * 600, i % 2 ? "slack" : "gedit", "A", texts[i]).c_str());
  const std::string daily = R"("daily":{"2025-03-10":12,"2025-03-11":7},"today":"2025-03-11")";
  for (uint32_t limit : {5u, 3u}) {
    const std::string entries = take(core_history_search(h, nullptr, limit, 0));
    EXPECT_EQ(take(core_history_summary(h, limit, ("{\"entries\":[]," + daily + "}").c_str())),
              take(core_insights_summary(("{\"entries\":" + entries + "," + daily + "}").c_str())))
        << limit;
  }
  // A null handle summarises no entries, and input that is not JSON answers "{}".
  EXPECT_EQ(take(core_history_summary(nullptr, 5, ("{\"entries\":[]," + daily + "}").c_str())),
            take(core_insights_summary(("{\"entries\":[]," + daily + "}").c_str())));
  EXPECT_EQ(take(core_history_summary(h, 5, "not json")), "{}");
  core_history_free(h);
}
