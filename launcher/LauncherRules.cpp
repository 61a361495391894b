/*
 * Decides the launcher's mode from its arguments and whether an update notice should still be
 * shown. chooseMode returns early for a complete notify request; otherwise it picks check-updates
 * or open. shouldNotify compares a version against the stored available and ready markers as plain
 * strings.
 */
#include "LauncherRules.h"

#include <algorithm>

namespace zarvik::launcher {

Mode chooseMode(const std::vector<std::string>& args) {
  Mode mode;
  auto has = [&](const char* option) { return std::find(args.begin(), args.end(), option) != args.end(); };
  auto notify = std::find(args.begin(), args.end(), "--notify");
  // At least two arguments must follow --notify. With only "--notify T", the request falls through
  // to the open mode.
  if (notify != args.end() && args.end() - notify > 2) {
    mode.kind = Mode::notify;
    mode.title = *(notify + 1);
    mode.body = *(notify + 2);
    auto version = std::find(args.begin(), args.end(), "--update-version");
    // Without a value after --update-version, the title doubles as the version.
    mode.version = version != args.end() && version + 1 != args.end() ? *(version + 1) : mode.title;
    mode.ready = has("--update-ready");
    return mode;
  }
  mode.kind = has("--check-updates") ? Mode::checkUpdates : Mode::open;
  return mode;
}

// Example: for version "2.0", not ready, with a ready marker of "2.0", the result is false, so an
// available notice never follows a ready one. A ready notice looks only at the ready marker.
bool shouldNotify(const std::string& version, bool ready, const std::optional<std::string>& availableMarker,
                  const std::optional<std::string>& readyMarker) {
  const auto& marker = ready ? readyMarker : availableMarker;
  if (marker && *marker == version) return false;
  if (ready) return true;
  return !(readyMarker && *readyMarker == version);
}

}  // namespace zarvik::launcher
