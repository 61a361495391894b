// The dictionary server of tools/dictionary-server, run on 127.0.0.1 with an
// ephemeral port for one test, and the requests it saw.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "json.h"
#include "test_files.h"

// The test's own environment is handed to posix_spawnp, so the server process sees every variable
// the test has set.
extern char** environ;

class SyncServer {
 public:
  // `args` are the server's options after --snapshot (form, faults, TLS).
  SyncServer(const std::filesystem::path& snapshot, std::vector<std::string> args = {}) {
    // The server is started as `python serve.py`; its port file and its request log both live in
    // dir_, which is removed when this object goes.
    std::vector<std::string> argv = {
        python(),      std::string(ZARVIK_SOURCE_DIR) + "/tools/dictionary-server/serve.py",
        "--snapshot",  snapshot.string(),
        "--port-file", (dir_ / "port").string(),
        "--log",       (dir_ / "log").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // raw points into the strings held by argv, so argv must stay alive until posix_spawnp has
    // returned.
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server's standard output goes to "out" in the folder, which is created or truncated at
    // each start.
    posix_spawn_file_actions_addopen(&actions, 1, (dir_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawnp(&pid_, raw[0], &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Waits at most 1000 × 10 ms, about 10 s, for the port file to appear; a failed spawn leaves
    // pid_ at -1 and skips the wait.
    for (int i = 0; i < 1000 && pid_ > 0 && !std::filesystem::exists(dir_ / "port"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // "0" means the server never wrote its port, and running() then reports false.
    port_ = std::filesystem::exists(dir_ / "port") ? slurp(dir_ / "port") : "0";
  }
  ~SyncServer() {
    // SIGTERM is followed by waitpid, so the process has exited and been reaped before the
    // members, dir_ among them, are destroyed.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  SyncServer(const SyncServer&) = delete;
  SyncServer& operator=(const SyncServer&) = delete;

  bool running() const { return port_ != "0"; }
  std::string site(const std::string& scheme = "http") const { return scheme + "://127.0.0.1:" + port_; }

  struct Request {
    std::string path;
    std::string if_none_match;  // empty when not sent
  };
  std::vector<Request> requests() const {
    std::vector<Request> out;
    // A missing log gives no requests. Each line is parsed as one JSON object, and an
    // if_none_match that is absent or not a string becomes empty.
    std::istringstream lines(std::filesystem::exists(dir_ / "log") ? slurp(dir_ / "log") : "");
    for (std::string line; std::getline(lines, line);) {
      auto v = zarvik::json::Value::parse(line);
      out.push_back({v["path"].get<std::string>(),
                     v["if_none_match"].is_string() ? v["if_none_match"].get<std::string>() : std::string()});
    }
    return out;
  }

  // Debian's interpreter when present: the one the project installs.
  static std::string python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

 private:
  TempFolder dir_;
  pid_t pid_ = -1;
  std::string port_ = "0";
};
