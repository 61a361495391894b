// The parts of the program that the start-up calls but that are not built
// yet: each keeps its place in the launch order and does nothing so far.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zarvik::app {

// The anonymous usage report.
struct ZarvikUsage {
  static void ping() {}
};

// Signing in through the browser.
struct ZarvikAccount {
  static ZarvikAccount& shared();
  void handleSignInCallback(const std::string&) {}
};

// Keys while next-word predictions show.
inline void startKeyTap() {}

}  // namespace zarvik::app
