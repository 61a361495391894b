// Sync rounds against a real HTTP server on 127.0.0.1 (tools/dictionary-server):
// both answer forms, 304, gzip, every failure, the lock and the timing
// files, the client's proxy and TLS rules, the registry, and one run of the
// real worker thread under an engine.
#include "dictionary_sync.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "suggest.h"
#include "sync_server.h"
#include "test_files.h"

using namespace zarvik;
using namespace zarvik::dictionary_sync;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Nanoseconds per second. The rig's clock and `env.now_ns` count in nanoseconds, so whole seconds
// are multiplied by this before they are added to `now`.
constexpr int64_t kSecond = 1'000'000'000;

// Five entries over four sources. The "english" value is an object, not a string. "তিন " has a
// trailing space, which the applied spelling fixes must no longer have (see the `zzqthree` check).
const std::string kSnapshot = R"({"format":1,"entries":[{"source":"standard","key":"zzqone","value":"এক"},)"
                              R"({"source":"autocorrect","key":"zzqtwo","value":"দুই"},)"
                              R"({"source":"english","key":"zarvik","value":{"en":"zarvik","bn":["জারভিক"]}},)"
                              R"({"source":"standard","key":"zzqthree","value":"তিন "},)"
                              R"({"source":"suffix","key":"zzqfour","value":"চার"}]})";
// An empty entry list. The failure cases store it first, so there is a known earlier digest to
// send as the entity tag and to find unchanged afterwards.
const std::string kEarlier = R"({"format":1,"entries":[]})";

// The digest as coreutils computes it, not the code under test.
std::string sha256sum(const std::string& text) {
  // Writes the text to a temporary file, lets coreutils hash it into a second file, and keeps the
  // first 64 characters: the hex digest, before the file name that sha256sum prints after it.
  TempFolder dir;
  spit(dir / "in", text);
  std::string command = "sha256sum " + (dir / "in").string() + " > " + (dir / "out").string();
  EXPECT_EQ(std::system(command.c_str()), 0);
  return slurp(dir / "out").substr(0, 64);
}

// One isolated data folder per test, with a fake clock. Time moves only when a test changes `now`,
// and sleeping returns at once, so back-off waits cost nothing.
struct Rig {
  TempFolder data;
  fs::path folder = data / "shared-dictionaries";
  std::shared_ptr<SyncHandle> handle = std::make_shared<SyncHandle>();
  // Nanoseconds since 1970. The checked file holds this value in whole seconds (`now_s`).
  int64_t now = 1'800'000'000 * kSecond;

  Rig() { fs::create_directories(folder); }
  int64_t now_s() const { return now / kSecond; }
  // The time-out defaults to 20 s. The failure test passes 300 ms so a slow answer ends quickly.
  Worker worker(const std::string& site, std::chrono::milliseconds timeout = 20s) {
    Environment env;
    // The lambda captures `this`, so the worker sees every later change to `now`. The rig must
    // outlive the worker.
    env.now_ns = [this] { return now; };
    env.sleep = [](std::chrono::seconds) {};
    env.fetch.timeout = timeout;
    return Worker({folder, site, handle}, env);
  }
  fs::path snapshot_file(const std::string& text) {
    spit(data / "snapshot.json", text);
    return data / "snapshot.json";
  }
  // Stores a snapshot as another process would. The digest comes from coreutils, not from the code
  // under test.
  void store(const std::string& body) { spit(folder / "approved.json", encode_cached({sha256sum(body), body})); }
  // Returns "(none)" for an absent file, so absence can be compared like any content.
  std::string file(const std::string& name) const {
    return fs::exists(folder / name) ? slurp(folder / name) : "(none)";
  }
};

}  // namespace

// The single-body form takes one request. The paged form has 5 entries at 2 per page, which is 3
// pages, so the manifest plus 3 pages makes 4 requests.
TEST(SyncRound, BothFormsStorePublishAndThenAnswer304) {
  struct Form {
    std::vector<std::string> args;
    size_t requests;
  };
  for (const Form& form : {Form{{}, 1}, Form{{"--form", "paged", "--page-entries", "2", "--gzip"}, 4}}) {
    Rig r;
    SyncServer server(r.snapshot_file(kSnapshot), form.args);
    ASSERT_TRUE(server.running());
    Worker w = r.worker(server.site());
    PassReport report = w.pass();
    ASSERT_EQ(report.round, PassReport::Round::succeeded) << report.message;
    EXPECT_EQ(report.wait, 10s);

    auto applied = r.handle->current();
    ASSERT_TRUE(applied);
    auto stored = read_cached(r.folder / "approved.json");
    // Index 0 is a successfully read record. Its stored digest must be the one the handle
    // publishes.
    ASSERT_EQ(stored.index(), 0u);
    EXPECT_EQ(std::get<0>(stored).sha256, applied->digest);
    // The single form stores the served bytes verbatim. The paged form stores a re-serialised text
    // with keys in sorted order ("entries" before "format", "key" before "source"), so its digest
    // differs from `sha256sum(kSnapshot)`.
    if (form.args.empty()) {
      EXPECT_EQ(applied->digest, sha256sum(kSnapshot));
      EXPECT_EQ(std::get<0>(stored).body, kSnapshot);
    } else {
      // Paged: the canonical text, whose digest the server computed with Python.
      EXPECT_TRUE(std::get<0>(stored).body.starts_with(R"({"entries":[{"key":"zzqone","source":"standard")"));
      EXPECT_TRUE(std::get<0>(stored).body.ends_with(R"(],"format":1})"));
    }
    EXPECT_EQ(applied->dictionary_data->autocorrect.at("zzqtwo"), "দুই");
    EXPECT_EQ(applied->spelling_fixes.at("zzqthree"), "তিন");
    // A successful round records the pass time in whole seconds.
    EXPECT_EQ(r.file("checked"), std::to_string(r.now_s()));
    EXPECT_FALSE(fs::exists(r.folder / "download.lock"));

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), form.requests);
    EXPECT_EQ(requests[0].path, "/api/zarvik/dictionaries");
    EXPECT_EQ(requests[0].if_none_match, "");
    // Request i asks for page i-1 of the revision the manifest named, and that revision is the
    // digest finally applied.
    for (size_t i = 1; i < requests.size(); ++i) {
      EXPECT_EQ(requests[i].path,
                "/api/zarvik/dictionaries?revision=" + applied->digest + "&page=" + std::to_string(i - 1));
    }

    // Within 300 s nothing is asked; then the stored digest is the entity tag.
    r.now += 299 * kSecond;
    // 299 s after the success is under the 300 s spacing, so no request is made. The next pass, at
    // exactly 300 s, runs a round.
    EXPECT_EQ(w.pass().round, PassReport::Round::skipped);
    EXPECT_EQ(server.requests().size(), form.requests);
    r.now += 1 * kSecond;
    report = w.pass();
    EXPECT_EQ(report.round, PassReport::Round::succeeded) << report.message;
    // The entity tag is the stored digest in double quotes. Even the paged form adds only one
    // request, so the answer was a 304 without pages.
    EXPECT_EQ(server.requests().back().if_none_match, "\"" + applied->digest + "\"");
    EXPECT_EQ(server.requests().size(), form.requests + 1);
    // It is the same shared object: a 304 neither rebuilds nor republishes.
    EXPECT_EQ(r.handle->current(), applied);
    EXPECT_EQ(r.file("checked"), std::to_string(r.now_s()));
  }
}

// The request count in each case shows where the round stopped. For example, `page-status=410@1`
// fails on the third request (manifest, page 0, page 1), and `count=4` is only noticed after all 4
// requests.
TEST(SyncRound, FailedRoundsChangeNothingAndStopAtTheFirstFault) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
    size_t requests;  // none after the failing one
  };
  const std::vector<std::string> paged = {"--form", "paged", "--page-entries", "2"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> a = paged;
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  // Paged cases share `--page-entries 2`, giving 3 pages for kSnapshot. The `pages=` faults name
  // counts that differ from that.
  const std::vector<Case> cases = {
      {{"--fault", "redirect"}, "Unexpected dictionary response", 1},
      {{"--fault", "status=204"}, "Unexpected dictionary response", 1},
      {{"--fault", "status=500"}, "500", 1},
      {{"--fault", "etag=upper"}, "Dictionary response checksum mismatch", 1},
      {{"--fault", "etag=unquoted"}, "Dictionary response checksum mismatch", 1},
      {{"--fault", "etag=none"}, "Dictionary response checksum mismatch", 1},
      {{"--fault", "etag=wrong", "--gzip"}, "Dictionary response checksum mismatch", 1},
      {with({"--fault", "etag=weak"}), "Invalid dictionary manifest", 1},
      {with({"--fault", "revision=upper"}), "Invalid snapshot revision", 1},
      {with({"--fault", "pages=0"}), "Invalid snapshot pages", 1},
      {with({"--fault", "pages=257"}), "Invalid snapshot pages", 1},
      {with({"--fault", "pages=2"}), "Inconsistent dictionary pages", 2},
      {with({"--fault", "count=4"}), "Incomplete dictionary snapshot", 4},
      {with({"--fault", "page-status=410@1"}), "410", 3},
      {with({"--fault", "page-status=204@1"}), "Snapshot changed while downloading", 3},
      {with({"--fault", "page-status=302@0"}), "Snapshot changed while downloading", 2},
      {with({"--fault", "page-revision=1"}), "Inconsistent dictionary pages", 3},
      {with({"--fault", "page-etag=2"}), "Dictionary page checksum mismatch", 4},
      {with({"--fault", "page-pad=2000001", "--gzip"}), "Dictionary response too large", 2},
  };
  for (const Case& c : cases) {
    Rig r;
    r.store(kEarlier);
    const std::string approved = r.file("approved.json");
    SyncServer server(r.snapshot_file(kSnapshot), c.args);
    ASSERT_TRUE(server.running());
    PassReport report = r.worker(server.site()).pass();
    // The last argument serves only as a label in failure output. For two cases it is "--gzip"
    // rather than the fault.
    std::string name = c.args.back();
    EXPECT_EQ(report.round, PassReport::Round::failed) << name;
    EXPECT_NE(report.message.find(c.message), std::string::npos) << name << ": " << report.message;
    EXPECT_EQ(report.wait, 60s) << name;
    EXPECT_EQ(server.requests().size(), c.requests) << name;
    // The first request already carries the earlier digest, so the stored snapshot was read before
    // asking.
    EXPECT_EQ(server.requests().front().if_none_match, "\"" + sha256sum(kEarlier) + "\"") << name;
    EXPECT_EQ(r.file("approved.json"), approved) << name;
    // What the engines have is the stored snapshot, taken up at the start of
    // the pass, not anything of the failed round.
    ASSERT_TRUE(r.handle->current()) << name;
    EXPECT_EQ(r.handle->current()->digest, sha256sum(kEarlier)) << name;
    // A failed round records a time 240 s in the past. With the 300 s spacing, the next round is
    // due after 300 − 240 = 60 s, which matches the 60 s wait.
    EXPECT_EQ(r.file("checked"), std::to_string(r.now_s() - 240)) << name;
    EXPECT_FALSE(fs::exists(r.folder / "download.lock")) << name;
  }

  // A slow answer ends at the time-out, which tests set short.
  Rig r;
  SyncServer slow(r.snapshot_file(kSnapshot), {"--fault", "delay=3"});
  // The 300 ms time-out ends the fetch with a "timed out" message, and no file is stored.
  PassReport report = r.worker(slow.site(), 300ms).pass();
  EXPECT_EQ(report.round, PassReport::Round::failed);
  EXPECT_NE(report.message.find("timed out"), std::string::npos) << report.message;
  EXPECT_EQ(r.file("approved.json"), "(none)");
}

// --- hostile servers and full disks -------------------------------------------------

TEST(SyncHostile, OversizedEntriesAreRefusedBeforeAnythingIsStored) {
  // Each snapshot is within every size limit of the transfer.
  for (const std::string fault : {"english-spellings=300000", "english-spellings=33"}) {
    // Both faults must be refused for their content, with nothing stored and nothing published.
    Rig r;
    SyncServer server(r.snapshot_file(kEarlier), {"--fault", fault});
    ASSERT_TRUE(server.running());
    PassReport report = r.worker(server.site()).pass();
    EXPECT_EQ(report.round, PassReport::Round::failed) << fault;
    EXPECT_EQ(report.message, "Too many English spellings") << fault;
    EXPECT_EQ(r.file("approved.json"), "(none)") << fault;
    EXPECT_FALSE(r.handle->current()) << fault;
  }
}

// Uses lstat so a link's own mode is read. It keeps the permission, setuid, setgid and sticky
// bits. If lstat fails, the zeroed struct gives 0.
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// The folder "made" does not exist yet, so `prepare` creates the whole tree. The expected modes
// are the same under umask 022 and 0.
TEST(SyncFiles, EverythingSyncMakesIsTheUsersAloneWhateverTheUmask) {
  for (const mode_t mask : {mode_t{022}, mode_t{0}}) {
    Rig r;
    const fs::path data = r.data / "made";
    SyncServer server(r.snapshot_file(kSnapshot));
    ASSERT_TRUE(server.running());
    // The umask is process-wide. It is restored before the ASSERTs, because a failing ASSERT
    // returns early and would otherwise leave it changed for later tests.
    const mode_t old = ::umask(mask);
    Environment env;
    env.now_ns = [&r] { return r.now; };
    env.sleep = [](std::chrono::seconds) {};
    Worker w({data / "shared-dictionaries", server.site(), r.handle}, env);
    const bool prepared = w.prepare();
    PassReport report = w.pass();
    ::umask(old);
    ASSERT_TRUE(prepared);
    ASSERT_EQ(report.round, PassReport::Round::succeeded) << report.message;
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(data)) {
      EXPECT_EQ(mode_of(e.path()), e.is_directory() ? 0700u : 0600u) << e.path() << " umask " << mask;
      files += e.is_regular_file();
    }
    EXPECT_EQ(mode_of(data), 0700u);
    // Exactly these two regular files remain: no lock and no temporary.
    EXPECT_EQ(files, 2u);  // approved.json and checked
  }
}

// A process number no process has now.
pid_t gone_process() {
  // The child exits at once and is reaped, which frees its number. An unreaped zombie would still
  // hold it.
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST(SyncFiles, AFullDiskLeavesNoTemporaryAndWhatACrashLeftIsSwept) {
  // A 256 KiB tmpfs. The snapshot below carries 100 values of 4000 bytes each, about 400,000 bytes
  // in total, which is more than 262,144, so storing it must fail.
  SmallFileSystem disk("256k");
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here (needs root); the full-disk case is not run";
  Rig r;
  const fs::path folder = disk.dir / "shared-dictionaries";
  std::string big = R"({"format":1,"entries":[)";
  for (int i = 0; i < 100; ++i)
    big += (i ? "," : "") + std::string(R"({"source":"autocorrect","key":"zzq)") + std::to_string(i) +
           R"(","value":")" + std::string(4000, 'x') + "\"}";
  big += "]}";
  SyncServer server(r.snapshot_file(big));
  ASSERT_TRUE(server.running());
  Environment env;
  env.now_ns = [&r] { return r.now; };
  env.sleep = [](std::chrono::seconds) {};
  Worker w({folder, server.site(), r.handle}, env);
  ASSERT_TRUE(w.prepare());
  PassReport report = w.pass();
  EXPECT_EQ(report.round, PassReport::Round::failed);
  EXPECT_NE(report.message.find("No space left on device"), std::string::npos) << report.message;
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename());
  // The small `checked` file still fits and is written. The failed write must not leave its
  // temporary behind.
  EXPECT_EQ(left, std::vector<std::string>{"checked"}) << "the temporary went with the failed write";

  // Temporaries of writers that crashed go at the next start, whichever name
  // their version gave them; one whose writer still runs stays.
  const pid_t gone = gone_process();
  // Three name shapes, each carrying the reaped process's number. The live one carries 1, a
  // process that is running. A name that is not a temporary must survive the sweep.
  const std::vector<std::string> stale = {"approved." + std::to_string(gone) + ".tmp",
                                          "approved.json." + std::to_string(gone) + ".00000000deadbeef.tmp",
                                          "checked." + std::to_string(gone) + ".0123456789abcdef.tmp"};
  const std::string live = "approved.json.1.00000000deadbeef.tmp";
  for (const auto& name : stale) spit(folder / name, "half");
  spit(folder / live, "half");
  spit(folder / "approved.json.notes", "not ours to remove");
  ASSERT_TRUE(w.prepare());
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(folder / name)) << name;
  EXPECT_TRUE(fs::exists(folder / live));
  EXPECT_TRUE(fs::exists(folder / "approved.json.notes"));
}

// `date` sets both access and modification times of the lock file to the given nanosecond time.
TEST(SyncRound, TheLockKeepsRoundsApart) {
  Rig r;
  SyncServer server(r.snapshot_file(kSnapshot));
  const fs::path lock = r.folder / "download.lock";
  auto date = [&](int64_t ns) {
    timespec times[2] = {{ns / kSecond, ns % kSecond}, {ns / kSecond, ns % kSecond}};
    utimensat(AT_FDCWD, lock.c_str(), times, 0);
  };

  // A round that runs in another process holds the lock, however old the
  // file looks: it is never broken into.
  spit(lock, "");
  // flock locks belong to the open file description, so this descriptor blocks the worker's own
  // open of the same file even within one process.
  int held = open(lock.c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  date(r.now - 3600 * kSecond);
  Worker w = r.worker(server.site());
  EXPECT_EQ(w.pass().round, PassReport::Round::skipped);
  EXPECT_TRUE(fs::exists(lock));
  close(held);  // that process died: its lock is free, the file stays behind

  // Once the lock is free, its age alone decides. 120 s is still fresh, while 120.5 s is not, so
  // only an age strictly above 120 s counts as stale.
  date(r.now - 120 * kSecond);  // exactly 120 s: still fresh
  EXPECT_EQ(w.pass().round, PassReport::Round::skipped);
  EXPECT_TRUE(fs::exists(lock));
  EXPECT_TRUE(server.requests().empty());

  date(r.now - 120 * kSecond - kSecond / 2);  // 120.5 s: left behind
  EXPECT_EQ(w.pass().round, PassReport::Round::succeeded);
  EXPECT_FALSE(fs::exists(lock));

  // Dated in the future (a clock that was set ahead): left behind too.
  r.now += 400 * kSecond;
  spit(lock, "");
  date(r.now + 3600 * kSecond);
  EXPECT_EQ(w.pass().round, PassReport::Round::succeeded);
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST(SyncRound, CheckedSpacesTheRounds) {
  Rig r;
  SyncServer server(r.snapshot_file(kSnapshot));
  Worker w = r.worker(server.site());
  struct Case {
    std::string checked;
    bool runs;
  };
  const std::vector<Case> cases = {
      {std::to_string(r.now_s() - 100), false},
      {std::to_string(r.now_s() - 300), true},
      {std::to_string(r.now_s()) + "\n", true},
      {"+" + std::to_string(r.now_s() - 10), false},
      // A check dated in the future counts as due now.
      {std::to_string(r.now_s() + 100), true},
      {std::to_string(r.now_s() + 100'000'000), true},
      {"garbage", true},
  };
  for (const Case& c : cases) {
    // `now` never moves in this loop. Each case replaces `checked` before its pass, so a success
    // in one case does not affect the next.
    write_atomically(r.folder / "checked", c.checked);  // replaced as every writer does
    size_t before = server.requests().size();
    PassReport report = w.pass();
    EXPECT_EQ(report.round == PassReport::Round::succeeded, c.runs) << c.checked << ": " << report.message;
    EXPECT_EQ(server.requests().size(), before + (c.runs ? 1 : 0)) << c.checked;
  }
  // After a failed round the next one is due 60 s later.
  Rig f;
  SyncServer failing(f.snapshot_file(kSnapshot), {"--fault", "status=503"});
  Worker fw = f.worker(failing.site());
  EXPECT_EQ(fw.pass().round, PassReport::Round::failed);
  f.now += 59 * kSecond;
  EXPECT_EQ(fw.pass().round, PassReport::Round::skipped);
  f.now += 1 * kSecond;
  EXPECT_EQ(fw.pass().round, PassReport::Round::failed);
  // No clock before 1970 asks anything.
  f.now = -5 * kSecond;
  fs::remove(f.folder / "checked");
  EXPECT_EQ(fw.pass().round, PassReport::Round::skipped);
  EXPECT_EQ(failing.requests().size(), 2u);
}

TEST(SyncRound, ASnapshotThatDoesNotApplyIsNotFetchedAgainAndAgain) {
  // Well-formed JSON whose source is unknown, so the transfer succeeds but applying fails.
  const std::string unusable = R"({"format":1,"entries":[{"source":"nope","key":"k","value":1}]})";
  // The server honours the entity tag: the failed digest is sent, and 304
  // comes back instead of the same body.
  {
    Rig r;
    SyncServer server(r.snapshot_file(unusable));
    Worker w = r.worker(server.site());
    PassReport report = w.pass();
    EXPECT_EQ(report.message, "Unknown dictionary source");
    r.now += 60 * kSecond;
    // After a failure to apply, the spacing is 300 s rather than 60 s: skipped at 60 s, run at 300
    // s.
    EXPECT_EQ(w.pass().round, PassReport::Round::skipped);  // backing off for 300 s
    r.now += 240 * kSecond;
    EXPECT_EQ(w.pass().round, PassReport::Round::succeeded);  // 304
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].if_none_match, "\"" + sha256sum(unusable) + "\"");
    // The 304 for the remembered failed digest counts as success, yet nothing is published or
    // stored.
    EXPECT_FALSE(r.handle->current());
    EXPECT_FALSE(fs::exists(r.folder / "approved.json"));
  }
  // A server that ignores it: the manifest names the same revision, so no
  // page is fetched, and the waits double.
  Rig r;
  // At the default page size, the single entry fits one page.
  SyncServer server(r.snapshot_file(unusable), {"--form", "paged", "--fault", "ignore-if-none-match"});
  Worker w = r.worker(server.site());
  EXPECT_EQ(w.pass().message, "Unknown dictionary source");
  ASSERT_EQ(server.requests().size(), 2u);  // manifest and its one page
  r.now += 300 * kSecond;
  // The manifest names the failed revision, so the round ends before any page is requested.
  EXPECT_EQ(w.pass().message, "Dictionary snapshot did not apply before");
  EXPECT_EQ(server.requests().size(), 3u);  // the manifest only
  // The second wait is 600 s, twice the first 300 s: skipped at 599 s, run at 600 s.
  r.now += 599 * kSecond;
  EXPECT_EQ(w.pass().round, PassReport::Round::skipped);
  r.now += 1 * kSecond;
  EXPECT_EQ(w.pass().round, PassReport::Round::failed);
  EXPECT_EQ(server.requests().size(), 4u);
}

TEST(SyncRound, AStoredSnapshotIsTakenUpWithoutTheNetwork) {
  Rig r;
  spit(r.folder / "checked", std::to_string(r.now_s()));  // no round due
  Worker w = r.worker("http://127.0.0.1:1");
  EXPECT_EQ(w.pass().round, PassReport::Round::skipped);
  EXPECT_FALSE(r.handle->current());

  // Another process stores a snapshot; the next pass applies it.
  r.store(kSnapshot);
  w.pass();
  auto applied = r.handle->current();
  ASSERT_TRUE(applied);
  EXPECT_EQ(applied->digest, sha256sum(kSnapshot));
  w.pass();
  // The same pointer shows the unchanged file was neither reread into a new object nor
  // republished.
  EXPECT_EQ(r.handle->current(), applied);  // the same file: nothing read or applied again

  // A damaged or unusable stored snapshot changes nothing.
  for (std::string text : {std::string("{\"sha256\":\"00\",\"body\":\"{}\"}"), encode_cached({sha256_hex("x"), "x"}),
                           std::string("\xff\xfe junk")}) {
    spit(r.folder / "approved.json", text);
    w.pass();
    EXPECT_EQ(r.handle->current(), applied);
  }
}

// Every proxy variable points at a second server that also serves the snapshot, and `no_proxy` is
// cleared so nothing exempts 127.0.0.1. The request must still reach the first server directly.
TEST(SyncClient, ProxyVariablesAreIgnored) {
  Rig r;
  SyncServer server(r.snapshot_file(kSnapshot));
  SyncServer proxy(r.snapshot_file(kSnapshot));
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"})
    setenv(name, proxy.site().c_str(), 1);
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  FetchResult got = fetch(manifest_address(server.site()), std::nullopt, kMaxSnapshotBytes);
  // The variables are cleared before the ASSERT so a failure cannot leak them into later tests.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"}) unsetenv(name);
  ASSERT_EQ(got.index(), 0u) << std::get<1>(got);
  EXPECT_EQ(std::get<0>(got).status, 200);
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_TRUE(proxy.requests().empty());
}

// The fixture server's certificate is signed by a test root. The first fetch uses only the
// built-in roots, and the second adds that root through the options after the 20 s time-out.
TEST(SyncClient, TlsIsVerifiedAgainstTheCompiledInRoots) {
  const fs::path tls = fs::path(ZARVIK_TEST_FIXTURES) / "sync-tls";
  Rig r;
  SyncServer server(r.snapshot_file(kSnapshot),
                    {"--tls-cert", (tls / "server.pem").string(), "--tls-key", (tls / "server.key").string()});
  ASSERT_TRUE(server.running());
  const std::string address = manifest_address(server.site("https"));
  // Signed by a root that is not among the public ones: refused.
  FetchResult refused = fetch(address, std::nullopt, kMaxSnapshotBytes);
  ASSERT_EQ(refused.index(), 1u);
  EXPECT_NE(std::get<1>(refused).find("certificate"), std::string::npos) << std::get<1>(refused);
  // The same server under that root passes: the check is the roots, not TLS failing.
  const std::string root = slurp(tls / "ca.pem");
  FetchResult trusted = fetch(address, std::nullopt, kMaxSnapshotBytes, {20s, root});
  ASSERT_EQ(trusted.index(), 0u) << std::get<1>(trusted);
  EXPECT_EQ(std::get<0>(trusted).body, kSnapshot);

  size_t roots = 0;
  // Each "BEGIN CERTIFICATE" marker is counted once. Searching resumes one character past the last
  // match.
  for (size_t at = 0; (at = builtin_roots().find("BEGIN CERTIFICATE", at)) != std::string_view::npos; ++at) ++roots;
  EXPECT_GT(roots, 100u);
}

// Any value of the switch disables sync, even an empty one. Nothing is then created under the data
// folder.
TEST(SyncStart, OneHandlePerFolderAndASwitch) {
  TempFolder data;
  // Nothing here may reach a real server.
  spit(data / "dictionary-sync-pilot.json", R"({"site":"http://127.0.0.1:1"})");
  setenv("ZARVIK_DICTIONARY_SYNC_DISABLED", "", 1);
  EXPECT_EQ(start(data.path), nullptr);
  EXPECT_FALSE(fs::exists(data / "shared-dictionaries"));
  unsetenv("ZARVIK_DICTIONARY_SYNC_DISABLED");

  auto first = start(data.path);
  ASSERT_TRUE(first);
  // A trailing slash, "//." and a symlink all name the same folder, so `start` returns the same
  // handle. Another folder gets its own.
  EXPECT_EQ(start(data.path.string() + "/"), first);
  EXPECT_EQ(start(data.path.string() + "//."), first);
  fs::create_directory_symlink(data.path, data / "link");
  EXPECT_EQ(start(data / "link"), first);
  TempFolder other;
  spit(other / "dictionary-sync-pilot.json", R"({"site":"http://127.0.0.1:1"})");
  EXPECT_NE(start(other.path), first);
  setenv("ZARVIK_DICTIONARY_SYNC_DISABLED", "1", 1);
  // Both workers ask the closed port once and write down the failed round.
  for (const TempFolder* d : {&data, &other}) {
    // Each worker gets up to 1000 polls of 10 ms, about 10 s, to record its failed round.
    for (int i = 0; i < 1000 && !fs::exists(*d / "shared-dictionaries" / "checked"); ++i)
      std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(fs::exists(*d / "shared-dictionaries" / "checked"));
  }
}

// With 3 entries per page, 5 entries make 2 pages, so the expected 1 + 2 requests are the manifest
// and two pages. The site in the pilot file ends in a slash.
TEST(SyncEndToEnd, TheWorkerThreadFeedsAnEngine) {
  TempFolder data;
  spit(data / "snapshot.json", kSnapshot);
  SyncServer server(data / "snapshot.json", {"--form", "paged", "--page-entries", "3", "--gzip"});
  ASSERT_TRUE(server.running());
  spit(data / "dictionary-sync-pilot.json", "{\"site\":\"" + server.site() + "/\"}");

  unsetenv("ZARVIK_DICTIONARY_SYNC_DISABLED");
  // The switch must be unset for this engine to start sync.
  auto engine = suggest::new_engine(data / "selections.json");
  setenv("ZARVIK_DICTIONARY_SYNC_DISABLED", "1", 1);
  ASSERT_TRUE(engine->sync);
  auto before = suggest::build_suggestions(*engine, "zarvik", {}, {});
  // Before any snapshot is applied, the English entry from kSnapshot offers no candidate.
  EXPECT_EQ(std::count(before.candidates.begin(), before.candidates.end(), "জারভিক"), 0);

  // Waiting for `checked` as well means the worker has finished its round, not just published.
  for (int i = 0; i < 1000 && !engine->sync->current(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(engine->sync->current());
  for (int i = 0; i < 1000 && !fs::exists(data / "shared-dictionaries" / "checked"); ++i)
    std::this_thread::sleep_for(10ms);

  suggest::apply_pending_sync(*engine);  // what the engine does before its next key
  auto after = suggest::build_suggestions(*engine, "zarvik", {}, {});
  // The synced English entry now yields its Bangla spelling exactly once, and the engine records
  // the revision it applied.
  EXPECT_EQ(std::count(after.candidates.begin(), after.candidates.end(), "জারভিক"), 1);
  EXPECT_EQ(engine->applied_revision, engine->sync->current()->digest);
  EXPECT_EQ(server.requests().size(), 1u + 2u);
}
