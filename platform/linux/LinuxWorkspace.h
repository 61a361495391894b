// Running processes from /proc, applications from the desktop entries of the
// XDG data folders.
#pragma once

#include "../Paths.h"
#include "../Workspace.h"

namespace zarvik::platform {

class LinuxWorkspace final : public Workspace {
 public:
  explicit LinuxWorkspace(Environment env = currentEnvironment(), std::filesystem::path proc = "/proc");
  std::vector<RunningApplication> runningApplications(const std::string& programName) const override;
  pid_t currentProcess() const override;
  bool forceTerminate(pid_t pid) override;
  // No desktop lets one program raise another's windows: the other process
  // raises its own when it handles the open notification.
  void activate(pid_t) override {}
  std::optional<InstalledApplication> installedApplication(const std::string& id) const override;
  std::vector<InstalledApplication> installedApplications() const override;

 private:
  std::vector<std::filesystem::path> applicationFolders() const;
  Environment env_;
  std::filesystem::path proc_;
};

// Reads Name, Icon, Exec, StartupWMClass and NoDisplay of the [Desktop Entry] group; none when the file is
// not a desktop entry or is hidden.
std::optional<InstalledApplication> readDesktopEntry(const std::filesystem::path& file);

}  // namespace zarvik::platform
