#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>

namespace zarvik::platform::files {

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool makeFolders(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  if (folder.has_parent_path() && folder.parent_path() != folder && !makeFolders(folder.parent_path())) return false;
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return fs::is_directory(folder, ec);
  return false;
}

std::string uniqueSuffix() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, ".%d.%08llx.tmp", static_cast<int>(::getpid()),
                static_cast<unsigned long long>(random() & 0xffffffffu));
  return buffer;
}

std::optional<fs::path> asidePath(const fs::path& path) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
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
  if (fd < 0) return {errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::failed, {}};
  ReadResult result{ReadStatus::ok, {}};
  struct stat st {};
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
    if (result.bytes.size() > maxReadBytes) {
      result = {ReadStatus::failed, {}};
      break;
    }
  }
  ::close(fd);
  return result;
}

bool writeAtomically(const fs::path& path, std::string_view bytes) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!makeFolders(folder)) return false;
  fs::path temp = path;
  temp += uniqueSuffix();
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  syncFolder(folder);
  return true;
}

std::optional<fs::path> keepAside(const fs::path& path) {
  auto aside = asidePath(path);
  if (!aside || ::rename(path.c_str(), aside->c_str()) != 0) return std::nullopt;
  return aside;
}

std::optional<fs::path> copyAside(const fs::path& path) {
  auto aside = asidePath(path);
  if (!aside) return std::nullopt;
  auto bytes = read(path);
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
    if (pending_.empty()) return;
    auto node = pending_.extract(pending_.begin());
    ++writing_;
    lock.unlock();
    const bool ok = writeAtomically(node.key(), node.mapped());
    lock.lock();
    --writing_;
    if (!ok) {
      ++failures_;
      // One line per streak of failures; the values stay in memory and the
      // next change tries again.
      if (!failing_) std::fprintf(stderr, "zarvik: could not save %s\n", node.key().filename().c_str());
    }
    failing_ = !ok;
    if (pending_.empty() && writing_ == 0) done_.notify_all();
  }
}

}  // namespace zarvik::platform::files
