/*
 * Keeps the defaults in memory as one JSON object loaded once at construction. object, set and
 * remove each take the mutex, and every change that takes effect hands the whole object,
 * pretty-printed, to the FileWriter.
 */
#include "FileUserDefaults.h"

namespace zarvik::platform {

FileUserDefaults::FileUserDefaults(std::filesystem::path file, files::FileWriter& writer)
    : file_(std::move(file)), writer_(writer) {
  files::removeStaleTemps(file_);
  auto read = files::read(file_);
  if (read.status == files::ReadStatus::missing) return;
  if (read.status == files::ReadStatus::ok) {
    auto parsed = nlohmann::json::parse(read.bytes, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
      values_ = std::move(parsed);
      return;
    }
  }
  // Never write over what did not read unless it has been moved away first.
  writable_ = files::keepAside(file_).has_value();
}

std::optional<nlohmann::json> FileUserDefaults::object(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return *it;
}

void FileUserDefaults::set(const std::string& key, nlohmann::json value) {
  std::lock_guard lock(mutex_);
  values_[key] = std::move(value);
  save();
}

void FileUserDefaults::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (values_.erase(key) > 0) save();
}

void FileUserDefaults::save() {
  if (!writable_) return;
  // The replace handler puts replacement characters in place of invalid UTF-8 in strings, so dump
  // does not throw.
  writer_.write(file_, values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

}  // namespace zarvik::platform
