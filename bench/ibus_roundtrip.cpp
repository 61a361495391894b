// Key round trips through a real ibus-daemon (run inside
// scripts/ibus-session): a context served by Zarvik, next to one with no
// engine, whose keys the daemon answers by itself; and from a letter's key
// to the suggestion list it brings (IBus's lookup table, which this client
// draws itself). Prints percentiles.
#include <ibus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ibus_bench.h"

namespace {

void spin(int ms) {
  const gint64 end = g_get_monotonic_time() + gint64(ms) * 1000;
  while (g_get_monotonic_time() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {}
    g_usleep(500);
  }
}

using Clock = std::chrono::steady_clock;

// Lookup tables that arrived, counted by the signal.
int tables = 0;

double since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Per key, in milliseconds: letters, and Space apart (it commits the word);
// with `toList`, also the time from each letter's key to the list that
// follows it (lists that do not come within a second are left out).
struct Times {
  std::vector<double> letters, spaces;
};

Times run(IBusInputContext* ctx, const std::string& text, int rounds, std::vector<double>* toList = nullptr) {
  Times ms;
  for (int r = 0; r < rounds; ++r) {
    for (char c : text) {
      const guint keyval = c == ' ' ? IBUS_KEY_space : guint(static_cast<unsigned char>(c));
      const int before = tables;
      const auto start = Clock::now();
      ibus_input_context_process_key_event(ctx, keyval, 0, 0);
      (c == ' ' ? ms.spaces : ms.letters).push_back(since(start));
      if (toList && c != ' ') {
        while (tables == before && since(start) < 1000) g_main_context_iteration(nullptr, TRUE);
        if (tables != before) toList->push_back(since(start));
      }
      ibus_input_context_process_key_event(ctx, keyval, 0, IBUS_RELEASE_MASK);
      while (g_main_context_iteration(nullptr, FALSE)) {}
    }
    ibus_input_context_process_key_event(ctx, IBUS_KEY_Escape, 0, 0);
  }
  return ms;
}

void report(const char* name, std::vector<double> v) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  auto at = [&](double p) { return v[std::min(v.size() - 1, size_t(p * double(v.size())))]; };
  std::printf("%-22s keys %5zu  p50 %.3f ms  p99 %.3f ms  max %.3f ms\n", name, v.size(), at(0.5), at(0.99), v.back());
}

}  // namespace

int main() {
  IBusBus* bus = bench::sessionBus();
  if (!bus) return 1;
  const std::string text = "ami banglay gan gai amar sonar bangla ami tomay bhalobashi ";
  IBusInputContext* bare = ibus_bus_create_input_context(bus, "bench-bare");
  ibus_input_context_set_capabilities(bare, IBUS_CAP_PREEDIT_TEXT | IBUS_CAP_FOCUS);
  ibus_input_context_focus_in(bare);
  spin(100);
  // The global engine is Zarvik in the session: a context of its own, with
  // the engine turned off, is the daemon alone.
  ibus_input_context_set_engine(bare, "");
  const auto alone = run(bare, text, 5);
  ibus_input_context_focus_out(bare);

  IBusInputContext* ctx = ibus_bus_create_input_context(bus, "gtk3-im:bench");
  ibus_input_context_set_capabilities(ctx, bench::clientCapabilities());
  ibus_input_context_focus_in(ctx);
  ibus_input_context_set_engine(ctx, "zarvik");
  for (int i = 0; i < 200; ++i) {
    IBusEngineDesc* d = ibus_input_context_get_engine(ctx);
    if (d && std::string(ibus_engine_desc_get_name(d)) == "zarvik") break;
    spin(20);
  }
  g_signal_connect(ctx, "update-lookup-table",
                   G_CALLBACK(+[](IBusInputContext*, IBusLookupTable*, gboolean) { ++tables; }), nullptr);
  run(ctx, text, 1);  // warm
  std::vector<double> toList;
  const auto zarvik = run(ctx, text, 20, &toList);
  report("daemon alone", alone.letters);
  report("through Zarvik", zarvik.letters);
  report("Zarvik, Space", zarvik.spaces);
  report("key to list", toList);
  return 0;
}
