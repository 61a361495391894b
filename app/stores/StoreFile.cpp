#include "StoreFile.h"

#include <cstdio>

#include "Files.h"

namespace zarvik::app {

namespace files = platform::files;

namespace {

bool aside(const std::filesystem::path& file, bool move) {
  auto kept = move ? files::keepAside(file) : files::copyAside(file);
  if (kept)
    std::fprintf(stderr, "zarvik: %s did not read; kept it as %s\n", file.filename().c_str(), kept->filename().c_str());
  else std::fprintf(stderr, "zarvik: %s did not read and could not be kept aside\n", file.filename().c_str());
  return kept.has_value();
}

}  // namespace

StoreRead readStoreFile(const std::filesystem::path& file) {
  // Stores are read once, at start, before their first write.
  files::removeStaleTemps(file);
  auto read = files::read(file);
  switch (read.status) {
    case files::ReadStatus::ok: return StoreRead{std::move(read.bytes), false, true};
    case files::ReadStatus::missing: return StoreRead{std::nullopt, true, true};
    case files::ReadStatus::failed: break;
  }
  return StoreRead{std::nullopt, false, aside(file, true)};
}

bool settleStoreFile(const std::filesystem::path& file, bool decoded, bool partly) {
  if (!decoded) return aside(file, true);
  if (partly) aside(file, false);
  return true;
}

}  // namespace zarvik::app
