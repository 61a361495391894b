// Input sources the test sets up, with every selection recorded.
#pragma once

#include <algorithm>
#include <functional>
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

  // With `later` set, the asking forms answer only at `answer()`, in order,
  // as a daemon does; what an answer asks is answered at the next call.
  bool later = false;
  std::vector<std::function<void()>> pending;
  void currentEngineLater(std::function<void(std::optional<std::string>)> answer) override {
    if (!later) return InputSources::currentEngineLater(std::move(answer));
    pending.push_back([this, answer = std::move(answer)] { answer(current); });
  }
  void selectEngineLater(const std::string& name, std::function<void(bool)> done) override {
    if (!later) return InputSources::selectEngineLater(name, std::move(done));
    pending.push_back([this, name, done = std::move(done)] {
      const bool selected = selectEngine(name);
      if (done) done(selected);
    });
  }
  void answer() {
    auto now = std::move(pending);
    pending.clear();
    for (auto& step : now) step();
  }
  // Engines that may be turned on: the installed ones.
  std::vector<std::string> installed;
  bool enableEngine(const std::string& name) override {
    if (std::find(installed.begin(), installed.end(), name) == installed.end()) return false;
    if (std::find(enabled.begin(), enabled.end(), name) == enabled.end()) enabled.push_back(name);
    return true;
  }
};

}  // namespace zarvik::platform
