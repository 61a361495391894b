// User defaults kept as one JSON object in a file of their own, written
// whole after every change (off the calling thread).
#pragma once

#include <filesystem>
#include <mutex>

#include "../Files.h"
#include "../UserDefaults.h"

namespace zarvik::platform {

class FileUserDefaults final : public UserDefaults {
 public:
  // A file that does not hold a JSON object is kept aside and the domain
  // starts empty.
  FileUserDefaults(std::filesystem::path file, files::FileWriter& writer);

  std::optional<nlohmann::json> object(const std::string& key) const override;
  void set(const std::string& key, nlohmann::json value) override;
  void remove(const std::string& key) override;

 private:
  void save();
  std::filesystem::path file_;
  files::FileWriter& writer_;
  mutable std::mutex mutex_;
  nlohmann::json values_ = nlohmann::json::object();
  bool writable_ = true;
};

}  // namespace zarvik::platform
