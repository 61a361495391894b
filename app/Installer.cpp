/*
 * Installs the running copy of the program for the user and reaches the installed copy. install()
 * checks for a home folder and a versioned copy, ends the installed copies still running, and lets
 * copyIntoPlace put the copy in place and swap the "current" link. It then writes the desktop
 * entry, the update agent and the IBus component, enables the engine and starts the installed
 * program. The desktop entry and the component both name the program through "current", so later
 * versions only move the link. Workspace, ToolRunner and the other services come in through
 * Context, and the small helpers quote and escape the text these files carry.
 */
#include "Installer.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

#include "Files.h"
#include "InputSources.h"
#include "NotificationBus.h"
#include "OpenCommand.h"
#include "RunMode.h"
#include "Staging.h"
#include "ToolRunner.h"
#include "UpdateFeed.h"
#include "Workspace.h"
#include "UpdateAgent.h"

namespace zarvik::app {

namespace fs = std::filesystem;

namespace {

// Sixteen hex digits from one random 64-bit number, so names of temporary entries in the install
// folder don't collide; the array's seventeenth byte holds the terminator.
std::string randomSuffix() {
  std::random_device device;
  std::uniform_int_distribution<unsigned long long> pick;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", pick(device));
  return text;
}

// True only when path lies strictly inside folder, with both made canonical first. The check for
// '/' after the prefix keeps "/x/zarvik2/bin" from counting as inside "/x/zarvik". A failure to
// resolve either path gives false.
bool within(const fs::path& path, const fs::path& folder) {
  std::error_code a, b;
  const auto p = fs::weakly_canonical(path, a).string();
  const auto f = fs::weakly_canonical(folder, b).string();
  return !a && !b && p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

// For a command line that a shell-like splitter reads (IBus's exec).
std::string shellWord(const std::string& word) {
  // A word made only of these characters passes unquoted. Any other word is wrapped in single
  // quotes, and each quote inside it becomes '\'' (close, escaped quote, reopen), so it's becomes
  // 'it'\''s'.
  if (word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+") ==
      std::string::npos)
    return word;
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Escapes only &, < and >, enough for the text to sit inside an XML element.
std::string xmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// A desktop entry's Exec argument: quoted as the entry format asks, then
// its backslashes doubled as every string value's are.
std::string execWord(const std::string& word) {
  std::string quoted = "\"";
  for (char c : word) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string out;
  for (char c : quoted) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains `from` is never
  // replaced again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing or unreadable file reads as empty, which callers treat as different from any wanted
  // content.
  if (!in) return {};
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

// bin/zarvik's grandparent is the copy's root. An executable with no such parent, or a root
// without the version file, is not part of a copy.
std::optional<fs::path> bundleOf(const fs::path& executable) {
  const fs::path root = executable.parent_path().parent_path();
  std::error_code ec;
  if (root.empty() || !fs::is_regular_file(root / updates::bundleVersionFile, ec)) return std::nullopt;
  return root;
}

// The third argument is ignored. The shell quoting comes before the XML escaping, so after the XML
// is parsed IBus's splitter still sees the quoted path. The setup command adds --show-window
// outside the quotes.
std::string ibusComponent(const std::string& componentTemplate, const fs::path& program, const std::string&) {
  // The component names the stable link, and no version: it then stays
  // the same across updates, which never need the administrator again.
  std::string text = componentTemplate;
  text = replaceAll(text, "@ZARVIK_EXEC@", xmlText(shellWord(program.string())));
  text = replaceAll(text, "@ZARVIK_SETUP@", xmlText(shellWord(program.string()) + " --show-window"));
  text = replaceAll(text, "@PROJECT_VERSION@", "current");
  return text;
}

LinuxInstaller::LinuxInstaller(Context context) : c_(std::move(context)) {}

fs::path LinuxInstaller::installedProgram() const {
  auto root = c_.paths.installRoot();
  // Empty when there is no install root. Callers treat an empty path as "not installed".
  return root ? *root / "current/bin/zarvik" : fs::path();
}

bool LinuxInstaller::isInstalledCopy() {
  const fs::path installed = installedProgram();
  if (installed.empty()) return false;
  std::error_code a, b;
  const auto running = fs::weakly_canonical(c_.runningExecutable, a);
  // canonical follows "current" to the versioned folder and fails when nothing is installed. In
  // that case the result is false, not an error.
  const auto resolved = fs::canonical(installed, b);
  return !a && !b && running == resolved;
}

// Usable means the installed program is executable, its version is readable, and the running
// copy's version is not newer. An equal or older running copy defers to the installed one.
bool LinuxInstaller::installedCopyUsable() {
  auto root = c_.paths.installRoot();
  auto running = bundleOf(c_.runningExecutable);
  if (!root || !running) return false;
  std::error_code ec;
  if (::access(installedProgram().c_str(), X_OK) != 0) return false;
  const std::string installedVersion = updates::bundleVersion(*root / "current");
  if (installedVersion.empty()) return false;
  return !updates::isNewerVersion(updates::bundleVersion(*running), installedVersion);
}

// Returns an empty string on success, otherwise the reason. It expects an install root to exist,
// which install() checks first.
std::string LinuxInstaller::copyIntoPlace(const fs::path& bundle, const std::string& version) {
  const fs::path root = *c_.paths.installRoot();
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) return ec.message();
  // Prepared beside the installed copies, then put in place by renames: a
  // failure anywhere before the link moves leaves the old copy in use.
  const fs::path incoming = root / (".incoming-" + randomSuffix());
  // copy_symlinks keeps links inside the copy as links instead of copying their targets.
  fs::copy(bundle, incoming, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) {
    const std::string reason = ec.message();
    fs::remove_all(incoming, ec);
    return reason;
  }
  const fs::path target = root / version;
  bool exchanged = false;
  if (fs::exists(fs::symlink_status(target, ec))) {
    // The same version again (a repair): swapped in one step, never absent.
    if (::renameat2(AT_FDCWD, incoming.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
      const std::string reason = std::strerror(errno);
      fs::remove_all(incoming, ec);
      return reason;
    }
    exchanged = true;
  } else if (::rename(incoming.c_str(), target.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    fs::remove_all(incoming, ec);
    return reason;
  }
  const fs::path link = root / (".current-" + randomSuffix());
  // The link's target is the bare version name, so it resolves relative to the install root.
  // rename then replaces "current" in one step, never leaving it missing.
  if (::symlink(version.c_str(), link.c_str()) != 0 || ::rename(link.c_str(), (root / "current").c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlink(link.c_str());
    // Undoes this run's own step: the swap is reversed, or the new version folder is removed, so
    // the previous state stays in use.
    if (exchanged) ::renameat2(AT_FDCWD, incoming.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
    else fs::remove_all(target, ec);
    fs::remove_all(incoming, ec);
    return reason;
  }
  // Older copies go once nothing runs them: their processes were ended.
  fs::remove_all(incoming, ec);
  // Everything except the new version, the link and the prepared component goes. That includes
  // older versions and leftover .incoming- and .current- entries from failed runs.
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == version || name == "current" || name == "zarvik.xml") continue;
    std::error_code ignored;
    fs::remove_all(entry.path(), ignored);
  }
  return {};
}

// No data home means no entry. The entry is written only when its text differs, and its paths go
// through "current", so an update leaves it unchanged.
void LinuxInstaller::writeDesktopEntry(const fs::path& current) {
  auto data = c_.paths.userDataHome();
  if (!data) return;
  const std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Zarvik\n"
      "GenericName=Bangla Keyboard\n"
      "Comment=Settings, history and insights of the Zarvik Bangla input method\n"
      "Exec=" +
      execWord((current / "bin/zarvik").string()) +
      " --show-window\n"
      "Icon=" +
      (current / "share/zarvik/zarvik.svg").string() +
      "\n"
      "Categories=Settings;Utility;\n"
      "Keywords=Bangla;Bengali;keyboard;input;\n"
      "StartupNotify=true\n";
  const fs::path file = *data / "applications/zarvik.desktop";
  if (readWhole(file) != entry) platform::files::writeAtomically(file, entry);
}

// changed is set only when the system file was really written, and install() restarts IBus only
// then. An identical file counts as success with no change.
bool LinuxInstaller::writeIBusComponent(const fs::path& current, const std::string& version, bool& changed) {
  changed = false;
  const std::string text =
      ibusComponent(readWhole(current / "share/zarvik/zarvik.xml.in"), current / "bin/zarvik", version);
  const fs::path target = c_.paths.ibusComponentFile();
  if (readWhole(target) == text) return true;
  // Kept beside the copies: the one file an administrator copies by hand
  // when nobody could be asked now.
  const fs::path prepared = *c_.paths.installRoot() / "zarvik.xml";
  if (!platform::files::writeAtomically(prepared, text)) return false;
  std::error_code ec;
  fs::permissions(prepared, fs::perms(0644), ec);
  // A writable system folder gets the file copied directly. Otherwise, only when mayAskForAdmin is
  // set, pkexec runs install to put it in place.
  if (::access(target.parent_path().c_str(), W_OK) == 0) {
    fs::copy_file(prepared, target, fs::copy_options::overwrite_existing, ec);
    changed = !ec;
    return !ec;
  }
  if (!c_.mayAskForAdmin) return false;
  // The only step that needs the administrator, asked once with the
  // desktop's own password dialog (or the terminal's).
  const auto result =
      c_.tools->runQuietly({"pkexec", "/usr/bin/install", "-m", "644", "-T", prepared.string(), target.string()});
  changed = result.exitCode == 0;
  return changed;
}

InstallResult LinuxInstaller::install(bool showWindow) {
  const auto root = c_.paths.installRoot();
  // The fallback text only fills the error message when there is no home folder.
  const std::string place = root ? root->string() : std::string("~/.local/lib/zarvik");
  const std::string failure = "Zarvik couldn't be copied into " + place + ": ";
  const auto bundle = bundleOf(c_.runningExecutable);
  if (!root) return {false, failure + "there is no home folder.", {}};
  if (!bundle) return {false, failure + "this copy of Zarvik is incomplete (share/zarvik/version is missing).", {}};
  const std::string version = updates::bundleVersion(*bundle);
  if (!updates::usableFolderName(version))
    return {false, failure + "this copy's version \"" + version + "\" can't name a folder.", {}};

  // 1. End every running installed copy (the input method among them), never
  // this process, and let their files close.
  const pid_t self = c_.workspace->currentProcess();
  for (const auto& app : c_.workspace->runningApplications(programName))
    if (app.pid != self && within(app.executable, *root)) c_.workspace->forceTerminate(app.pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(c_.settle));

  // 2. The copy, put in place atomically.
  if (auto error = copyIntoPlace(*bundle, version); !error.empty()) return {false, failure + error + ".", {}};
  const fs::path current = *root / "current";

  // 3. Known to the desktop: the settings window's entry with our icon.
  writeDesktopEntry(current);
  // 4. The hourly update check.
  if (auto units = c_.paths.userUnitFolder()) installUpdateAgent(current, *units, *c_.tools, c_.log);
  // 5. Known to IBus.
  InstallResult result{true, {}, {}};
  bool componentChanged = false;
  // A component that can't be written doesn't fail the install. The user gets the exact commands
  // to finish by hand, using the prepared file kept in the install root.
  if (!writeIBusComponent(current, version, componentChanged)) {
    result.notice = "IBus can't see Zarvik yet. To finish, run:\n  sudo install -m 644 " +
                    (*root / "zarvik.xml").string() + " " + c_.paths.ibusComponentFile().string() +
                    "\nthen restart IBus (ibus restart).";
  }
  if (componentChanged) c_.tools->runQuietly({"ibus", "restart"});
  // 6. Turned on and chosen.
  if (c_.inputSources) {
    c_.inputSources->enableEngine(programName);
    c_.inputSources->selectEngine(programName);
  }
  // 7. The installed copy started, with its window when a person waits for it.
  if (showWindow) c_.tools->start({(current / "bin/zarvik").string(), "--show-window"});
  else c_.tools->start({(current / "bin/zarvik").string()});
  return result;
}

void LinuxInstaller::launchInstalledCopy(std::function<void()> completion) {
  const auto installed = installedProgram();
  // A running installed instance is told to open its home section. Otherwise a new one is started
  // with its window. The completion runs 0.3 s later either way.
  if (otherInstance(*c_.workspace, installed)) {
    c_.bus->post(openNotificationName, std::string("home"));
  } else {
    c_.tools->start({installed.string(), "--show-window"});
  }
  c_.scheduler->after(0.3, std::move(completion));
}

void LinuxInstaller::showInstallerWindow() {
  // Does nothing when no window callback was given.
  if (c_.showWindow) c_.showWindow();
}

}  // namespace zarvik::app
