// One input-method server per user session: the server holds an exclusive
// lock on a file in the runtime folder for as long as it runs, so a second
// one never becomes a second writer of the same files. The copy IBus starts
// always serves typing: a copy started by hand that holds the lock hands it
// over when asked.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace zarvik::app {

// How the holder came to run: started by the IBus daemon to serve typing, or
// by hand (for its window, or to serve a daemon it finds).
enum class ServerRole { ibus, byHand };

class ServerLock {
 public:
  struct Holder {
    pid_t pid = 0;
    ServerRole role = ServerRole::byHand;
    bool operator==(const Holder&) const = default;
  };

  // The lock, or none when another process holds it (see holder()).
  static std::optional<ServerLock> acquire(const std::filesystem::path& file, ServerRole role);
  // Tries again until the lock is free or `seconds` have passed.
  static std::optional<ServerLock> acquireWithin(const std::filesystem::path& file, ServerRole role, double seconds);
  // The process that holds the lock on the file, as it wrote itself there
  // (see held() for whether it still holds it).
  static std::optional<Holder> holder(const std::filesystem::path& file);
  // Whether some process holds the lock now.
  static bool held(const std::filesystem::path& file);

  ServerLock(ServerLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ServerLock& operator=(ServerLock&&) = delete;
  ~ServerLock();

 private:
  explicit ServerLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace zarvik::app
