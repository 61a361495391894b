// Every per-user location the application uses, in one place, so that tests
// can point the whole program at a temporary folder through the environment.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace zarvik::platform {

using Environment = std::map<std::string, std::string>;

// The process's own environment, read once per call.
Environment currentEnvironment();

class Paths {
 public:
  // The application's identifier: the name of its cache folder and of its
  // user-defaults domain.
  static constexpr const char* bundleIdentifier = "com.tovarin.inputmethod.Zarvik";

  explicit Paths(Environment env);
  // Over the process's environment.
  static Paths current();

  // $XDG_DATA_HOME/Zarvik, else ~/.local/share/Zarvik; none when neither an
  // absolute XDG_DATA_HOME nor an absolute HOME is set. Never relative.
  std::optional<std::filesystem::path> dataFolder() const;
  // As dataFolder, but a missing home ends the process with a message: the
  // program must never write the user's files into the current folder.
  std::filesystem::path requireDataFolder() const;

  // $XDG_DATA_HOME/fonts, else ~/.local/share/fonts: the user's own fonts,
  // which fontconfig reads for every program.
  std::optional<std::filesystem::path> userFontsFolder() const;
  // The dictation worker's folder (its configuration and models):
  // $ZARVIK_DICTATION_HOME whenever it is set, else dataFolder()/dictation.
  std::optional<std::filesystem::path> dictationFolder() const;

  // $XDG_CACHE_HOME/<bundle id>, else ~/.cache/<bundle id>.
  std::optional<std::filesystem::path> cacheFolder() const;
  // $XDG_CONFIG_HOME/zarvik, else ~/.config/zarvik: the user-defaults files.
  std::optional<std::filesystem::path> configFolder() const;
  // $XDG_RUNTIME_DIR/zarvik, else /tmp/zarvik-<uid>: locks and sockets.
  std::filesystem::path runtimeFolder() const;

  // ~/.local/lib/zarvik: one folder per installed version and the link
  // "current" to the one in use, which every launcher and IBus start through.
  std::optional<std::filesystem::path> installRoot() const;
  // Desktop entries and icons: $XDG_DATA_HOME, else ~/.local/share.
  std::optional<std::filesystem::path> userDataHome() const;
  // systemd's user units: $XDG_CONFIG_HOME/systemd/user.
  std::optional<std::filesystem::path> userUnitFolder() const;
  // The component file through which IBus finds the input method; tests
  // move its folder with ZARVIK_IBUS_COMPONENT_DIR.
  std::filesystem::path ibusComponentFile() const;

  // The installed copy's program (through the "current" link), and where the
  // running one is (symbolic links resolved).
  static std::filesystem::path installedExecutable();
  static std::filesystem::path runningExecutable();

  const Environment& environment() const { return env_; }

 private:
  std::optional<std::filesystem::path> xdgFolder(const char* variable, const char* fallbackUnderHome) const;
  std::optional<std::string> get(const char* name) const;
  Environment env_;
};

}  // namespace zarvik::platform
