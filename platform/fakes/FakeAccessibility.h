// Focused elements a test scripts by hand, per process.
#pragma once

#include <map>

#include "../Accessibility.h"

namespace zarvik::platform {

// Answers with whatever the test stores in its fields; characterBounds answers only offsets
// present in characters.
class FakeElement final : public AccessibleElement {
 public:
  std::optional<int64_t> caret;
  std::map<int64_t, Screens::Rect> characters;  // offset → box
  std::optional<Screens::Rect> box;
  // Defaults to true, so an element takes text unless the test clears it.
  bool text = true;

  std::optional<int64_t> caretOffset() override { return caret; }
  std::optional<Screens::Rect> characterBounds(int64_t offset) override {
    auto it = characters.find(offset);
    return it == characters.end() ? std::nullopt : std::optional(it->second);
  }
  std::optional<Screens::Rect> frame() override { return box; }
  bool takesText() override { return text; }
};

// Hands out the element stored for a pid, or null for any other, counting every lookup in reads;
// enableApplication only records its arguments in order.
class FakeAccessibility final : public Accessibility {
 public:
  std::map<pid_t, std::shared_ptr<FakeElement>> focused;
  std::vector<std::pair<pid_t, bool>> enabled;
  int reads = 0;

  std::shared_ptr<AccessibleElement> focusedElement(pid_t pid) override {
    ++reads;
    auto it = focused.find(pid);
    return it == focused.end() ? nullptr : it->second;
  }
  void enableApplication(pid_t pid, bool browser) override { enabled.emplace_back(pid, browser); }
};

}  // namespace zarvik::platform
