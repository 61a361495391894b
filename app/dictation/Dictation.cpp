/*
 * Runs one dictation at a time for the active input field. startDictation records the target
 * controller, its selection and the foreground process, then checks the worker program, the model
 * and microphone permission; launchWorker then starts the worker with "record". The worker's
 * output lines are parsed to JSON on its reader thread and posted through the shared handoff to
 * handleWorkerEvent. launch_ and requestID_ let late events and permission answers from an earlier
 * run be dropped. A result is inserted only if the captured target is still in place; otherwise
 * the user places the caret and insertNow inserts it.
 */
#include "Dictation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>

#include "Microphone.h"
#include "Scheduler.h"
#include "WorkerProcess.h"
#include "ZarvikInputController.h"

namespace zarvik::app {

namespace {

std::optional<Dictation::Context>& installed() {
  static std::optional<Dictation::Context> context;
  return context;
}

// Formats a range for the log line: "nil" when absent, else "{location, length}", e.g. "{12, 0}"
// for a bare caret at 12.
std::string describe(const std::optional<TextRange>& range) {
  if (!range) return "nil";
  return "{" + std::to_string(range->location) + ", " + std::to_string(range->length) + "}";
}

// A missing key or a non-string value gives the fallback, so {"message": 5} reads as the fallback
// text.
std::string textMember(const nlohmann::json& event, const char* key, const std::string& fallback) {
  auto it = event.find(key);
  return it != event.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool isExecutableFile(const std::filesystem::path& path) {
  struct stat info {};
  // A directory, or a file this process may not execute, both fail.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

double levelMeter(double level) {
  // Maps an amplitude to a 0–1 meter over the 60 dB below full scale: 1.0 gives 1, 0.0316 (−30 dB)
  // gives 0.5, and 0.001 (−60 dB) or anything quieter gives 0. The floor keeps log10 away from
  // zero and negatives.
  const double value = (20 * std::log10(std::max(level, 0.00001)) + 60) / 60;
  // A NaN level passes through std::max and log10 as NaN and shows as 0.
  if (std::isnan(value)) return 0;
  return std::clamp(value, 0.0, 1.0);
}

void Dictation::install(Context context) { installed() = std::move(context); }

Dictation& Dictation::shared() {
  // Never destroyed: a worker may still be reporting at exit.
  static auto* dictation = new Dictation(installed().value_or(Context{}));
  return *dictation;
}

Dictation::Dictation() : handoff_(std::make_shared<MainHandoff>(nullptr)) {}

Dictation::Dictation(Context context)
    : context_(std::move(context)), handoff_(std::make_shared<MainHandoff>(context_.main)) {}

Dictation::~Dictation() {
  handoff_->close();
  if (process_) process_->kill();
}

ZarvikInputController* Dictation::activeController() const {
  return context_.active ? context_.active() : ZarvikInputController::active();
}

std::optional<DictationFront> Dictation::frontmost() const {
  return context_.frontmost ? context_.frontmost() : std::nullopt;
}

void Dictation::startDictation() {
  // Starting again while recording stops the recording. While busy otherwise, it only brings the
  // panel back.
  if (recording_) {
    stop();
    return;
  }
  if (busy_) {
    showPanel();
    return;
  }
  auto* controller = activeController();
  // Held weakly, so insertResult can tell whether the controller was destroyed during the
  // recording.
  target_ = controller ? controller->weak_from_this() : std::weak_ptr<ZarvikInputController>();
  targetSelection_.reset();
  if (controller && controller->currentClient()) targetSelection_ = controller->currentClient()->selectedRange();
  const auto front = frontmost();
  targetPID_ = front ? front->pid : 0;
  targetValid = true;
  invalidReason.clear();
  raw_.clear();
  text_.clear();
  notify();

  if (!isExecutableFile(context_.worker)) {
    message_ = "Dictation worker is missing. Reinstall a build with local dictation.";
    notify();
    showPanel();
    return;
  }
  if (!context_.modelInstalled || !context_.modelInstalled()) {
    if (context_.showSettings) context_.showSettings();
    return;
  }
  using Status = platform::MicrophoneAccess::Status;
  // Without a microphone object, permission is taken as granted.
  const Status status = context_.microphone ? context_.microphone->status() : Status::authorized;
  if (status == Status::authorized) {
    launchWorker();
    return;
  }
  if (status != Status::notDetermined) {
    refuseMicrophone();
    return;
  }
  busy_ = true;
  message_ = "Waiting for microphone permission…";
  notify();
  showPanel();
  // The number ties the answer to this request. cancel() bumps requestID_, so an answer arriving
  // after it is dropped.
  const uint64_t request = ++requestID_;
  context_.microphone->request([this, handoff = handoff_, request](bool granted) {
    handoff->post([this, request, granted] { microphoneAnswered(request, granted); });
  });
}

void Dictation::microphoneAnswered(uint64_t request, bool granted) {
  // The answer is also ignored once busy_ has been cleared, e.g. by a cancel.
  if (request != requestID_ || !busy_) return;
  if (granted) launchWorker();
  else refuseMicrophone();
}

void Dictation::refuseMicrophone() {
  busy_ = false;
  message_ = "Allow Zarvik to use the microphone in Settings → Privacy → Microphone.";
  notify();
  showPanel();
}

void Dictation::launchWorker() {
  inputLevel_ = 0;
  inputDevice_.clear();
  busy_ = true;
  recording_ = false;
  message_ = "Opening microphone…";
  notify();
  showPanel();

  // Each launch gets a new number that its handlers carry, so lines and exits from a previously
  // killed worker fail the launch_ check.
  const uint64_t launch = ++launch_;
  WorkerProcess::Handlers handlers;
  handlers.line = [this, handoff = handoff_, launch](std::string line) {
    // Parsed here, away from the main thread; only objects go on.
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (!event.is_object()) return;
    handoff->post([this, launch, event = std::move(event)] { handleWorkerEvent(event, launch); });
  };
  handlers.exited = [this, handoff = handoff_, launch](int) {
    handoff->post([this, launch] { workerExited(launch); });
  };
  // A worker still running after its final event is not heard any more:
  // it is not left running either.
  if (process_) process_->kill();
  std::string error;
  process_ = WorkerProcess::start(context_.worker, {"record"}, true, std::move(handlers), &error);
  // A failed start clears busy_ and shows the start error in place of "Opening microphone…".
  if (!process_) {
    busy_ = false;
    message_ = error;
    notify();
  }
}

void Dictation::handleWorkerEvent(const nlohmann::json& event, uint64_t launch) {
  // Events that arrive after cancel() or after the worker exited find no process and are dropped.
  if (!process_ || launch != launch_) return;
  const std::string type = textMember(event, "type", "");
  if (type == "recording") {
    recording_ = true;
    message_ = "Listening… Click Stop when finished. Escape cancels.";
  } else if (type == "inputLevel") {
    auto level = event.find("level");
    inputLevel_ = level != event.end() && level->is_number() ? level->get<double>() : 0;
    inputDevice_ = textMember(event, "device", "Default microphone");
  } else if (type == "processing") {
    recording_ = false;
    message_ = "Transcribing on this computer…";
  } else if (type == "status") {
    message_ = textMember(event, "message", "Processing…");
  } else if (type == "error") {
    busy_ = recording_ = false;
    message_ = textMember(event, "message", "Dictation failed");
  } else if (type == "cancelled") {
    busy_ = recording_ = false;
    message_ = "Cancelled";
  } else if (type == "result") {
    busy_ = recording_ = false;
    raw_ = textMember(event, "raw", "");
    // The text falls back to the raw transcript. insertResult then replaces the warning or "Ready"
    // message whenever there is text to insert.
    text_ = textMember(event, "text", raw_);
    message_ = textMember(event, "warning", "Ready");
    insertResult();
  }
  // Every event, of a known type or not, refreshes observers and the panel size.
  notify();
  fitPanel();
}

void Dictation::insertResult() {
  if (text_.empty()) return;
  auto target = target_.lock();
  auto* active = activeController();
  auto* client = target ? target->currentClient() : nullptr;
  const auto front = frontmost();
  std::string reason;
  // The first failed check names the reason, in this order: a destroyed controller, an invalidated
  // target, another active controller, no selection at the start, a moved selection, then a
  // different foreground process.
  if (!target) reason = "No input field was captured";
  else if (!targetValid) reason = invalidReason;
  else if (target.get() != active) reason = "Input connection changed";
  else if (!targetSelection_) reason = "Caret position unavailable";
  else {
    const auto now = client ? client->selectedRange() : std::nullopt;
    if (!now || now->location != targetSelection_->location || now->length != targetSelection_->length)
      reason = "Caret position changed";
    else if (!front || front->pid != targetPID_) reason = "Foreground app changed";
  }
  if (reason.empty()) {
    target->insertText(text_);
    message_ = "Inserted · Original transcript available below";
  } else {
    message_ = "Ready · " + reason + ". Click Insert at the intended caret.";
  }
  if (context_.log) {
    const auto current = client ? client->selectedRange() : std::nullopt;
    char line[512];
    // Output longer than the 512-byte buffer is cut short.
    std::snprintf(line, sizeof line,
                  "Zarvik dictation insertion: %s; anchor=%s; current=%s; originalPID=%d; frontPID=%d",
                  reason.empty() ? "inserted" : reason.c_str(), describe(targetSelection_).c_str(),
                  describe(current).c_str(), targetPID_, front ? front->pid : 0);
    context_.log(line);
  }
}

void Dictation::insertNow() {
  if (text_.empty()) return;
  auto* controller = activeController();
  auto* client = controller ? controller->currentClient() : nullptr;
  const auto front = frontmost();
  // An identity the client or the desktop does not tell is absent; two
  // absent ones are alike.
  // The desktop names an application by its window class, which GTK
  // makes from the program name its clients give by capitalising it.
  auto told = [](std::string id) {
    for (char& c : id) c = char(std::tolower(static_cast<unsigned char>(c)));
    return id.empty() ? std::nullopt : std::optional(id);
  };
  // Lower-casing makes "Gedit" from the window class match "gedit" from the client, and two empty
  // identifiers also match.
  const bool sameApp =
      client && told(client->bundleIdentifier()) == (front ? told(front->bundleIdentifier) : std::nullopt);
  if (!client || !client->selectedRange() || !sameApp) {
    message_ = "Click the intended text field, then click Insert again.";
    notify();
    return;
  }
  controller->insertText(text_);
  message_ = "Inserted · Original transcript available below";
  notify();
}

void Dictation::stop() {
  recording_ = false;
  message_ = "Processing…";
  notify();
  // busy_ stays set until the worker's result, error or exit, so another start in the meantime
  // only shows the panel.
  if (process_) process_->write("stop\n", false);
}

void Dictation::cancel() {
  // Invalidates any pending microphone answer. Clearing process_ makes later worker events and
  // exits fail their checks.
  ++requestID_;
  if (process_) process_->kill();
  process_.reset();
  busy_ = recording_ = false;
  message_ = "Cancelled";
  targetValid = false;
  notify();
}

void Dictation::workerExited(uint64_t launch) {
  if (!process_ || launch != launch_) return;
  // An exit after a result, error or cancel keeps that message; only an exit mid-run reports a
  // failure.
  if (busy_) message_ = "Dictation worker stopped unexpectedly.";
  busy_ = recording_ = false;
  process_.reset();
  notify();
}

void Dictation::copyToPasteboard(const std::string& text) {
  if (context_.copy) context_.copy(text);
}

void Dictation::showPanel() {
  if (context_.showPanel) context_.showPanel();
}

void Dictation::panelClosing() {
  // Closing the panel during a run cancels it; a finished result is left as it is.
  if (busy_) cancel();
}

void Dictation::fitPanel() {
  if (context_.fitPanel) handoff_->post([this] { context_.fitPanel(); });
}

}  // namespace zarvik::app
