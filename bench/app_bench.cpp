// The application's start-up and its stores: how soon a new server answers
// its first suggestion, what an idle server holds in memory, and what a
// settings change costs the thread that handles keys.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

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

// The real program as a server: from its start until its first launch has
// written the welcome flag (after the engine is built and has the user's
// words), then its resident memory once it has been idle for two seconds.
void BM_ServerProcess(benchmark::State& state) {
  double rssMB = 0, readyMs = 0;
  for (auto _ : state) {
    const auto home = freshFolder("home");
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all);
    std::vector<std::string> env = {
        "ZARVIK_DICTIONARY_SYNC_DISABLED=1", "HOME=" + home.string(),   "XDG_RUNTIME_DIR=" + (home / "run").string(),
        "QT_QPA_PLATFORM=offscreen",         "ZARVIK_SKIP_INSTALLER=1", "PATH=/usr/bin:/bin",
        "DBUS_SESSION_BUS_ADDRESS=disabled:"};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = ZARVIK_EXECUTABLE;
    char* argv[] = {exe.data(), nullptr};
    const auto flag = home / ".config/zarvik/com.tovarin.inputmethod.Zarvik.json";
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
      state.SkipWithError("could not start the server");
      break;
    }
    posix_spawn_file_actions_destroy(&actions);
    while (!fs::exists(flag) && std::chrono::steady_clock::now() - started < std::chrono::seconds(20))
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    readyMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmRSS:", 0) == 0) rssMB = std::stod(line.substr(6)) / 1024.0;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    fs::remove_all(home);
  }
  state.counters["ready_ms"] = readyMs;
  state.counters["idle_rss_MB"] = rssMB;
}
BENCHMARK(BM_ServerProcess)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
