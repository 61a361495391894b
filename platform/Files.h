// Whole-file reads and crash-safe whole-file writes for the application's
// own per-user files, and keeping a damaged file aside before it is replaced.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

namespace zarvik::platform::files {

enum class ReadStatus { ok, missing, failed };

struct ReadResult {
  ReadStatus status = ReadStatus::missing;
  std::string bytes;
};

// Files larger than this are not ours to read whole.
inline constexpr size_t maxReadBytes = 64u << 20;

// A file that does not exist is missing; one that exists but cannot be read
// (or is a folder, or is too large) failed.
ReadResult read(const std::filesystem::path& path);

// Writes the bytes so that a crash leaves the old or the new file whole,
// with the engine's own writer: a uniquely named temporary file beside the
// target (created exclusively, owner-only whatever the umask), flushed,
// then renamed over it; missing folders are created owner-only. False when
// anything failed; the target is then untouched and the temporary gone.
bool writeAtomically(const std::filesystem::path& path, std::string_view bytes);
// Removes the temporary files a crashed writer of `path` left behind.
void removeStaleTemps(const std::filesystem::path& path);

// Renames a file that failed to read to "<name>.bad-<time>" beside it. The
// new path, or none when it could not be moved (then it must not be replaced).
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path);
// The same, but leaves the original in place (for files that read in part).
std::optional<std::filesystem::path> copyAside(const std::filesystem::path& path);

// Writes files on one background thread. Several writes of one file that
// wait together collapse into the newest; flush() waits for all of them.
class FileWriter {
 public:
  FileWriter();
  ~FileWriter();  // flushes
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  void write(const std::filesystem::path& path, std::string bytes);
  void flush();
  // Writes that failed since the writer started (for tests and diagnostics).
  int failures() const;

 private:
  void run();
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::map<std::filesystem::path, std::string> pending_;
  int writing_ = 0;
  int failures_ = 0;
  std::set<std::filesystem::path> failing_;  // files whose last write failed
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zarvik::platform::files
