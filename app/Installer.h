// Installing the running copy as the user's input method, and reaching the
// installed copy. Only the questions and calls the start-up needs.
#pragma once

#include <functional>
#include <string>

#include "Paths.h"
#include "Scheduler.h"

namespace zarvik::platform {
class NotificationBus;
class ToolRunner;
class Workspace;
}  // namespace zarvik::platform

namespace zarvik::app {

struct InstallResult {
  bool ok = false;
  std::string error;  // a complete sentence when not ok
};

class Installer {
 public:
  virtual ~Installer() = default;
  virtual bool isInstalledCopy() = 0;
  virtual InstallResult install(bool showWindow) = 0;
  virtual bool installedCopyUsable() = 0;
  virtual void launchInstalledCopy(std::function<void()> completion) = 0;
  virtual void showInstallerWindow() = 0;
};

// The installed copy is the executable under the build's install prefix.
class LinuxInstaller final : public Installer {
 public:
  LinuxInstaller(platform::Workspace& workspace, platform::NotificationBus& bus, platform::ToolRunner& tools,
                 platform::Scheduler& scheduler, std::function<void()> showWindow);
  bool isInstalledCopy() override;
  // Copying the program into place is the package's job until the
  // installer does it.
  InstallResult install(bool showWindow) override;
  bool installedCopyUsable() override;
  void launchInstalledCopy(std::function<void()> completion) override;
  void showInstallerWindow() override;

 private:
  platform::Workspace& workspace_;
  platform::NotificationBus& bus_;
  platform::ToolRunner& tools_;
  platform::Scheduler& scheduler_;
  std::function<void()> showWindow_;
};

}  // namespace zarvik::app
