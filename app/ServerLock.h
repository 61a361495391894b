// One input-method server per user session: the server holds an exclusive
// lock on a file in the runtime folder for as long as it runs, so a second
// one never becomes a second writer of the same files.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace zarvik::app {

class ServerLock {
 public:
  // The lock, or none when another process holds it (see holder()).
  static std::optional<ServerLock> acquire(const std::filesystem::path& file);
  // The process that holds the lock on the file, when one does.
  static std::optional<pid_t> holder(const std::filesystem::path& file);

  ServerLock(ServerLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ServerLock& operator=(ServerLock&&) = delete;
  ~ServerLock();

 private:
  explicit ServerLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace zarvik::app
