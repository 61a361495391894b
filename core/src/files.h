// Whole-file reads and crash-safe writes for the engine's per-user files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zarvik::files {

enum class ReadStatus { Ok, Missing, Failed };

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;
};

// Reads a whole file. A file that does not exist is Missing; one that exists
// but cannot be read is Failed.
ReadResult read(const std::filesystem::path& path);

// Writes `bytes` to `path` so that a crash leaves either the old or the new
// file: the folder is created when missing, the bytes go to the same path
// with its extension replaced by "tmp", are flushed to disk, and a rename
// puts them in place. `mode` sets the new file's permission bits.
bool write_atomic(const std::filesystem::path& path, std::string_view bytes, unsigned mode = 0644);

// Moves a file that failed to read out of the way, to "<name>.bad-<time>"
// beside it, so that writing a new one loses nothing. Returns the new path,
// or nothing when the file could not be moved (then it must not be replaced).
std::optional<std::filesystem::path> keep_aside(const std::filesystem::path& path);

}  // namespace zarvik::files
