// Whether this application may record from the microphone, and asking the
// user. A Debian desktop has no such permission of its own (access is the
// sound server's and the device files'), so the desktop's answer is always
// yes; tests script the others.
#pragma once

#include <functional>

namespace zarvik::platform {

class MicrophoneAccess {
 public:
  enum class Status { notDetermined, authorized, denied, restricted };
  virtual ~MicrophoneAccess() = default;
  virtual Status status() = 0;
  // Asks the user; the answer may come on any thread.
  virtual void request(std::function<void(bool granted)> answer) = 0;
};

class DesktopMicrophoneAccess final : public MicrophoneAccess {
 public:
  Status status() override { return Status::authorized; }
  void request(std::function<void(bool)> answer) override { answer(true); }
};

}  // namespace zarvik::platform
