// One run of the dictation worker: a child process in a process group of
// its own, its standard input written from a thread of its own, its
// standard output read line by line on another, its standard error thrown
// away. Killing it kills the whole group (helpers the worker started
// included) and the reader reaps it; a worker that is never killed is
// reaped when it ends. Nothing here runs on the caller's thread for long.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Scheduler.h"

namespace zarvik::app {

// How the worker's threads reach the main thread of an object that may be
// gone by then: its owner closes it on the way out, after which nothing is
// posted to the main queue and nothing posted earlier runs.
class MainHandoff : public std::enable_shared_from_this<MainHandoff> {
 public:
  explicit MainHandoff(platform::Scheduler* main) : main_(main) {}
  void post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (!main_) return;
    main_->post([self = shared_from_this(), task = std::move(task)] {
      if (self->open()) task();
    });
  }
  bool open() {
    std::lock_guard lock(mutex_);
    return main_ != nullptr;
  }
  void close() {
    std::lock_guard lock(mutex_);
    main_ = nullptr;
  }

 private:
  std::mutex mutex_;
  platform::Scheduler* main_;
};

class WorkerProcess : public std::enable_shared_from_this<WorkerProcess> {
 public:
  struct Handlers {
    // Each line of output, without its line feed, in order. A last piece
    // without a line feed is never passed. On the reader thread.
    std::function<void(std::string line)> line;
    // Every piece of output as read, before its lines are passed; may be
    // empty. On the reader thread.
    std::function<void(const char* bytes, size_t size)> output;
    // Once, after the output ended (or the worker was killed) and the
    // worker was reaped: its exit status, or -1 when a signal ended it.
    // On the reader thread.
    std::function<void(int status)> exited;
  };

  // Starts the program with these arguments (after its own path), the
  // environment and working folder of this process, an input pipe when
  // `withInput` (else the null device). None, with the system's sentence
  // in `error`, when it cannot be started.
  static std::shared_ptr<WorkerProcess> start(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments, bool withInput,
                                              Handlers handlers, std::string* error);
  ~WorkerProcess();
  WorkerProcess(const WorkerProcess&) = delete;
  WorkerProcess& operator=(const WorkerProcess&) = delete;

  pid_t pid() const { return pid_; }

  // Writes the bytes to the worker's input on a thread of its own, then
  // closes the input when `close`. A worker gone or not reading never
  // blocks the caller, and a closed pipe raises no signal in this process.
  // `done` (on the writing thread) gets the empty text when everything was
  // written (and the input closed), else a sentence saying why not; a
  // worker that takes none of it for `stallSeconds` (0: no limit) is taken
  // for one that never reads.
  void write(std::string bytes, bool close, std::function<void(const std::string& error)> done = {},
             double stallSeconds = 0);

  // Kills the worker's process group. The reader then stops, reaps the
  // worker and reports its end. Harmless after the end.
  void kill();
  bool ended() const { return reaped_; }

 private:
  WorkerProcess() = default;
  void readOutput();

  pid_t pid_ = 0;
  int output_ = -1;
  int input_ = -1;
  // Readable once the worker is killed or reaped: wakes the threads that
  // wait on its pipes.
  int stopped_ = -1;
  Handlers handlers_;
  std::mutex lifetime_;  // kill against reaping: never signal a reused id
  std::mutex writing_;   // one write at a time; the input closes under it
  std::atomic<bool> reaped_{false};
};

// The system's sentence for an error number.
std::string systemErrorText(int error);

}  // namespace zarvik::app
