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
  std::string id;           // the desktop file's name without ".desktop"
  std::string program;      // the file name of the program its Exec line starts
  std::string windowClass;  // StartupWMClass
  bool listed = true;       // false for NoDisplay entries
};

// The names the input method knows a client of this application by: the
// program name a GTK client gives, then the window class others show.
inline std::vector<std::string> clientIdentities(const InstalledApplication& app) {
  std::vector<std::string> ids;
  for (const std::string* id : {&app.program, &app.windowClass})
    if (!id->empty() && (ids.empty() || ids.front() != *id)) ids.push_back(*id);
  if (ids.empty() && !app.id.empty()) ids.push_back(app.id);
  return ids;
}

class Workspace {
 public:
  virtual ~Workspace() = default;
  // The user's running processes of the program with this file name, in
  // process-id order.
  virtual std::vector<RunningApplication> runningApplications(const std::string& programName) const = 0;
  virtual pid_t currentProcess() const = 0;
  // Ends the process at once (SIGKILL); false when it could not be signalled.
  virtual bool forceTerminate(pid_t pid) { return false; }
  // Brings the process's windows forward where the desktop lets it.
  virtual void activate(pid_t pid) = 0;
  // The application whose desktop entry is "<id>.desktop".
  // The application whose desktop entry is "<id>.desktop", else one whose
  // program or window class is `id`.
  virtual std::optional<InstalledApplication> installedApplication(const std::string& id) const = 0;
  // Every application with a desktop entry, each desktop id once (the first
  // folder that holds it wins), sorted by name.
  virtual std::vector<InstalledApplication> installedApplications() const { return {}; }
};

}  // namespace zarvik::platform
