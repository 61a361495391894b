// The engine's files as several processes, a crash, a read-only folder and
// a full disk leave them: real processes (files_driver), real files.
#include "files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "personal.h"
#include "selections.h"
#include "test_files.h"
#include "zarvik/core.h"

// Passed to posix_spawn so each driver runs with the same environment as the test process.
extern char** environ;

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Builds the driver's argv: the driver's path first, then the given arguments, then the null
// terminator posix_spawn needs. The char pointers point into `all`, which outlives the spawn call.
// Returns -1 when the spawn fails, so callers assert a positive pid before waiting.
pid_t start_driver(const std::vector<std::string>& args) {
  std::vector<std::string> all = {ZARVIK_FILES_DRIVER};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// A normal exit gives its exit code, while a death by signal gives 128 plus the signal number, as
// shells report it. For example, SIGKILL (9) gives 137.
int wait_for(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Names in the folder, without the lock files the writers share.
std::vector<std::string> names_in(const fs::path& folder) {
  // Sorted so the result can be compared with a fixed list whatever order the directory yields.
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().extension() != ".lock") out.push_back(e.path().filename());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// json::parse throws on malformed text, so a broken file fails the test through the exception.
json read_json(const fs::path& p) { return json::parse(slurp(p)); }

// Masks to the permission bits, including setuid, setgid and sticky, dropping the file-type bits
// so a result compares directly with 0700 or 0600. The stat result is ignored; on failure the
// zeroed struct yields 0.
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// Three drivers, tagged a, b and c, each add 400 words made distinct by tag and index. Any write
// lost to another process shows up as a total below 3 × 400 = 1200.
TEST(SeveralProcesses, ShareOneFolderWithoutLosingAnything) {
  TempFolder dir;
  constexpr int kEach = 400;
  std::vector<pid_t> drivers;
  for (const char* tag : {"a", "b", "c"})
    drivers.push_back(start_driver({"write", dir.path, tag, std::to_string(kEach)}));
  for (pid_t pid : drivers) {
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait_for(pid), 0) << "a driver read a file that was not whole JSON";
  }
  EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"learned.json", "selections.json", "spelling-words.json"}))
      << "nothing set aside, no temporary file left";

  const json words = read_json(dir / "spelling-words.json");
  // Counting distinct entries means a duplicated word cannot make up for a lost one.
  std::set<std::string> distinct(words.begin(), words.end());
  EXPECT_EQ(distinct.size(), 3u * kEach);
  EXPECT_EQ(read_json(dir / "selections.json").size(), 3u * kEach);
  // Each driver iteration learns আমি once, so the merged count must be 1200.
  EXPECT_EQ(read_json(dir / "learned.json")["words"]["আমি"], 3 * kEach);
}

// Twelve rounds, each killing a fresh churn driver between 300 and 900 ms after it starts. The
// fixed seed 17 makes the kill times repeat from run to run, and each round's tag keeps its words
// apart from earlier rounds.
TEST(SeveralProcesses, KilledWhileSavingLeavesEveryFileWhole) {
  TempFolder dir;
  std::mt19937 rng(17);
  for (int round = 0; round < 12; ++round) {
    const std::string tag(1, static_cast<char>('a' + round));
    pid_t pid = start_driver({"churn", dir.path, tag});
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(300, 900)(rng)));
    ::kill(pid, SIGKILL);
    // Matches wait_for's encoding of a signal death, showing the driver was killed rather than
    // having exited on its own.
    EXPECT_EQ(wait_for(pid), 128 + SIGKILL);
    for (const char* name : {"learned.json", "selections.json", "spelling-words.json"}) {
      // A driver killed before its first save may leave a file not yet created.
      if (!fs::exists(dir / name)) continue;
      EXPECT_TRUE(json::accept(slurp(dir / name))) << name << " after round " << round;
    }
    // kept_aside must find nothing for each of the three files after every round.
    EXPECT_TRUE(kept_aside(dir.path, "selections.json").empty());
    EXPECT_TRUE(kept_aside(dir.path, "spelling-words.json").empty());
    EXPECT_TRUE(kept_aside(dir.path, "learned.json").empty());
  }
}

// While another process holds a file's lock (or the disk is slow), the
// calls that the typing thread makes still return: were they to wait for
// the lock, which is only released after them, the test would never end.
TEST(TypingPath, NeverWaitsForTheFileLock) {
  // The locks sit in optionals so they can be released partway through with reset().
  TempFolder dir;
  std::optional<zarvik::files::FileLock> held_picks, held_words;
  held_picks.emplace(dir / "selections.json");
  held_words.emplace(dir / "learned.json");
  auto picks = zarvik::suggest::load_selections(dir / "selections.json");
  auto learned = zarvik::personal::open(dir / "learned.json");
  // One hundred records while both locks are held. The counts checked below show they were all
  // kept in memory.
  for (int i = 0; i < 100; ++i) {
    zarvik::suggest::record_selection(picks, "ami", "আমি");
    zarvik::personal::record(learned, std::nullopt, "আমি", true);
  }
  EXPECT_EQ(zarvik::suggest::lookup_selection(picks, "ami"), "আমি");
  EXPECT_EQ(zarvik::personal::word_count(learned, "আমি"), 100u);
  // With the lock held, nothing reached disk.
  EXPECT_FALSE(fs::exists(dir / "selections.json")) << "the writer waits for the lock, not the caller";

  // Releasing the locks lets the flushes write. The picks file then holds exactly the one pair
  // recorded.
  held_picks.reset();
  held_words.reset();
  EXPECT_TRUE(zarvik::suggest::flush_selections(picks));
  EXPECT_TRUE(zarvik::personal::flush(learned));
  EXPECT_EQ(slurp(dir / "selections.json"), R"({"ami":"আমি"})");
  EXPECT_EQ(zarvik::personal::load_learned(dir / "learned.json").words.at("আমি"), 100u);
}

// --- file systems that refuse writes ------------------------------------------

// A small tmpfs of our own, where the test may mount one (root in a
// container or a machine of its own); none elsewhere.
size_t count_of(const std::string& text, const std::string& what) {
  // Restarts the search one past each match, so overlapping occurrences are counted too. Used to
  // check that a failed save is reported exactly once.
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void write_defaults(const fs::path& folder) {
  // One pick and one spelling word on disk. These are the contents the refusing-file-system tests
  // expect to stay untouched.
  spit(folder / "selections.json", R"({"ami":"আমি"})");
  spit(folder / "spelling-words.json", R"(["কখগ"])");
}

TEST(FileSystems, ReadOnlyFolderReportsOnceAndKeepsWorkingFromMemory) {
  SmallFileSystem fs_("1m");
  // The test is skipped rather than failed where a tmpfs cannot be mounted.
  if (!fs_.mounted) GTEST_SKIP() << "cannot mount a tmpfs here (needs root); the read-only case is not run";
  write_defaults(fs_.dir.path);
  ASSERT_TRUE(fs_.read_only());

  CoreEngine* e = core_engine_new((fs_.dir / "selections.json").c_str());
  core_spell_load_words(e, (fs_.dir / "spelling-words.json").c_str());
  // Captures stderr across three selection flushes and two spelling flushes, so a failure repeated
  // on every flush can be checked to be reported only once per file.
  testing::internal::CaptureStderr();
  for (const char* roman : {"tumi", "se", "amra"}) {
    core_engine_record_selection(e, "শব্দ", roman);
    core_engine_flush(e);
  }
  core_spell_add(e, "চছজ");
  core_engine_flush(e);
  core_spell_add(e, "ঝঞট");
  core_engine_flush(e);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(count_of(said, "could not save selections.json"), 1u) << said;
  EXPECT_EQ(count_of(said, "could not save spelling-words.json"), 1u) << said;
  EXPECT_EQ(said.find("শব্দ"), std::string::npos) << "never the typed text";

  // 4 = the pick on disk plus the three recorded; the word list likewise holds the one loaded word
  // and the two added.
  EXPECT_EQ(core_selections_count(e), 4u);
  char* words = core_spell_words(e);
  EXPECT_EQ(std::string(words), R"(["কখগ","চছজ","ঝঞট"])");
  core_string_free(words);
  EXPECT_EQ(slurp(fs_.dir / "selections.json"), R"({"ami":"আমি"})");
  core_engine_free(e);
}

TEST(FileSystems, FullDiskKeepsTheOldFilesAndSavesOnceThereIsRoom) {
  SmallFileSystem fs_("256k");
  if (!fs_.mounted) GTEST_SKIP() << "cannot mount a tmpfs here (needs root); the full-disk case is not run";
  write_defaults(fs_.dir.path);
  CoreEngine* e = core_engine_new((fs_.dir / "selections.json").c_str());
  core_spell_load_words(e, (fs_.dir / "spelling-words.json").c_str());
  {
    // Fill what is left.
    std::ofstream filler(fs_.dir / "filler", std::ios::binary);
    // Writes 4096-byte blocks until a write fails, leaving the file system full.
    std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  }
  testing::internal::CaptureStderr();
  // Roman keys of 3000 characters make each save of the picks file large.
  const std::string long_word(3000, 'k');
  for (int i = 0; i < 5; ++i) {
    core_engine_record_selection(e, "শব্দ", (long_word + static_cast<char>('a' + i)).c_str());
    core_engine_flush(e);
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(count_of(said, "could not save selections.json"), 1u) << said;
  EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
  EXPECT_EQ(slurp(fs_.dir / "selections.json"), R"({"ami":"আমি"})");
  // 6 = the pick on disk plus the five that failed to save.
  EXPECT_EQ(core_selections_count(e), 6u);

  fs::remove(fs_.dir / "filler");
  core_engine_record_selection(e, "আর", "ar");
  core_engine_flush(e);
  // 7 = the pick on disk, the five unsaved picks and the new one.
  EXPECT_EQ(read_json(fs_.dir / "selections.json").size(), 7u) << "the picks that failed to save come along";
  core_engine_free(e);
}

// --- rights -----------------------------------------------------------------

TEST(Rights, FilesAndFoldersAreTheUsersAloneWhateverTheUmask) {
  TempFolder dir;
  // With umask 0, default creation would leave files 0666 and folders 0777, so the 0700 and 0600
  // results show the engine sets the modes itself. The old umask is restored after.
  const mode_t old = ::umask(0);
  // Neither folder exists yet, so the engine must create both levels.
  const fs::path data = dir / "made" / "here";
  CoreEngine* e = core_engine_new((data / "selections.json").c_str());
  core_spell_load_words(e, (data / "spelling-words.json").c_str());
  core_engine_record_selection(e, "আমি", "ami");
  core_spell_add(e, "কখগ");
  core_engine_seed(e, R"(["আমি ভাত খাই"])");
  core_engine_learning_sent(
      e, R"({"installId":"i","platform":"p","version":"v","week":"2025-W01","words":["কখ"],"pairs":[]})");
  core_engine_flush(e);
  core_engine_free(e);
  CoreHistory* h = core_history_open((data / "history.sqlite").c_str());
  core_history_free(h);
  ::umask(old);

  EXPECT_EQ(mode_of(dir / "made"), 0700u);
  EXPECT_EQ(mode_of(data), 0700u);
  size_t files = 0;
  for (const auto& f : fs::directory_iterator(data)) {
    EXPECT_EQ(mode_of(f.path()), 0600u) << f.path().filename();
    ++files;
  }
  EXPECT_GE(files, 5u);  // the four JSON files, their locks and the history

  // A file of ours that others could read is tightened once it reads well;
  // one that does not read is left for the save that keeps it aside.
  TempFolder other;
  write_defaults(other.path);
  // Unreadable JSON. The test expects this file to keep its 0644 mode after loading.
  spit(other / "learned.json", "{");
  for (const char* name : {"selections.json", "spelling-words.json", "learned.json"})
    ::chmod((other / name).c_str(), 0644);
  CoreEngine* again = core_engine_new((other / "selections.json").c_str());
  core_spell_load_words(again, (other / "spelling-words.json").c_str());
  EXPECT_EQ(mode_of(other / "selections.json"), 0600u);
  EXPECT_EQ(mode_of(other / "spelling-words.json"), 0600u);
  EXPECT_EQ(mode_of(other / "learned.json"), 0644u);
  core_engine_free(again);
}

}  // namespace
