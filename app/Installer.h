// Installing the running copy for the user, and reaching the installed copy.
//
// A copy is a folder holding bin/zarvik (and the launcher bin/zarvik-keyboard)
// and share/zarvik/version. Installed copies live in ~/.local/lib/zarvik/<version>,
// and the link ~/.local/lib/zarvik/current names the one in use: IBus, the
// desktop entry and the update timer all start the program through that
// link, so an update needs no administrator, only the link swapped.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "Paths.h"
#include "Scheduler.h"

namespace zarvik::platform {
class InputSources;
class NotificationBus;
class ToolRunner;
class Workspace;
}  // namespace zarvik::platform

namespace zarvik::app {

struct InstallResult {
  bool ok = false;
  std::string error;  // a complete sentence when not ok
  // Said to the user after a successful install, when IBus cannot see the
  // input method yet (its component file could not be written).
  std::string notice;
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

// The copy the running program belongs to: two folders up from the
// program, when a version file is there.
std::optional<std::filesystem::path> bundleOf(const std::filesystem::path& executable);

// The IBus component for the installed copy at `program` (its stable path).
std::string ibusComponent(const std::string& componentTemplate, const std::filesystem::path& program,
                          const std::string& version);

class LinuxInstaller final : public Installer {
 public:
  struct Context {
    platform::Workspace* workspace = nullptr;
    platform::NotificationBus* bus = nullptr;
    platform::ToolRunner* tools = nullptr;
    platform::Scheduler* scheduler = nullptr;
    platform::InputSources* inputSources = nullptr;  // optional
    platform::Paths paths = platform::Paths::current();
    std::filesystem::path runningExecutable = platform::Paths::runningExecutable();
    std::function<void()> showWindow;
    // Whether the one administrator step (IBus's component file) may ask
    // for a password: a person is at the screen or the terminal.
    bool mayAskForAdmin = false;
    // The pause after ending the other copies, for their files to close.
    double settle = 0.4;
    std::function<void(const std::string&)> log;
  };
  explicit LinuxInstaller(Context context);

  bool isInstalledCopy() override;
  InstallResult install(bool showWindow) override;
  bool installedCopyUsable() override;
  void launchInstalledCopy(std::function<void()> completion) override;
  void showInstallerWindow() override;

  std::filesystem::path installedProgram() const;

 private:
  std::string copyIntoPlace(const std::filesystem::path& bundle, const std::string& version);
  void writeDesktopEntry(const std::filesystem::path& current);
  // False when IBus's component could not be brought up to date.
  bool writeIBusComponent(const std::filesystem::path& current, const std::string& version, bool& changed);
  Context c_;
};

}  // namespace zarvik::app
