/*
 * Copies the clipboard type by type, giving up once the running byte total passes the cap.
 */
#include "Clipboard.h"

namespace zarvik::platform {

std::optional<std::vector<Clipboard::Entry>> Clipboard::snapshot(size_t cap) {
  std::vector<Entry> entries;
  size_t total = 0;
  for (const auto& type : types()) {
    auto bytes = data(type);
    if (!bytes) continue;
    total += bytes->size();
    // A total equal to the cap still passes.
    if (total > cap) return std::nullopt;
    entries.emplace_back(type, std::move(*bytes));
  }
  return entries;
}

}  // namespace zarvik::platform
