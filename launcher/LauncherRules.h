// The launcher's decisions, apart from the desktop: which mode a command
// line asks for, and whether a notification is due.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zarvik::launcher {

struct Mode {
  enum Kind { notify, checkUpdates, open } kind = open;
  std::string title, body, version;  // notify
  bool ready = false;
};

// `args` without the program's own name.
Mode chooseMode(const std::vector<std::string>& args);

// An announcement of `version` is due unless it (or, for an available one,
// the ready one) was already shown; markers compare as text.
bool shouldNotify(const std::string& version, bool ready, const std::optional<std::string>& availableMarker,
                  const std::optional<std::string>& readyMarker);

inline constexpr const char* availableMarkerKey = "notifiedUpdate";
inline constexpr const char* readyMarkerKey = "notifiedReadyUpdate";

}  // namespace zarvik::launcher
