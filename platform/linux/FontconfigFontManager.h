// The font manager over fontconfig. Every call may come from any thread: the
// manager keeps one lock around its own use of the configuration.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "FontManager.h"

struct _FcConfig;

namespace zarvik::platform {

class FontconfigFontManager final : public FontManager {
 public:
  // Over the process's current configuration.
  FontconfigFontManager();
  // Over a configuration of its own, made from a configuration text (tests
  // and benchmarks: only the folders it names).
  explicit FontconfigFontManager(const std::string& configText);
  ~FontconfigFontManager() override;
  FontconfigFontManager(const FontconfigFontManager&) = delete;
  FontconfigFontManager& operator=(const FontconfigFontManager&) = delete;

  std::optional<std::string> familyName(const std::filesystem::path& file) override;
  bool isVariable(const std::filesystem::path& file) override;
  void registerFiles(const std::vector<std::filesystem::path>& files) override;
  void unregisterFiles(const std::vector<std::filesystem::path>& files) override;
  bool familyPresent(const std::string& family) override;
  std::vector<std::string> banglaFamilies() override;

  // The toolkit's own font list, told of the same files (main thread only).
  std::function<void(const std::filesystem::path&, bool added)> toolkit;

  // For benchmarks: adds `count` families named "<prefix> N" that share the
  // faces of `file`, without files of their own.
  void addFamiliesForBenchmark(const std::filesystem::path& file, const std::string& prefix, int count);
  // Every family name, for a benchmark's per-family probe.
  std::vector<std::string> allFamiliesForBenchmark();

 private:
  _FcConfig* config_ = nullptr;
  std::mutex lock_;
  // The files this manager added to the configuration, to put back after a
  // removal clears the process's added fonts.
  std::set<std::filesystem::path> registered_;
};

}  // namespace zarvik::platform
