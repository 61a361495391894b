// The application's start-up and its stores: how soon a new server answers
// its first suggestion, what an idle server holds in memory, and what a
// settings change costs the thread that handles keys.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Files.h"
#include "Scheduler.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace zarvik;

namespace {

fs::path freshFolder(const std::string& name) {
  auto folder = fs::temp_directory_path() / ("zarvik-app-bench-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// In the server the engine is built on the suggestions queue and answers
// its first query ("ami") while the main thread makes the settings store,
// which waits for the same engine: both done, the first key can be served.
void BM_ServerStartToFirstSuggestion(benchmark::State& state) {
  ::setenv("ZARVIK_DICTIONARY_SYNC_DISABLED", "1", 1);  // no network in a measurement
  for (auto _ : state) {
    const auto folder = freshFolder("start");
    platform::MemoryUserDefaults defaults;
    platform::files::FileWriter writer;
    std::shared_ptr<SuggestionEngine> engine;
    std::once_flag once;
    auto shared = [&] {
      std::call_once(once, [&] {
        engine = SuggestionEngine::create(std::make_shared<SelectionMemory>(folder / "selections.json"));
      });
      return engine;
    };
    platform::SerialQueue suggestions("bench.suggest");
    suggestions.async([&] { benchmark::DoNotOptimize(shared()->suggestions("ami", true)); });
    app::ZarvikSettings settings({folder, &defaults, &writer, shared, {}, {}});
    suggestions.drain();
    state.PauseTiming();
    writer.flush();
    fs::remove_all(folder);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ServerStartToFirstSuggestion)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_SettingChangeOnTheKeyThread(benchmark::State& state) {
  const auto folder = freshFolder("change");
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  app::ZarvikSettings settings({folder, &defaults, &writer, {}, {}, {}});
  double size = 18;
  for (auto _ : state) settings.setFontSize(size += 0.5);
  writer.flush();
  fs::remove_all(folder);
}
BENCHMARK(BM_SettingChangeOnTheKeyThread)->Unit(benchmark::kMicrosecond);

// The same change until it is on disk (written, flushed and renamed).
void BM_SettingChangeSavedToDisk(benchmark::State& state) {
  const auto folder = freshFolder("saved");
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  app::ZarvikSettings settings({folder, &defaults, &writer, {}, {}, {}});
  double size = 18;
  for (auto _ : state) {
    settings.setFontSize(size += 0.5);
    writer.flush();
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_SettingChangeSavedToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident memory of a process in MB: in all, and by what the pages hold.
struct Resident {
  double total = 0, anon = 0, program = 0, qt = 0, fonts = 0, libraries = 0, other = 0;
};
Resident residentOf(pid_t pid, const std::string& program) {
  Resident r;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/smaps");
  std::string name;
  for (std::string line; std::getline(maps, line);) {
    if (line.empty()) continue;
    if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
      // address perms offset dev inode [name]
      std::istringstream fields(line);
      std::string skip;
      for (int i = 0; i < 5; ++i) fields >> skip;
      name.clear();  // none for anonymous memory
      std::getline(fields >> std::ws, name);
      continue;
    }
    if (line.rfind("Rss:", 0) != 0) continue;
    const double mb = std::stod(line.substr(4)) / 1024.0;
    const auto file = fs::path(name).filename().string();
    r.total += mb;
    if (name.empty() || name.front() == '[') r.anon += mb;
    else if (name == program) r.program += mb;
    else if (file.rfind("libQt6", 0) == 0 || name.find("/qt6/") != std::string::npos) r.qt += mb;
    else if (name.find("/fonts/") != std::string::npos) r.fonts += mb;
    else if (file.find(".so") != std::string::npos) r.libraries += mb;
    else r.other += mb;  // the QML engine's own heaps, caches, the X server's shared memory
  }
  return r;
}

struct ServerFigures {
  double readyMs = 0;
  double earlyMB = 0;  // 2 s after a later launch, before the tray is drawn ahead
  Resident idle;
};

// A server program's first launch, from its start until it has written the
// welcome flag (after the engine is built and has the user's words): the
// ready time. Then a later launch, as a user's session starts it every day:
// nothing shown, the tray drawn ahead once the first pause is over; its
// resident memory 2 s after the start and once idle. On the offscreen
// platform, or on the X server of `display`.
std::optional<ServerFigures> runServer(const std::string& server, const char* display) {
  const auto home = freshFolder("home");
  fs::create_directories(home / "run");
  fs::permissions(home / "run", fs::perms::owner_all);
  std::vector<std::string> env = {"ZARVIK_DICTIONARY_SYNC_DISABLED=1",
                                  "HOME=" + home.string(),
                                  "XDG_RUNTIME_DIR=" + (home / "run").string(),
                                  display ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen",
                                  "ZARVIK_SKIP_INSTALLER=1",
                                  "PATH=/usr/bin:/bin",
                                  "DBUS_SESSION_BUS_ADDRESS=disabled:"};
  if (display) env.push_back(std::string("DISPLAY=") + display);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = server;
  char* argv[] = {exe.data(), nullptr};
  auto start = [&]() -> pid_t {
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
  };
  auto stop = [](pid_t pid) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  };
  const auto flag = home / ".config/zarvik/com.tovarin.inputmethod.Zarvik.json";
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = start();
  if (!pid) return std::nullopt;
  ServerFigures figures;
  while (!fs::exists(flag) && std::chrono::steady_clock::now() - started < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  figures.readyMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the first launch's flag is written whole
  stop(pid);

  pid = start();
  if (!pid) return std::nullopt;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  figures.earlyMB = residentOf(pid, server).total;
  std::this_thread::sleep_for(std::chrono::seconds(10));
  figures.idle = residentOf(pid, server);
  stop(pid);
  fs::remove_all(home);
  return figures;
}

// The real program as a server (ZARVIK_BENCH_SERVER names another build's
// program instead), offscreen and on the X server of $DISPLAY (skipped
// without one); the idle figure split by what the pages hold.
void BM_ServerProcess(benchmark::State& state) {
  const bool x11 = state.range(0) == 1;
  const char* display = std::getenv("DISPLAY");
  if (x11 && !display) {
    state.SkipWithError("no DISPLAY");
    for (auto _ : state) {}
    return;
  }
  const char* other = std::getenv("ZARVIK_BENCH_SERVER");
  const std::string server = other ? other : ZARVIK_EXECUTABLE;
  ServerFigures figures;
  for (auto _ : state) {
    auto run = runServer(server, x11 ? display : nullptr);
    if (!run) {
      state.SkipWithError("could not start the server");
      break;
    }
    figures = *run;
  }
  state.counters["ready_ms"] = figures.readyMs;
  state.counters["before_tray_rss_MB"] = figures.earlyMB;
  state.counters["idle_rss_MB"] = figures.idle.total;
  state.counters["idle_anon_MB"] = figures.idle.anon;
  state.counters["idle_program_MB"] = figures.idle.program;
  state.counters["idle_qt_MB"] = figures.idle.qt;
  state.counters["idle_fonts_MB"] = figures.idle.fonts;
  state.counters["idle_libraries_MB"] = figures.idle.libraries;
  state.counters["idle_other_MB"] = figures.idle.other;
}
BENCHMARK(BM_ServerProcess)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The built program against another build of it (ZARVIK_BENCH_OTHER_SERVER),
// started in turn offscreen, with the median of each figure for both.
void BM_ServerProcessAgainstOther(benchmark::State& state) {
  const char* other = std::getenv("ZARVIK_BENCH_OTHER_SERVER");
  if (!other) {
    state.SkipWithError("ZARVIK_BENCH_OTHER_SERVER names no other server program");
    for (auto _ : state) {}
    return;
  }
  std::vector<ServerFigures> built, others;
  for (auto _ : state) {
    auto a = runServer(ZARVIK_EXECUTABLE, nullptr);
    auto b = runServer(other, nullptr);
    if (!a || !b) {
      state.SkipWithError("could not start a server");
      break;
    }
    built.push_back(*a);
    others.push_back(*b);
  }
  auto median = [](std::vector<ServerFigures> runs, auto figure) {
    if (runs.empty()) return 0.0;
    std::sort(runs.begin(), runs.end(), [&](auto& x, auto& y) { return figure(x) < figure(y); });
    return figure(runs[runs.size() / 2]);
  };
  auto ready = [](const ServerFigures& f) { return f.readyMs; };
  auto idle = [](const ServerFigures& f) { return f.idle.total; };
  state.counters["ready_ms"] = median(built, ready);
  state.counters["other_ready_ms"] = median(others, ready);
  state.counters["idle_rss_MB"] = median(built, idle);
  state.counters["other_idle_rss_MB"] = median(others, idle);
}
BENCHMARK(BM_ServerProcessAgainstOther)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
