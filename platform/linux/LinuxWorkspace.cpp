/*
 * Answers workspace questions on Linux from two sources: the numeric entries of the proc folder,
 * whose exe links name the running programs, and .desktop files in the XDG application folders
 * taken from the env_ copy of the environment. applicationFolders fixes the search order, with the
 * user folder first and then each XDG_DATA_DIRS entry. Both the lookup of one application and the
 * listing of all follow that order, so earlier folders win. readDesktopEntry parses a single file
 * for both.
 */
#include "LinuxWorkspace.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace zarvik::platform {

namespace fs = std::filesystem;

LinuxWorkspace::LinuxWorkspace(Environment env, fs::path proc) : env_(std::move(env)), proc_(std::move(proc)) {}

pid_t LinuxWorkspace::currentProcess() const { return ::getpid(); }

// kill treats a pid of 0 or below as a process group or every process, so only positive pids are
// sent the signal.
bool LinuxWorkspace::forceTerminate(pid_t pid) { return pid > 0 && ::kill(pid, SIGKILL) == 0; }

std::vector<RunningApplication> LinuxWorkspace::runningApplications(const std::string& programName) const {
  std::vector<RunningApplication> found;
  std::error_code ec;
  // An error ends the scan quietly, returning what was found so far.
  for (fs::directory_iterator it(proc_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Only names made of digits alone are processes.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    std::error_code linkError;
    std::string exe = fs::read_symlink(it->path() / "exe", linkError).string();
    if (linkError) continue;  // another user's process, or a kernel thread
    // An executable that was replaced or removed shows as "path (deleted)"; the suffix is cut so
    // the program still matches by name.
    if (const std::string deleted = " (deleted)"; exe.ends_with(deleted)) exe.resize(exe.size() - deleted.size());
    // Programs match by the exact file name of the executable; its folder plays no part.
    if (fs::path(exe).filename() != programName) continue;
    found.push_back({static_cast<pid_t>(std::stol(name)), fs::path(exe)});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
  return found;
}

std::vector<fs::path> LinuxWorkspace::applicationFolders() const {
  std::vector<fs::path> folders;
  auto get = [this](const char* key) -> std::string {
    auto it = env_.find(key);
    return it == env_.end() ? std::string() : it->second;
  };
  // XDG_DATA_HOME wins when it is an absolute path, otherwise HOME/.local/share does. Relative
  // values are ignored, and with neither set no user folder is searched.
  if (const auto data = get("XDG_DATA_HOME"); !data.empty() && data[0] == '/')
    folders.push_back(fs::path(data) / "applications");
  else if (const auto home = get("HOME"); !home.empty() && home[0] == '/')
    folders.push_back(fs::path(home) / ".local/share/applications");
  std::string dirs = get("XDG_DATA_DIRS");
  // An unset or empty XDG_DATA_DIRS falls back to the standard default. Empty and relative entries
  // are dropped, so "/opt/share::rel:/usr/share" yields /opt/share/applications and
  // /usr/share/applications.
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  std::stringstream stream(dirs);
  for (std::string dir; std::getline(stream, dir, ':');)
    if (!dir.empty() && dir[0] == '/') folders.push_back(fs::path(dir) / "applications");
  return folders;
}

std::optional<InstalledApplication> LinuxWorkspace::installedApplication(const std::string& id) const {
  // An identifier is a file name here, never a path.
  if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..") return std::nullopt;
  for (const auto& folder : applicationFolders()) {
    const fs::path file = folder / (id + ".desktop");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) continue;
    // A file that exists but gives no application, because it is hidden or has no name, lets the
    // search go on to later folders.
    if (auto app = readDesktopEntry(file)) return app;
  }
  // Clients name themselves by program or window class, which few desktop
  // files are named after.
  for (auto& app : installedApplications()) {
    const auto ids = clientIdentities(app);
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return std::move(app);
  }
  return std::nullopt;
}

std::vector<InstalledApplication> LinuxWorkspace::installedApplications() const {
  std::vector<InstalledApplication> apps;
  std::set<std::string> seen;
  for (const auto& folder : applicationFolders()) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      if (it->path().extension() != ".desktop") continue;
      std::error_code typeError;
      if (!it->is_regular_file(typeError)) continue;
      // Desktop ids of files in subfolders join the folders with dashes.
      std::string id = it->path().lexically_relative(folder).replace_extension().string();
      std::replace(id.begin(), id.end(), '/', '-');
      // The first file seen for an id wins, and the user folder is scanned first.
      if (!seen.insert(id).second) continue;
      if (auto app = readDesktopEntry(it->path())) {
        app->id = id;
        apps.push_back(std::move(*app));
      }
    }
  }
  // The stable sort keeps folder order among applications with equal names.
  std::stable_sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return apps;
}

namespace {

// The program of an Exec line: its first word that is not "env" or a
// variable assignment, without its folder and quotes.
std::string programOf(const std::string& exec) {
  // "env LANG=C \"/usr/bin/prog\" %u" gives "prog".
  std::istringstream words(exec);
  for (std::string word; words >> word;) {
    // A word starting with a quote loses its first and last characters.
    if (word.size() >= 2 && (word.front() == '"' || word.front() == '\'')) word = word.substr(1, word.size() - 2);
    if (word == "env" || word.find('=') != std::string::npos) continue;
    return fs::path(word).filename().string();
  }
  return {};
}

}  // namespace

std::optional<InstalledApplication> readDesktopEntry(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  InstalledApplication app;
  app.desktopFile = file;
  // The id defaults to the file's stem; installedApplications overwrites it with the id built from
  // subfolders.
  app.id = file.stem().string();
  bool inEntry = false, seenEntry = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // Only keys inside a [Desktop Entry] group count, and any other group header ends it.
      inEntry = line == "[Desktop Entry]";
      seenEntry = seenEntry || inEntry;
      continue;
    }
    if (!inEntry) continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Spaces around '=' are trimmed. A localised key such as Name[fr] is not "Name", so it is
    // ignored.
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(value.begin());
    // The first Name is kept, while a later Icon, Exec or StartupWMClass replaces an earlier one.
    if (key == "Name" && app.name.empty()) app.name = value;
    else if (key == "Icon") app.icon = value;
    else if (key == "Exec") app.program = programOf(value);
    else if (key == "StartupWMClass") app.windowClass = value;
    else if (key == "NoDisplay" && value == "true") app.listed = false;
    else if (key == "Hidden" && value == "true") return std::nullopt;
  }
  // A file with no [Desktop Entry] group or no Name gives no application.
  if (!seenEntry || app.name.empty()) return std::nullopt;
  return app;
}

}  // namespace zarvik::platform
