#include "RunMode.h"

#include <algorithm>

#include "Installer.h"
#include "Workspace.h"

namespace zarvik::app {

namespace fs = std::filesystem;

bool hasArgument(const std::vector<std::string>& args, const std::string& option) {
  return std::find(args.begin(), args.end(), option) != args.end();
}

std::optional<pid_t> otherInstance(platform::Workspace& workspace, const fs::path& executable) {
  std::error_code ec;
  const fs::path self = fs::weakly_canonical(executable, ec);
  for (const auto& app : workspace.runningApplications(programName)) {
    if (app.pid == workspace.currentProcess()) continue;
    std::error_code other;
    if (fs::weakly_canonical(app.executable, other) == self && !other) return app.pid;
  }
  return std::nullopt;
}

RunModeChoice chooseRunMode(const std::vector<std::string>& args, const platform::Environment& env,
                            Installer& installer, platform::Workspace& workspace, const fs::path& executable) {
  if (!installer.isInstalledCopy() && hasArgument(args, "--install")) {
    const bool showWindow = hasArgument(args, "--update") ? hasArgument(args, "--show-window") : true;
    return {RunMode::headlessInstall, showWindow, std::nullopt};
  }
  // Started by the IBus daemon, the program is the input method whatever
  // copy it is: an installer window there would only stand in the way.
  if (!installer.isInstalledCopy() && env.count("ZARVIK_SKIP_INSTALLER") == 0 && !hasArgument(args, "--ibus"))
    return {RunMode::installer, false, std::nullopt};
  // The browser's return from sign-in starts the program anew with the
  // address: a copy that already runs takes it.
  const bool hasURL =
      std::any_of(args.begin(), args.end(), [](const std::string& a) { return a.starts_with("zarvik:"); });
  if (hasArgument(args, "--show-window") || hasURL) {
    if (auto pid = otherInstance(workspace, executable)) return {RunMode::forwarder, false, pid};
  }
  return {RunMode::server, false, std::nullopt};
}

}  // namespace zarvik::app
