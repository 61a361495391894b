#include "Installer.h"

#include <unistd.h>

#include "NotificationBus.h"
#include "OpenCommand.h"
#include "RunMode.h"
#include "ToolRunner.h"
#include "Workspace.h"

namespace zarvik::app {

namespace fs = std::filesystem;

LinuxInstaller::LinuxInstaller(platform::Workspace& workspace, platform::NotificationBus& bus,
                               platform::ToolRunner& tools, platform::Scheduler& scheduler,
                               std::function<void()> showWindow)
    : workspace_(workspace), bus_(bus), tools_(tools), scheduler_(scheduler), showWindow_(std::move(showWindow)) {}

bool LinuxInstaller::isInstalledCopy() {
  std::error_code a, b;
  const auto running = fs::weakly_canonical(platform::Paths::runningExecutable(), a);
  const auto installed = fs::weakly_canonical(platform::Paths::installedExecutable(), b);
  return !a && !b && running == installed;
}

InstallResult LinuxInstaller::install(bool) {
  return {false, "Zarvik can't install itself yet: install it from its package, then choose it as an input method."};
}

bool LinuxInstaller::installedCopyUsable() {
  const auto installed = platform::Paths::installedExecutable();
  return ::access(installed.c_str(), X_OK) == 0;
}

void LinuxInstaller::launchInstalledCopy(std::function<void()> completion) {
  const auto installed = platform::Paths::installedExecutable();
  if (otherInstance(workspace_, installed)) {
    bus_.post(openNotificationName, std::string("home"));
  } else {
    tools_.start({installed.string(), "--show-window"});
  }
  scheduler_.after(0.3, std::move(completion));
}

void LinuxInstaller::showInstallerWindow() {
  if (showWindow_) showWindow_();
}

}  // namespace zarvik::app
