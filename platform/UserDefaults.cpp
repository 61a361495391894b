/*
 * Typed reads over object() fall back to false, 0 or none when the key is missing or holds a type
 * they do not convert; the in-memory store counts every write.
 */
#include "UserDefaults.h"

#include <cmath>

namespace zarvik::platform {

bool UserDefaults::boolForKey(const std::string& key) const {
  auto value = object(key);
  if (!value) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number()) return value->get<double>() != 0.0;
  return false;
}

int64_t UserDefaults::integerForKey(const std::string& key) const {
  auto value = object(key);
  if (!value) return 0;
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  if (value->is_number_integer()) return value->get<int64_t>();
  if (value->is_number_float()) {
    const double d = value->get<double>();
    // A float that is not finite or lies beyond int64's range reads as 0; one in range is
    // truncated, so 3.9 reads as 3.
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return 0;
    return static_cast<int64_t>(d);
  }
  return 0;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
  auto value = object(key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<std::vector<std::string>> UserDefaults::stringArrayForKey(const std::string& key) const {
  auto value = object(key);
  if (!value || !value->is_array()) return std::nullopt;
  std::vector<std::string> list;
  for (const auto& element : *value) {
    // A single non-text element makes the whole list none rather than a shorter list.
    if (!element.is_string()) return std::nullopt;
    list.push_back(element.get<std::string>());
  }
  return list;
}

std::optional<nlohmann::json> MemoryUserDefaults::object(const std::string& key) const {
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return *it;
}

void MemoryUserDefaults::set(const std::string& key, nlohmann::json value) {
  values[key] = std::move(value);
  ++writes;
}

// Counts as a write even when the key was absent.
void MemoryUserDefaults::remove(const std::string& key) {
  values.erase(key);
  ++writes;
}

}  // namespace zarvik::platform
