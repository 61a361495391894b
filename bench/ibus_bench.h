// What the IBus benchmarks share: the session's daemon, and the client they
// play.
#pragma once

#include <ibus.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

// The daemon of the session; null, said on standard error, when none answers.
inline IBusBus* sessionBus() {
  ibus_init();
  IBusBus* bus = ibus_bus_new();
  if (ibus_bus_is_connected(bus)) return bus;
  std::fprintf(stderr, "no ibus-daemon\n");
  return nullptr;
}

// A client that draws its own list gets IBus's table; with
// ZARVIK_BENCH_WINDOW set it gets Zarvik's own window, as most clients do.
inline guint clientCapabilities() {
  return IBUS_CAP_PREEDIT_TEXT | IBUS_CAP_FOCUS | (std::getenv("ZARVIK_BENCH_WINDOW") ? 0 : IBUS_CAP_LOOKUP_TABLE);
}

}  // namespace bench
