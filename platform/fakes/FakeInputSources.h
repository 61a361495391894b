// Input sources the test sets up, with every selection recorded.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "InputSources.h"

namespace zarvik::platform {

class FakeInputSources final : public InputSources {
 public:
  std::optional<std::string> current;
  std::vector<std::string> enabled;
  std::vector<std::string> selected;

  std::optional<std::string> currentEngine() override { return current; }
  bool selectEngine(const std::string& name) override {
    selected.push_back(name);
    current = name;
    return true;
  }
  std::vector<std::string> enabledEngines() override { return enabled; }
  // Engines that may be turned on: the installed ones.
  std::vector<std::string> installed;
  bool enableEngine(const std::string& name) override {
    if (std::find(installed.begin(), installed.end(), name) == installed.end()) return false;
    if (std::find(enabled.begin(), enabled.end(), name) == enabled.end()) enabled.push_back(name);
    return true;
  }
};

}  // namespace zarvik::platform
