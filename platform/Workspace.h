// Running programs and installed applications.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarvik::platform {

struct RunningApplication {
  pid_t pid = 0;
  std::filesystem::path executable;  // symbolic links resolved
};

// What a desktop entry says of an installed application.
struct InstalledApplication {
  std::string name;
  std::string icon;  // an icon name or an absolute path, as the entry gives it
  std::filesystem::path desktopFile;
};

class Workspace {
 public:
  virtual ~Workspace() = default;
  // The user's running processes of the program with this file name, in
  // process-id order.
  virtual std::vector<RunningApplication> runningApplications(const std::string& programName) const = 0;
  virtual pid_t currentProcess() const = 0;
  // Brings the process's windows forward where the desktop lets it.
  virtual void activate(pid_t pid) = 0;
  // The application whose desktop entry is "<id>.desktop".
  virtual std::optional<InstalledApplication> installedApplication(const std::string& id) const = 0;
};

}  // namespace zarvik::platform
