// From the engine being asked for to the first word composed, through a
// real ibus-daemon that starts Zarvik from its component file (run inside
// `scripts/ibus-session --cold`, so that nothing started it before). "a" is
// pressed until the engine takes it (before its process is there the daemon
// hands keys back to the application), then "mi" at once: the composition
// must be আমি whether or not the engine was ready, no key lost. Prints the
// times; exits 1 when the word came out wrong.
#include <ibus.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "ibus_bench.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

void pump() {
  while (g_main_context_iteration(nullptr, FALSE)) {}
}

bool press(IBusInputContext* ctx, guint keyval) {
  const gboolean taken = ibus_input_context_process_key_event(ctx, keyval, 0, 0);
  ibus_input_context_process_key_event(ctx, keyval, 0, IBUS_RELEASE_MASK);
  return taken;
}

}  // namespace

int main() {
  IBusBus* bus = bench::sessionBus();
  if (!bus) return 1;
  IBusInputContext* ctx = ibus_bus_create_input_context(bus, "gtk3-im:bench-start");
  ibus_input_context_set_capabilities(ctx, bench::clientCapabilities());
  static std::string preedit;
  g_signal_connect(ctx, "update-preedit-text",
                   G_CALLBACK(+[](IBusInputContext*, IBusText* t, guint, gboolean shown, gpointer) {
                     preedit = shown ? ibus_text_get_text(t) : "";
                   }),
                   nullptr);
  ibus_input_context_focus_in(ctx);
  pump();

  const auto asked = Clock::now();
  ibus_input_context_set_engine(ctx, "zarvik");
  double taken = -1;
  int presses = 0;
  while (ms(asked) < 20000) {
    ++presses;
    if (press(ctx, 'a')) {
      taken = ms(asked);
      break;
    }
    pump();
    g_usleep(2000);
  }
  press(ctx, 'm');
  press(ctx, 'i');
  while (ms(asked) < 20000 && preedit != "আমি") {
    pump();
    g_usleep(200);
  }
  const double composed = ms(asked);
  std::printf("first key taken %.1f ms (press %d); \"ami\" composed as %s at %.1f ms\n", taken, presses,
              preedit.c_str(), composed);
  return preedit == "আমি" ? 0 : 1;
}
