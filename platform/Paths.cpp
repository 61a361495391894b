/*
 * Builds the application's per-user folders from a snapshot of environment variables. An XDG
 * variable is used only when absolute; otherwise a folder under an absolute HOME is used, else
 * none. current() snapshots the process environment, and requireDataFolder ends the process with
 * status 1 when no data folder can be made.
 */
#include "Paths.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

extern char** environ;

#ifndef ZARVIK_INSTALLED_EXECUTABLE
// Used when the build defines no installed executable.
#define ZARVIK_INSTALLED_EXECUTABLE "/usr/local/bin/zarvik"
#endif

namespace zarvik::platform {

namespace fs = std::filesystem;

Environment currentEnvironment() {
  Environment env;
  // Entries without '=' are skipped, and each is split at its first '=', so values may contain
  // '='; emplace keeps the first of duplicate names.
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string entry(*e);
    const auto eq = entry.find('=');
    if (eq == std::string::npos) continue;
    env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
  }
  return env;
}

Paths::Paths(Environment env) : env_(std::move(env)) {}

Paths Paths::current() { return Paths(currentEnvironment()); }

std::optional<std::string> Paths::get(const char* name) const {
  auto it = env_.find(name);
  if (it == env_.end()) return std::nullopt;
  return it->second;
}

// XDG variables that are not absolute are to be ignored, and so is a HOME
// that is not: both would make every file land relative to the current folder.
std::optional<fs::path> Paths::xdgFolder(const char* variable, const char* fallbackUnderHome) const {
  // For example XDG_DATA_HOME="data" is ignored, and HOME="/home/u" then gives
  // "/home/u/.local/share".
  if (auto value = get(variable); value && !value->empty() && (*value)[0] == '/') return fs::path(*value);
  if (auto home = get("HOME"); home && !home->empty() && (*home)[0] == '/') return fs::path(*home) / fallbackUnderHome;
  return std::nullopt;
}

std::optional<fs::path> Paths::dataFolder() const {
  auto base = xdgFolder("XDG_DATA_HOME", ".local/share");
  if (!base) return std::nullopt;
  return *base / "Zarvik";
}

std::optional<fs::path> Paths::userFontsFolder() const {
  auto base = xdgFolder("XDG_DATA_HOME", ".local/share");
  if (!base) return std::nullopt;
  return *base / "fonts";
}

fs::path Paths::requireDataFolder() const {
  if (auto folder = dataFolder()) return *folder;
  std::fputs("zarvik: no home folder to keep your words in: set HOME (or XDG_DATA_HOME) to an absolute path\n", stderr);
  std::exit(1);
}

std::optional<fs::path> Paths::dictationFolder() const {
  // ZARVIK_DICTATION_HOME is taken as given, without the absolute-path check the XDG variables
  // get.
  if (auto home = get("ZARVIK_DICTATION_HOME")) return fs::path(*home);
  if (auto data = dataFolder()) return *data / "dictation";
  return std::nullopt;
}

std::optional<fs::path> Paths::cacheFolder() const {
  auto base = xdgFolder("XDG_CACHE_HOME", ".cache");
  if (!base) return std::nullopt;
  return *base / bundleIdentifier;
}

std::optional<fs::path> Paths::configFolder() const {
  auto base = xdgFolder("XDG_CONFIG_HOME", ".config");
  if (!base) return std::nullopt;
  return *base / "zarvik";
}

// Always yields a path: without an absolute XDG_RUNTIME_DIR it is "/tmp/zarvik-<uid>", e.g.
// "/tmp/zarvik-1000" for uid 1000.
fs::path Paths::runtimeFolder() const {
  if (auto value = get("XDG_RUNTIME_DIR"); value && !value->empty() && (*value)[0] == '/')
    return fs::path(*value) / "zarvik";
  return fs::path("/tmp") / ("zarvik-" + std::to_string(::getuid()));
}

std::optional<fs::path> Paths::installRoot() const {
  // Depends on HOME alone; no XDG variable is consulted.
  if (auto home = get("HOME"); home && !home->empty() && (*home)[0] == '/')
    return fs::path(*home) / ".local/lib/zarvik";
  return std::nullopt;
}

std::optional<fs::path> Paths::userDataHome() const { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

std::optional<fs::path> Paths::userUnitFolder() const {
  auto base = xdgFolder("XDG_CONFIG_HOME", ".config");
  if (!base) return std::nullopt;
  return *base / "systemd/user";
}

// An override folder must be absolute; otherwise the fixed system component path is used.
fs::path Paths::ibusComponentFile() const {
  if (auto dir = get("ZARVIK_IBUS_COMPONENT_DIR"); dir && !dir->empty() && (*dir)[0] == '/')
    return fs::path(*dir) / "zarvik.xml";
  return "/usr/share/ibus/component/zarvik.xml";
}

fs::path Paths::installedExecutable() {
  // Reads the process environment anew on each call; empty when HOME is unusable.
  auto root = Paths::current().installRoot();
  return root ? *root / "current/bin/zarvik" : fs::path();
}

fs::path Paths::runningExecutable() {
  std::error_code ec;
  // Resolves the /proc/self/exe link; empty on any error.
  auto path = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : path;
}

}  // namespace zarvik::platform
