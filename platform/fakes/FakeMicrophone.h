// A microphone permission the test decides: a status, and requests held
// until the test answers them.
#pragma once

#include <vector>

#include "../Microphone.h"

namespace zarvik::platform {

class FakeMicrophoneAccess final : public MicrophoneAccess {
 public:
  Status current = Status::authorized;
  std::vector<std::function<void(bool)>> pending;

  Status status() override { return current; }
  void request(std::function<void(bool)> answer) override { pending.push_back(std::move(answer)); }
  // Answers every request asked so far.
  void answer(bool granted) {
    auto asked = std::move(pending);
    pending.clear();
    for (auto& a : asked) a(granted);
  }
};

}  // namespace zarvik::platform
