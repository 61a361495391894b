// The typing history and the insights at the size of a long-used install:
// 100,000 stored sessions.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "history.h"
#include "history_sessions.h"
#include "zarvik/core.h"

namespace fs = std::filesystem;
using namespace zarvik;

namespace {

// The row count for every benchmark here; fillHistory inserts exactly this many sessions before
// any of them runs.
constexpr int kSessions = 100000;

// A history file filled with the sessions in one transaction, removed at exit.
class Fixture {
 public:
  // Built on the first call, which each benchmark makes before its timed loop, so filling the
  // 100,000 rows is never timed; destroyed at program exit.
  static Fixture& get() {
    static Fixture f;
    return f;
  }
  const fs::path& file() const { return file_; }
  const std::vector<history::Entry>& entries() const { return entries_; }
  bench::Sessions& sessions() { return sessions_; }

  // Adds the SQLite file to the write-ahead log and shared-memory files beside it; a file that
  // does not exist sets ec and adds nothing.
  uintmax_t bytes_on_disk() const {
    uintmax_t n = 0;
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::error_code ec;
      auto size = fs::file_size(file_.string() + suffix, ec);
      if (!ec) n += size;
    }
    return n;
  }

  ~Fixture() { fs::remove_all(folder_); }

 private:
  Fixture() {
    // The process id in the folder name keeps two runs at once from sharing one history file.
    folder_ = fs::temp_directory_path() / ("zarvik-history-bench-" + std::to_string(::getpid()));
    file_ = folder_ / "history.sqlite";
    // Keeps a copy of each inserted session, oldest first, with id 0, for the text-size figure and
    // the insights input.
    for (const auto& e : bench::fillHistory(file_, kSessions, sessions_))
      entries_.push_back({0, e.started, e.ended, e.app_id, e.app_name, e.text});
  }

  fs::path folder_;
  fs::path file_;
  bench::Sessions sessions_;
  std::vector<history::Entry> entries_;
};

// Opening the 100,000-row history, with the look at its table and index
// that finds a damaged file before it is used.
void BM_HistoryOpen(benchmark::State& state) {
  auto& f = Fixture::get();
  for (auto _ : state) core_history_free(core_history_open(f.file().c_str()));
}
BENCHMARK(BM_HistoryOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// On a copy, so that the other benchmarks still see 100,000 rows.
void BM_HistoryAdd(benchmark::State& state) {
  auto& f = Fixture::get();
  // The copy sits in the fixture's folder, so the destructor would remove it too.
  // overwrite_existing matters because the framework may call this function more than once.
  fs::path copy = f.file().parent_path() / "add.sqlite";
  fs::copy_file(f.file(), copy, fs::copy_options::overwrite_existing);
  CoreHistory* h = core_history_open(copy.c_str());
  std::vector<std::string> json;
  // The 2,000 entries are serialised before the loop, so only core_history_add is timed. next()
  // continues the fixture's generator, so their start times follow its newest row.
  for (int i = 0; i < 2000; ++i) {
    const auto e = f.sessions().next();
    json.push_back(history::entry_json({0, e.started, e.ended, e.app_id, e.app_name, e.text}).dump());
  }
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(core_history_add(h, json[i++ % json.size()].c_str()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  // The rows in the copy after the run: the fixture's 100,000 plus whatever the adds stored.
  state.counters["rows"] = core_history_count(h);
  core_history_free(h);
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(copy.string() + suffix);
}
BENCHMARK(BM_HistoryAdd)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A search that matches nothing reads every row: the slowest search there is.
void BM_HistorySearchNoMatch(benchmark::State& state) {
  auto& f = Fixture::get();
  CoreHistory* h = core_history_open(f.file().c_str());
  for (auto _ : state) core_string_free(core_history_search(h, "xyzzy", 150, 0));
  state.counters["rows"] = core_history_count(h);
  // db_MB next to text_MB shows storage overhead against the raw text. Both use decimal megabytes
  // (1e6).
  state.counters["db_MB"] = static_cast<double>(f.bytes_on_disk()) / 1e6;
  double text_bytes = 0;
  for (const auto& e : f.entries()) text_bytes += static_cast<double>(e.text.size());
  state.counters["text_MB"] = text_bytes / 1e6;
  core_history_free(h);
}
BENCHMARK(BM_HistorySearchNoMatch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The History page's first screen: the newest 150.
void BM_HistoryNewest150(benchmark::State& state) {
  auto& f = Fixture::get();
  CoreHistory* h = core_history_open(f.file().c_str());
  for (auto _ : state) core_string_free(core_history_search(h, nullptr, 150, 0));
  core_history_free(h);
}
BENCHMARK(BM_HistoryNewest150)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_InsightsSummary(benchmark::State& state) {
  auto& f = Fixture::get();
  json::Value daily = json::Value::object();
  // Zero-pads single-digit days; for example, d = 5 gives key "2025-02-05" with value 200.
  for (int d = 1; d <= 28; ++d) daily["2025-02-" + std::string(d < 10 ? "0" : "") + std::to_string(d)] = d * 40;
  // Built once outside the loop, so the timing covers only core_insights_summary and not building
  // its JSON.
  json::Value in = {{"entries", json::Value::parse(history::entries_json(f.entries()).dump())},
                    {"daily", daily},
                    {"today", "2025-02-28"}};
  const std::string input = in.dump();
  for (auto _ : state) core_string_free(core_insights_summary(input.c_str()));
  state.counters["entries"] = static_cast<double>(f.entries().size());
  state.counters["input_MB"] = static_cast<double>(input.size()) / 1e6;
}
BENCHMARK(BM_InsightsSummary)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
