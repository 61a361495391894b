// Whole-file reads and crash-safe writes for the engine's per-user files,
// the lock that lets several processes share one data folder, and the
// background writer that keeps disk waits off the typing thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace zarvik::files {

// What the user types ends up in these files: they are the user's alone.
inline constexpr unsigned kFileMode = 0600;
inline constexpr unsigned kFolderMode = 0700;

enum class ReadStatus { Ok, Missing, Failed };

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;
};

// Reads a whole file. A file that does not exist is Missing; one that exists
// but cannot be read is Failed.
ReadResult read(const std::filesystem::path& path);

// Makes `folder` and every missing folder above it, each for the user only
// whatever the umask; folders that exist are left as they are.
bool make_folders(const std::filesystem::path& folder);

// Writes `bytes` to `path` so that a crash leaves either the old or the new
// file: the folder is created when missing, the bytes go to a temporary file
// of a name no other writer uses (see `temp_name`), made exclusively with
// `mode` whatever the umask, are flushed to disk, and a rename puts them in
// place, the folder flushed after it. On failure the temporary file is
// removed, the target is untouched, and errno tells why. This is the one
// writer of whole files for the engine, its sync and the application.
bool write_atomic(const std::filesystem::path& path, std::string_view bytes, unsigned mode = kFileMode);

// "<name>.<pid>.<random>.tmp" beside `path`.
std::filesystem::path temp_name(const std::filesystem::path& path);

// Removes temporary files that writers of `path` left behind (a crash
// between creating and renaming one): at once when the process that made
// one is gone, else once it is older than `age`, so a live writer's file is
// never taken away. Call it before the first write of `path`.
void remove_stale_temps(const std::filesystem::path& path, std::chrono::seconds age = std::chrono::hours(1));

// Takes group and other rights off a file of ours that an older version or
// another program left readable; call it once the file read well.
void tighten(const std::filesystem::path& path);

// Moves a file that failed to read out of the way, to "<name>.bad-<time>"
// beside it, so that writing a new one loses nothing. Returns the new path,
// or nothing when the file could not be moved (then it must not be replaced).
std::optional<std::filesystem::path> keep_aside(const std::filesystem::path& path);

// An exclusive flock on "<name>.lock" beside `path`, held for one
// read-merge-write so that writers in several processes take turns. When
// the lock file cannot be made (a read-only folder) it holds nothing: the
// write that follows fails on its own.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

// One background thread per store that writes the store's newest state.
// `request` is cheap and never waits on the disk; requests that arrive
// while a save runs are folded into one more save, which reads the state
// afresh, so the file is never older than the last change. A failed save
// reports once per streak of failures (naming the file, never its content)
// and is tried again at the next request.
class Writer {
 public:
  // `save` runs on the writer's thread; it answers false when the file
  // could not be written, with errno telling why.
  Writer(std::string file_name, std::function<bool()> save);
  ~Writer();  // writes what is still requested, then stops
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void request();
  // Waits until every request made before this call has been tried.
  // Answers whether the last try succeeded.
  bool flush();

 private:
  void run();

  const std::string file_name_;
  const std::function<bool()> save_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  uint64_t requested_ = 0, finished_ = 0;
  bool last_ok_ = true;
  bool failing_ = false;
  bool stopping_ = false;
  std::thread thread_;  // started by the first request
};

}  // namespace zarvik::files
