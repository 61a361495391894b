// Speech typing, as far as the input controller sees it: whether a
// dictation is running, how to stop it, and where its text would go.
// There is no speech service on this platform yet: the shared instance is
// never busy and starting it does nothing.
#pragma once

#include <string>

namespace zarvik::app {

class Dictation {
 public:
  virtual ~Dictation() = default;
  // A recording or transcription is running.
  virtual bool busy() const { return false; }
  virtual void startDictation() {}
  virtual void cancel() {}

  // The text field captured when recording began; a key or a focus change
  // there makes it unusable, for the reason given.
  bool targetValid = false;
  std::string invalidReason;

  static Dictation& shared() {
    static Dictation instance;
    return instance;
  }
};

}  // namespace zarvik::app
