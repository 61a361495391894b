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
#include "zarvik/core.h"

namespace fs = std::filesystem;
using namespace zarvik;

namespace {

constexpr int kSessions = 100000;

// Sessions that look like real ones: mostly Bangla, some English, between
// one and forty words (about twelve on average), over a year of evenings.
class Sessions {
 public:
  Sessions() : rng_(20250305) {
    const char* consonants[] = {"ক", "খ", "গ", "চ", "জ", "ত", "দ", "ন", "প", "ব", "ভ", "ম", "র", "ল", "স", "হ"};
    const char* vowels[] = {"", "া", "ি", "ী", "ু", "ে", "ো"};
    std::uniform_int_distribution<size_t> c(0, std::size(consonants) - 1), v(0, std::size(vowels) - 1);
    for (int i = 0; i < 5000; ++i) {
      std::string w;
      for (int s = 0, n = 1 + i % 3; s < n; ++s) w += std::string(consonants[c(rng_)]) + vowels[v(rng_)];
      words_.push_back(w);
    }
    const char* english[] = {"ok", "meeting", "thanks", "link", "file", "Zoom", "email", "call"};
    for (const char* w : english) words_.push_back(w);
  }

  history::Entry next() {
    static const char* apps[] = {"com.apple.Notes", "net.whatsapp.WhatsApp", "com.google.Chrome", "com.apple.mail",
                                 "com.tinyspeck.slackmacgap", "com.openai.chat", "org.example.editor"};
    // Zipf-like: a few words are common, most are rare.
    std::uniform_real_distribution<double> u(0, 1);
    std::uniform_int_distribution<int> length(1, 23);
    int n = length(rng_);
    if (u(rng_) < 0.1) n += 17;
    std::string text;
    for (int i = 0; i < n; ++i) {
      size_t k = static_cast<size_t>(std::pow(u(rng_), 3) * static_cast<double>(words_.size()));
      if (!text.empty()) text += i % 9 == 8 ? ", " : " ";
      text += words_[std::min(k, words_.size() - 1)];
    }
    text += "।";
    double started = 1735689600 + static_cast<double>(count_++) * 315.0 + u(rng_) * 60;
    return {0, started, started + 5 + n * 3.5, apps[count_ % std::size(apps)], "App", text};
  }

 private:
  std::mt19937_64 rng_;
  std::vector<std::string> words_;
  uint64_t count_ = 0;
};

// A history file filled with the sessions in one transaction, removed at exit.
class Fixture {
 public:
  static Fixture& get() {
    static Fixture f;
    return f;
  }
  const fs::path& file() const { return file_; }
  const std::vector<history::Entry>& entries() const { return entries_; }
  Sessions& sessions() { return sessions_; }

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
    folder_ = fs::temp_directory_path() / ("zarvik-history-bench-" + std::to_string(::getpid()));
    file_ = folder_ / "history.sqlite";
    core_history_free(core_history_open(file_.c_str()));  // the schema, as the program makes it
    sqlite3* db = nullptr;
    if (sqlite3_open(file_.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO entries (started, ended, app_id, app_name, text) VALUES (?1, ?2, ?3, ?4, ?5)",
                       -1, &st, nullptr);
    for (int i = 0; i < kSessions; ++i) {
      entries_.push_back(sessions_.next());
      const auto& e = entries_.back();
      sqlite3_bind_double(st, 1, e.started);
      sqlite3_bind_double(st, 2, e.ended);
      sqlite3_bind_text(st, 3, e.app_id.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 4, e.app_name.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 5, e.text.c_str(), -1, SQLITE_STATIC);
      if (sqlite3_step(st) != SQLITE_DONE) std::abort();
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  fs::path folder_;
  fs::path file_;
  Sessions sessions_;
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
  fs::path copy = f.file().parent_path() / "add.sqlite";
  fs::copy_file(f.file(), copy, fs::copy_options::overwrite_existing);
  CoreHistory* h = core_history_open(copy.c_str());
  std::vector<std::string> json;
  for (int i = 0; i < 2000; ++i) json.push_back(history::entry_json(f.sessions().next()).dump());
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(core_history_add(h, json[i++ % json.size()].c_str()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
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
  for (int d = 1; d <= 28; ++d) daily["2025-02-" + std::string(d < 10 ? "0" : "") + std::to_string(d)] = d * 40;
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
