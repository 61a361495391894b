// What the usage report and the learning upload cost the main thread (the
// thread that handles keys): the ping takes the day counts and the
// learning switch there and hands everything else to a request thread.
// "Handoff only" leaves the request thread's work undone, to show the
// main thread's share alone; "with request thread" starts the real thread
// towards a port nothing listens on.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

#include "HttpSession.h"
#include "ZarvikUsage.h"

namespace {

using namespace zarvik::app;

struct Dropping final : HttpSession {
  void send(HttpRequest, std::function<void(HttpReply)>) override {}
  void background(std::function<void()> work) override { benchmark::DoNotOptimize(work); }
};

std::map<std::string, int64_t> yearOfDays() {
  std::map<std::string, int64_t> days;
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= 28; ++d) {
      char key[16];
      std::snprintf(key, sizeof key, "2026-%02d-%02d", m, d);
      days[key] = 100 + d;
    }
  return days;
}

void install(HttpSession& http, const std::map<std::string, int64_t>& days) {
  ZarvikUsage::Context c;
  c.http = &http;
  c.siteURL = [] { return std::string("http://127.0.0.1:9/"); };
  c.dataFolder = [] {
    return std::optional<std::filesystem::path>(std::filesystem::temp_directory_path() / "zarvik-usage-bench");
  };
  c.daily = [&days] { return days; };
  c.shareLearning = [] { return true; };
  c.learningReport = [](const std::string&, const std::string&, const std::string&) {
    return std::optional<std::string>();
  };
  c.now = [] { return 1'780'000'000.0; };
  c.version = "0.1.0";
  ZarvikUsage::install(c);
}

void BM_PingHandoffOnly(benchmark::State& state) {
  static const auto days = yearOfDays();
  Dropping http;
  install(http, days);
  for (auto _ : state) ZarvikUsage::ping();
}
BENCHMARK(BM_PingHandoffOnly);

void BM_PingWithRequestThread(benchmark::State& state) {
  static const auto days = yearOfDays();
  CurlSession http;
  install(http, days);
  for (auto _ : state) ZarvikUsage::ping();
}
BENCHMARK(BM_PingWithRequestThread)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
