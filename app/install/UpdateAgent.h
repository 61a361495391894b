// The scheduled update check as a systemd user timer: the launcher inside
// the installed copy runs with --check-updates when the timer starts and
// then hourly, in the graphical session only, at low priority. The unit
// files are rewritten, and systemd told, only when their text differs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace zarvik::platform {
class ToolRunner;
}

namespace zarvik::app {

inline constexpr const char* updateUnitName = "zarvik-updates";

struct UpdateAgentFiles {
  std::string service;
  std::string timer;
};

// The two unit files for the launcher at this path.
UpdateAgentFiles updateAgentFiles(const std::filesystem::path& launcher);

// `installed` is the stable path of the installed copy (the "current"
// link), so the units never change from one version to the next.
// `log` takes the diagnostics ("Zarvik systemctl: …",
// "Zarvik background update registration: …").
void installUpdateAgent(const std::filesystem::path& installed, const std::filesystem::path& unitFolder,
                        platform::ToolRunner& tools, const std::function<void(const std::string&)>& log);

}  // namespace zarvik::app
