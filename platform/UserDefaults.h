// Small per-user preferences (flags, recent items, and the keys older
// versions kept their settings in), one JSON object per domain.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zarvik::platform {

class UserDefaults {
 public:
  virtual ~UserDefaults() = default;
  // The stored value, as it was stored.
  virtual std::optional<nlohmann::json> object(const std::string& key) const = 0;
  virtual void set(const std::string& key, nlohmann::json value) = 0;
  virtual void remove(const std::string& key) = 0;

  // Typed reads with the usual conversions of a preferences store: a missing
  // key reads as false, 0 or none; a number reads as a Boolean (non-zero is
  // true) and a Boolean as a number.
  bool boolForKey(const std::string& key) const;
  int64_t integerForKey(const std::string& key) const;
  // Only a text is a text; only a list of texts is a list of texts.
  std::optional<std::string> stringForKey(const std::string& key) const;
  std::optional<std::vector<std::string>> stringArrayForKey(const std::string& key) const;
  void setBool(const std::string& key, bool value) { set(key, value); }
};

// Keeps everything in memory; what tests use.
class MemoryUserDefaults final : public UserDefaults {
 public:
  std::optional<nlohmann::json> object(const std::string& key) const override;
  void set(const std::string& key, nlohmann::json value) override;
  void remove(const std::string& key) override;
  nlohmann::json values = nlohmann::json::object();
  int writes = 0;
};

}  // namespace zarvik::platform
