#include "WorkerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace zarvik::app {

namespace {

// A line longer than this is nobody's event: it is dropped as it comes, so
// a worker that never ends its line cannot fill the memory.
constexpr size_t longestLine = size_t(4) << 20;

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

enum class Wait { ready, stopped, timedOut };

// Waits until the descriptor is ready for `events`, `stopped` is readable,
// or `ms` have passed (-1: no limit).
Wait waitFor(int fd, short events, int stopped, int ms = -1) {
  pollfd fds[2] = {{fd, events, 0}, {stopped, POLLIN, 0}};
  for (;;) {
    const int n = ::poll(fds, 2, ms);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return Wait::timedOut;
    if (n < 0 || fds[1].revents) return Wait::stopped;
    return Wait::ready;
  }
}

}  // namespace

std::string systemErrorText(int error) {
  char buffer[256];
  // The GNU form answers a pointer that may not be the buffer.
  const char* text = ::strerror_r(error, buffer, sizeof buffer);
  std::string s = text ? text : "Unknown error";
  return s + ".";
}

std::shared_ptr<WorkerProcess> WorkerProcess::start(const std::filesystem::path& program,
                                                    const std::vector<std::string>& arguments, bool withInput,
                                                    Handlers handlers, std::string* error) {
  auto fail = [error](int e) -> std::shared_ptr<WorkerProcess> {
    if (error) *error = systemErrorText(e);
    return nullptr;
  };
  int out[2] = {-1, -1}, in[2] = {-1, -1};
  if (::pipe2(out, O_CLOEXEC) != 0) return fail(errno);
  if (withInput && ::pipe2(in, O_CLOEXEC) != 0) {
    const int e = errno;
    closeFd(out[0]), closeFd(out[1]);
    return fail(e);
  }
  const int stopped = ::eventfd(0, EFD_CLOEXEC);
  if (stopped < 0) {
    const int e = errno;
    closeFd(out[0]), closeFd(out[1]), closeFd(in[0]), closeFd(in[1]);
    return fail(e);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (withInput) posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  else posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // A group of its own, so that a kill reaches whatever the worker starts;
  // and the signals a child expects, whatever this process ignores or blocks.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> cArgs;
  for (auto& a : argv) cArgs.push_back(a.data());
  cArgs.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, cArgs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  closeFd(out[1]);
  closeFd(in[0]);
  if (spawned != 0) {
    int s = stopped;
    closeFd(out[0]), closeFd(in[1]), closeFd(s);
    return fail(spawned);
  }
  // The writer waits with poll: a worker that does not read never holds it.
  if (in[1] >= 0) ::fcntl(in[1], F_SETFL, ::fcntl(in[1], F_GETFL) | O_NONBLOCK);

  std::shared_ptr<WorkerProcess> self(new WorkerProcess());
  self->pid_ = pid;
  self->output_ = out[0];
  self->input_ = in[1];
  self->stopped_ = stopped;
  self->handlers_ = std::move(handlers);
  std::thread([self] { self->readOutput(); }).detach();
  return self;
}

WorkerProcess::~WorkerProcess() {
  closeFd(output_);
  closeFd(input_);
  closeFd(stopped_);
}

void WorkerProcess::readOutput() {
  std::string pending;
  bool dropping = false;  // inside a line too long to keep
  std::vector<char> chunk(size_t(64) << 10);
  while (waitFor(output_, POLLIN, stopped_) == Wait::ready) {
    const ssize_t n = ::read(output_, chunk.data(), chunk.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    if (handlers_.output) handlers_.output(chunk.data(), size_t(n));
    const char* p = chunk.data();
    const char* end = p + n;
    while (p < end) {
      const char* feed = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
      const char* stop = feed ? feed : end;
      if (!dropping) pending.append(p, stop);
      if (feed) {
        if (!dropping && handlers_.line) handlers_.line(std::move(pending));
        pending.clear();
        dropping = false;
        p = feed + 1;
      } else {
        p = end;
      }
      if (pending.size() > longestLine) {
        pending.clear();
        dropping = true;
      }
    }
  }
  closeFd(output_);

  // Wait for the end without reaping, then reap under the lock that kill()
  // takes: the group is never signalled after its id may be reused.
  siginfo_t info{};
  while (::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {}
  int status = 0;
  {
    std::lock_guard lock(lifetime_);
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    reaped_ = true;
  }
  const uint64_t one = 1;
  (void)!::write(stopped_, &one, sizeof one);
  {
    std::lock_guard lock(writing_);
    closeFd(input_);
  }
  if (handlers_.exited) handlers_.exited(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

void WorkerProcess::kill() {
  {
    std::lock_guard lock(lifetime_);
    if (reaped_) return;
    if (::kill(-pid_, SIGKILL) != 0) ::kill(pid_, SIGKILL);
  }
  const uint64_t one = 1;
  (void)!::write(stopped_, &one, sizeof one);
}

void WorkerProcess::write(std::string bytes, bool close, std::function<void(const std::string&)> done,
                          double stallSeconds) {
  auto self = shared_from_this();
  const int stallMs = stallSeconds > 0 ? int(stallSeconds * 1000) : -1;
  std::thread([self, bytes = std::move(bytes), close, done = std::move(done), stallMs] {
    // A worker that has closed its input must not end this process: the
    // signal stays pending on this thread and is taken back below.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    int error = 0;
    {
      std::lock_guard lock(self->writing_);
      if (self->input_ < 0) error = EPIPE;
      size_t done = 0;
      while (!error && done < bytes.size()) {
        const ssize_t n = ::write(self->input_, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += size_t(n);
        else if (n < 0 && errno == EINTR) continue;
        else if (n < 0 && errno == EAGAIN) {
          const Wait w = waitFor(self->input_, POLLOUT, self->stopped_, stallMs);
          if (w == Wait::stopped) error = EPIPE;
          if (w == Wait::timedOut) error = ETIMEDOUT;
        } else {
          error = n < 0 ? errno : EIO;
        }
      }
      if (!error && close && self->input_ >= 0) {
        if (::close(self->input_) != 0 && errno != EINTR) error = errno;
        self->input_ = -1;
      }
    }
    const timespec now{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {}
    if (!done) return;
    if (error == ETIMEDOUT) done("The dictation worker is not reading what it was sent.");
    else done(error ? systemErrorText(error) : std::string());
  }).detach();
}

}  // namespace zarvik::app
