#include "files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <atomic>

namespace zarvik::files {

namespace fs = std::filesystem;

ReadResult read(const fs::path& path) {
  ReadResult r;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    r.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    r.status = ReadStatus::Failed;
    return r;
  }
  r.bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      r.bytes.clear();
      r.status = ReadStatus::Failed;
      return r;
    }
    if (n == 0) break;
    r.bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  r.status = ReadStatus::Ok;
  return r;
}

bool make_folders(const fs::path& folder) {
  if (folder.empty()) return true;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const fs::path parent = folder.parent_path();
  if (!parent.empty() && parent != folder && !make_folders(parent)) return false;
  if (::mkdir(folder.c_str(), kFolderMode) != 0) return errno == EEXIST;
  // mkdir applies the umask, which may only take rights away; these two
  // are the user's own in any case.
  ::chmod(folder.c_str(), kFolderMode);
  return true;
}

namespace {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void sync_folder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Straight from the kernel: saves also run while the process ends, after
// libraries such as OpenSSL have let go of their state.
uint64_t random_part() {
  uint64_t v = 0;
  if (::getrandom(&v, sizeof v, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof v)) {
    // Uniqueness comes from O_EXCL; the random part only makes clashes rare.
    static std::atomic<uint64_t> counter{0};
    v = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (++counter << 48);
  }
  return v;
}

bool is_hex(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool is_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The writer's process of a temporary file that a writer of `target` made,
// 0 when the name does not tell, or none when it is no such file: ours
// ("<target>.<pid>.<hex>.tmp"), or one of the names that earlier versions
// used: "<stem>.tmp", and "<stem>.<pid>.tmp" of the dictionary sync.
std::optional<pid_t> temp_writer(std::string_view name, const fs::path& target) {
  const std::string legacy = fs::path(target).replace_extension("tmp").filename().string();
  if (name == legacy) return 0;
  if (!name.ends_with(".tmp")) return std::nullopt;
  auto pid_of = [](std::string_view digits) -> std::optional<pid_t> {
    if (!is_digits(digits) || digits.size() > 9) return std::nullopt;
    return static_cast<pid_t>(std::stol(std::string(digits)));
  };
  std::string stem = fs::path(target).replace_extension().filename().string() + ".";
  if (name.starts_with(stem)) {
    if (auto pid = pid_of(name.substr(stem.size(), name.size() - stem.size() - 4))) return pid;
  }
  const std::string prefix = target.filename().string() + ".";
  if (!name.starts_with(prefix)) return std::nullopt;
  std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  size_t dot = middle.find('.');
  if (dot == std::string_view::npos || !is_hex(middle.substr(dot + 1))) return std::nullopt;
  return pid_of(middle.substr(0, dot));
}

// A process of that number is running (or may be: one of another user).
bool alive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace

fs::path temp_name(const fs::path& path) {
  char part[48];
  std::snprintf(part, sizeof part, ".%ld.%016llx.tmp", static_cast<long>(::getpid()),
                static_cast<unsigned long long>(random_part()));
  fs::path tmp = path;
  tmp += part;
  return tmp;
}

bool write_atomic(const fs::path& path, std::string_view bytes, unsigned mode) {
  const fs::path folder = path.parent_path();
  if (!make_folders(folder)) return false;
  fs::path tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    tmp = temp_name(path);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  ::fchmod(fd, mode);  // the umask may have taken bits away
  bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
  }
  sync_folder(folder);
  return true;
}

void remove_stale_temps(const fs::path& path, std::chrono::seconds age) {
  std::error_code ec;
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  fs::directory_iterator it(folder, ec), end;
  if (ec) return;
  const time_t cutoff = std::time(nullptr) - static_cast<time_t>(age.count());
  for (; it != end; it.increment(ec)) {
    if (ec) return;
    const fs::path& p = it->path();
    auto writer = temp_writer(p.filename().string(), path);
    if (!writer) continue;
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    // A crash leaves its temporary behind, which may be as large as the
    // file and may fill the disk: it goes at once when its writer is gone,
    // and after `age` in any case (the process number may be in use again).
    const bool orphan = *writer != 0 && *writer != ::getpid() && !alive(*writer);
    if (orphan || st.st_mtime < cutoff) ::unlink(p.c_str());
  }
}

void tighten(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) ::chmod(path.c_str(), st.st_mode & 0700);
}

std::optional<fs::path> keep_aside(const fs::path& path) {
  const auto now = static_cast<long long>(std::time(nullptr));
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path aside = path;
    aside += ".bad-" + std::to_string(now) + (attempt ? "-" + std::to_string(attempt) : "");
    // link() refuses an existing name, so two processes never pick the same one.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      ::unlink(path.c_str());
      return aside;
    }
    if (errno == EEXIST) continue;
    if (errno == ENOENT) return aside;  // already gone: nothing left to lose
    // Some file systems have no hard links; fall back to a checked rename.
    std::error_code ec;
    if (fs::exists(aside, ec)) continue;
    if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
    if (errno == ENOENT) return aside;
    return std::nullopt;
  }
  return std::nullopt;
}

// --- the lock -------------------------------------------------------------------

FileLock::FileLock(const fs::path& path) {
  fs::path lock = path;
  lock += ".lock";
  make_folders(lock.parent_path());
  fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kFileMode);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

// --- the background writer ------------------------------------------------------

Writer::Writer(std::string file_name, std::function<bool()> save)
    : file_name_(std::move(file_name)), save_(std::move(save)) {}

Writer::~Writer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Writer::request() {
  {
    std::lock_guard lock(mutex_);
    ++requested_;
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

bool Writer::flush() {
  std::unique_lock lock(mutex_);
  const uint64_t target = requested_;
  done_.wait(lock, [&] { return finished_ >= target; });
  return last_ok_;
}

void Writer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || requested_ > finished_; });
    if (requested_ == finished_) return;  // stopping with nothing left
    const uint64_t taking = requested_;
    lock.unlock();
    errno = 0;
    const bool ok = save_();
    const int why = errno;
    lock.lock();
    if (!ok && !failing_) {
      // Once per streak: a full disk must not flood the log.
      std::fprintf(stderr, "Zarvik: could not save %s: %s\n", file_name_.c_str(),
                   why != 0 ? std::strerror(why) : "write failed");
    }
    failing_ = !ok;
    last_ok_ = ok;
    finished_ = taking;
    done_.notify_all();
  }
}

}  // namespace zarvik::files
