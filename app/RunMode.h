// Which of its four roles the program plays, decided once from its
// arguments, its environment, where it runs from and what else runs.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Paths.h"

namespace zarvik::platform {
class Workspace;
}

namespace zarvik::app {

class Installer;

enum class RunMode { headlessInstall, installer, forwarder, server };

struct RunModeChoice {
  RunMode mode = RunMode::server;
  bool showWindow = false;         // headless install: open the settings window afterwards
  std::optional<pid_t> forwardTo;  // forwarder: the running copy
};

inline constexpr const char* programName = "zarvik";

// Options count only as whole, exact arguments.
bool hasArgument(const std::vector<std::string>& args, const std::string& option);

// The first running copy of this very executable other than this process.
std::optional<pid_t> otherInstance(platform::Workspace& workspace, const std::filesystem::path& executable);

RunModeChoice chooseRunMode(const std::vector<std::string>& args, const platform::Environment& env,
                            Installer& installer, platform::Workspace& workspace,
                            const std::filesystem::path& executable);

}  // namespace zarvik::app
