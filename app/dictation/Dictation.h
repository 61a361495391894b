// Local dictation: one process-wide model that records through the
// dictation worker, follows its events, and types the transcript into the
// text field that was active when the recording began, but only while that
// field is still where the user is; otherwise the transcript waits in the
// panel to be inserted or copied by hand. Main thread only; the worker's
// lines are read on a thread of their own and handed over.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "InputClient.h"

namespace zarvik::platform {
class MicrophoneAccess;
class Scheduler;
}  // namespace zarvik::platform

namespace zarvik::app {

class MainHandoff;
class WorkerProcess;
class ZarvikInputController;

// The application in front: its process and its identity.
struct DictationFront {
  int32_t pid = 0;
  std::string bundleIdentifier;
};

class Dictation {
 public:
  struct Context {
    platform::Scheduler* main = nullptr;
    std::filesystem::path worker;          // the worker program
    std::function<bool()> modelInstalled;  // a speech model is there
    platform::MicrophoneAccess* microphone = nullptr;
    // The controller whose field was activated last (none: none is).
    std::function<ZarvikInputController*()> active;
    std::function<std::optional<DictationFront>()> frontmost;
    std::function<void(const std::string&)> copy;  // replaces the clipboard
    std::function<void()> showSettings;            // the Dictation page
    // The panel: brought forward without taking the focus, and fitted to
    // its content.
    std::function<void()> showPanel;
    std::function<void()> fitPanel;
    // One diagnostic line.
    std::function<void(const std::string&)> log;
  };

  // The shared instance is made on first use from what was installed.
  static void install(Context context);
  static Dictation& shared();

  Dictation();
  explicit Dictation(Context context);
  virtual ~Dictation();
  Dictation(const Dictation&) = delete;
  Dictation& operator=(const Dictation&) = delete;

  // What the panel shows.
  virtual bool busy() const { return busy_; }
  bool recording() const { return recording_; }
  double inputLevel() const { return inputLevel_; }
  const std::string& inputDevice() const { return inputDevice_; }
  const std::string& message() const { return message_; }
  const std::string& raw() const { return raw_; }
  const std::string& text() const { return text_; }
  // Called after every change of the values above.
  std::function<void()> changed;

  // The captured field: a key there or a focus change makes it unusable,
  // for the reason given (the input controller writes both).
  bool targetValid = false;
  std::string invalidReason = "Target changed";

  virtual void startDictation();
  void stop();
  virtual void cancel();
  void insertNow();
  void copyToPasteboard(const std::string& text);
  void showPanel();
  // The panel's close button.
  void panelClosing();

  // Applies one event of the worker of launch `launch`; lines of an
  // earlier or cancelled worker are dropped.
  void handleWorkerEvent(const nlohmann::json& event, uint64_t launch);
  void workerExited(uint64_t launch);
  void microphoneAnswered(uint64_t request, bool granted);

 private:
  void launchWorker();
  void refuseMicrophone();
  void insertResult();
  void fitPanel();
  void notify() {
    if (changed) changed();
  }
  ZarvikInputController* activeController() const;
  std::optional<DictationFront> frontmost() const;

  Context context_;
  bool busy_ = false;
  bool recording_ = false;
  double inputLevel_ = 0;
  std::string inputDevice_;
  std::string message_;
  std::string raw_;
  std::string text_;

  uint64_t requestID_ = 0;  // the pending microphone question
  uint64_t launch_ = 0;     // the current worker's launch, with `process_`
  std::shared_ptr<WorkerProcess> process_;
  std::weak_ptr<ZarvikInputController> target_;
  int32_t targetPID_ = 0;
  std::optional<TextRange> targetSelection_;
  std::shared_ptr<MainHandoff> handoff_;
};

// The panel's level meter: the level in decibels over 60 dB, 0 to 1.
double levelMeter(double level);

}  // namespace zarvik::app
