#include "ServerLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace zarvik::app {

namespace {

constexpr const char* roleNames[] = {"ibus", "by-hand"};

}  // namespace

std::optional<ServerLock> ServerLock::acquire(const std::filesystem::path& file, ServerRole role) {
  ::mkdir(file.parent_path().c_str(), 0700);
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::nullopt;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  // Who holds it: for the message a second copy prints, and for the copy
  // IBus starts, which asks a copy started by hand to hand over.
  const std::string holder = std::to_string(::getpid()) + " " + roleNames[static_cast<int>(role)] + "\n";
  if (::ftruncate(fd, 0) == 0) { [[maybe_unused]] auto written = ::pwrite(fd, holder.data(), holder.size(), 0); }
  return ServerLock(fd);
}

std::optional<ServerLock> ServerLock::acquireWithin(const std::filesystem::path& file, ServerRole role,
                                                    double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (auto lock = acquire(file, role)) return lock;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::optional<ServerLock::Holder> ServerLock::holder(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  char buffer[64] = {};
  const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  if (n <= 0) return std::nullopt;
  char* end = nullptr;
  const long pid = std::strtol(buffer, &end, 10);
  if (pid <= 0) return std::nullopt;
  // A holder that names no role may not know how to hand over: it is left
  // alone, as IBus's own copy is.
  const std::string rest(end);
  const ServerRole role = rest.starts_with(" by-hand") ? ServerRole::byHand : ServerRole::ibus;
  return Holder{static_cast<pid_t>(pid), role};
}

bool ServerLock::held(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // A shared lock is refused only while a server holds its exclusive one.
  const bool refused = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
  ::close(fd);
  return refused;
}

ServerLock::~ServerLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace zarvik::app
