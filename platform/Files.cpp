/*
 * Reads whole files under a size limit and hands atomic writes, stale-temporary removal and
 * renaming aside to the core files library. FileWriter keeps pending writes in a map keyed by
 * path, and its one thread takes them one at a time, writing with the lock released. flush() waits
 * until the map is empty and no write is in flight. The destructor flushes first, then sets
 * stopping_ and joins, so queued writes finish before the thread ends.
 */
#include "Files.h"

#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace zarvik::platform::files {

namespace fs = std::filesystem;
namespace core = ::zarvik::files;

namespace {

std::optional<fs::path> asidePath(const fs::path& path) {
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // With the time in seconds t, tries "<path>.bad-t", then "<path>.bad-t-1" up to "-99"; gives
  // none if all 100 exist or cannot be checked.
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path aside = path;
    aside += ".bad-" + std::to_string(now) + (attempt ? "-" + std::to_string(attempt) : "");
    std::error_code ec;
    if (!fs::exists(aside, ec) && !ec) return aside;
  }
  return std::nullopt;
}

}  // namespace

ReadResult read(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only a path that does not exist counts as missing; any other open error is a failure.
  if (fd < 0) return {errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::failed, {}};
  ReadResult result{ReadStatus::ok, {}};
  struct stat st {};
  // Folders, other non-regular files and files over maxReadBytes fail before any byte is read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > maxReadBytes) {
    ::close(fd);
    return {ReadStatus::failed, {}};
  }
  result.bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      result = {ReadStatus::failed, {}};
      break;
    }
    if (n == 0) break;
    result.bytes.append(buffer, static_cast<size_t>(n));
    // Also caps a file that grows while it is read.
    if (result.bytes.size() > maxReadBytes) {
      result = {ReadStatus::failed, {}};
      break;
    }
  }
  ::close(fd);
  return result;
}

bool writeAtomically(const fs::path& path, std::string_view bytes) { return core::write_atomic(path, bytes); }

void removeStaleTemps(const fs::path& path) { core::remove_stale_temps(path); }

std::optional<fs::path> keepAside(const fs::path& path) {
  std::error_code ec;
  // symlink_status makes a dangling link count as present, so it is still renamed rather than
  // reported as nothing to keep.
  if (!fs::exists(fs::symlink_status(path, ec))) return std::nullopt;  // nothing to keep
  return core::keep_aside(path);
}

std::optional<fs::path> copyAside(const fs::path& path) {
  auto aside = asidePath(path);
  if (!aside) return std::nullopt;
  auto bytes = read(path);
  // The copy goes through the atomic writer; the original is never modified.
  if (bytes.status != ReadStatus::ok || !writeAtomically(*aside, bytes.bytes)) return std::nullopt;
  return aside;
}

FileWriter::FileWriter() : thread_([this] { run(); }) {}

FileWriter::~FileWriter() {
  flush();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void FileWriter::write(const fs::path& path, std::string bytes) {
  {
    std::lock_guard lock(mutex_);
    // Newer bytes for a path that is still waiting replace the older ones.
    pending_[path] = std::move(bytes);
  }
  wake_.notify_one();
}

void FileWriter::flush() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return pending_.empty() && writing_ == 0; });
}

int FileWriter::failures() const {
  std::lock_guard lock(mutex_);
  return failures_;
}

void FileWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    // Reached with an empty map only when stopping; while writes wait, the loop keeps going even
    // after stopping_ is set.
    if (pending_.empty()) return;
    // Taken out of the map before unlocking, so a write of the same path made meanwhile queues
    // anew instead of being merged into the one in flight.
    auto node = pending_.extract(pending_.begin());
    ++writing_;
    lock.unlock();
    const bool ok = writeAtomically(node.key(), node.mapped());
    lock.lock();
    --writing_;
    if (!ok) {
      ++failures_;
      // One line per file and streak of failures; the values stay in memory
      // and the next change tries again.
      if (failing_.insert(node.key()).second)
        std::fprintf(stderr, "zarvik: could not save %s\n", node.key().filename().c_str());
    } else {
      failing_.erase(node.key());
    }
    // Wakes flush() only once nothing waits and nothing is being written.
    if (pending_.empty() && writing_ == 0) done_.notify_all();
  }
}

}  // namespace zarvik::platform::files
