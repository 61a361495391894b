// How the application's own JSON stores read their files without ever
// losing one: a file that does not read is moved aside before anything new
// is written in its place, and one that reads only in part is copied aside.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zarvik::app {

struct StoreRead {
  // The file's bytes; none when it was missing or could not be read.
  std::optional<std::string> bytes;
  bool missing = false;
  // False when the file exists, did not read, and could not be moved aside:
  // then it must not be written over.
  bool writable = true;
};

// Reads the whole file; a file that exists but cannot be read is moved aside.
StoreRead readStoreFile(const std::filesystem::path& file);
// After decoding: a file that did not decode at all is moved aside (false
// when that failed: keep it, write nothing), one that decoded in part is
// copied aside. Answers whether the file may be written.
bool settleStoreFile(const std::filesystem::path& file, bool decoded, bool partly);

}  // namespace zarvik::app
