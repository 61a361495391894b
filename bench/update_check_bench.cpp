// What an update check costs the thread that asks for it (the key thread):
// checkNow hands the fetch to a queue of its own, here against a server on
// this machine that takes 200 ms to answer.
#include <benchmark/benchmark.h>

#include "LocalHttpServer.h"
#include "Scheduler.h"
#include "ZarvikUpdates.h"

namespace {

struct Posted final : zarvik::platform::Scheduler {
  Token after(double, Task) override { return 0; }
  Token every(double, Task) override { return 0; }
  void cancel(Token) override {}
  void post(Task) override {}
};

void BM_UpdateCheckOnCallerThread(benchmark::State& state) {
  LocalHttpServer server;
  server.answer("/zarvik-keyboard/latest.json", {200, R"({"linux":{"version":"0.0.1","download":"https://x/"}})", {}});
  zarvik::platform::SerialQueue checks("bench.update.checks");
  Posted main;
  zarvik::app::ZarvikUpdates::Context c;
  c.main = &main;
  c.checks = [&](zarvik::platform::Scheduler::Task t) { checks.async(std::move(t)); };
  c.siteURL = [&] { return server.url("/"); };
  c.currentVersion = "1.0";
  c.now = [] { return 0.0; };
  c.fetch = [](const std::string& url) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a slow network
    return zarvik::updates::fetchText(url);
  };
  zarvik::app::ZarvikUpdates updates(c);
  for (auto _ : state) updates.checkNow();
  checks.drain();
}
BENCHMARK(BM_UpdateCheckOnCallerThread)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
