// The remembered picks (selections.json). Only the engine reads and writes
// the file; this object names it and reaches the engine for its size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace zarvik {

class SuggestionEngine;

class SelectionMemory {
 public:
  explicit SelectionMemory(std::optional<std::filesystem::path> fileURL);

  // selections.json in the application's data folder ($XDG_DATA_HOME/Zarvik,
  // else ~/.local/share/Zarvik). Its parent is the folder every per-user
  // file lives in; nothing creates it here. Each of the two must be an
  // absolute path to count; with neither the process stops with a message
  // rather than keep the user's data in whatever folder it runs in.
  static std::filesystem::path defaultURL();

  const std::optional<std::filesystem::path>& fileURL() const { return fileURL_; }

  // 0 once the engine is gone.
  int64_t count() const;
  void clear();

 private:
  friend class SuggestionEngine;
  std::optional<std::filesystem::path> fileURL_;
  std::weak_ptr<SuggestionEngine> engine_;
};

}  // namespace zarvik
