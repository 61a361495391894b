/*
 * Builds the text of the update check's service and timer units for a launcher path, and installs
 * them into a systemd user unit folder. installUpdateAgent compares the files on disk with the
 * built text, writes both atomically when either differs, then reloads systemd and enables and
 * restarts the timer.
 */
#include "UpdateAgent.h"

#include <fstream>

#include "Files.h"
#include "ToolRunner.h"

namespace zarvik::app {

namespace fs = std::filesystem;

UpdateAgentFiles updateAgentFiles(const fs::path& launcher) {
  // The "|" conditions let the service run when either DISPLAY or WAYLAND_DISPLAY is set; the
  // launcher path is quoted so spaces in it survive.
  UpdateAgentFiles files;
  // The check posts a desktop notification: it belongs to the graphical
  // session and waits for it.
  files.service =
      "[Unit]\n"
      "Description=Zarvik update check\n"
      "PartOf=graphical-session.target\n"
      "After=graphical-session.target\n"
      "ConditionEnvironment=|DISPLAY\n"
      "ConditionEnvironment=|WAYLAND_DISPLAY\n"
      "\n"
      "[Service]\n"
      "Type=oneshot\n"
      "ExecStart=\"" +
      launcher.string() +
      "\" --check-updates\n"
      "Nice=10\n"
      "IOSchedulingClass=idle\n";
  // OnActiveSec=0 fires as soon as the timer starts; OnUnitActiveSec=3600 fires again an hour
  // after each activation of the service.
  files.timer =
      "[Unit]\n"
      "Description=Zarvik update check, hourly\n"
      "\n"
      "[Timer]\n"
      "OnActiveSec=0\n"
      "OnUnitActiveSec=3600\n"
      "\n"
      "[Install]\n"
      "WantedBy=timers.target\n";
  return files;
}

namespace {

std::string readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing or unreadable file reads as empty, so it never matches the built text and gets
  // written.
  if (!in) return {};
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void runSystemctl(platform::ToolRunner& tools, std::vector<std::string> args,
                  const std::function<void(const std::string&)>& log) {
  args.insert(args.begin(), {"systemctl", "--user"});
  // Only a failure to start systemctl at all (exit code -1) is logged; a non-zero exit passes
  // silently.
  if (tools.runQuietly(args).exitCode == -1 && log) log("Zarvik systemctl: could not run systemctl");
}

}  // namespace

void installUpdateAgent(const fs::path& installed, const fs::path& unitFolder, platform::ToolRunner& tools,
                        const std::function<void(const std::string&)>& log) {
  const fs::path launcher = installed / "bin/zarvik-keyboard";
  std::error_code ec;
  if (!fs::exists(launcher, ec)) return;
  const auto files = updateAgentFiles(launcher);
  const fs::path service = unitFolder / (std::string(updateUnitName) + ".service");
  const fs::path timer = unitFolder / (std::string(updateUnitName) + ".timer");
  if (readWhole(service) == files.service && readWhole(timer) == files.timer) return;
  fs::create_directories(unitFolder, ec);
  std::string error;
  if (ec) error = ec.message();
  // The service is written before the timer, and the first error, from the folder or a write,
  // stops the rest.
  for (const auto& [file, text] : {std::pair{service, files.service}, std::pair{timer, files.timer}}) {
    if (!error.empty()) break;
    if (!platform::files::writeAtomically(file, text)) error = "could not write " + file.string();
  }
  if (!error.empty()) {
    if (log) log("Zarvik background update registration: " + error);
    return;
  }
  // daemon-reload comes first so systemd reads the new files before enable; restart makes the
  // timer take them and, through OnActiveSec=0, check at once.
  runSystemctl(tools, {"daemon-reload"}, log);
  runSystemctl(tools, {"enable", std::string(updateUnitName) + ".timer"}, log);
  runSystemctl(tools, {"restart", std::string(updateUnitName) + ".timer"}, log);
}

}  // namespace zarvik::app
