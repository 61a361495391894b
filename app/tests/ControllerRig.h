// An input controller over real stores in a temporary folder on a manual
// clock, and a text field for it: UTF-16 text, a caret, the composition,
// and a log of calls.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Files.h"
#include "HistoryModel.h"
#include "TempFolder.h"
#include "TestEngine.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"
#include "ZarvikStats.h"
#include "fakes/FakeAccessibility.h"
#include "fakes/ManualScheduler.h"
#include "InputClient.h"
#include "ZarvikInputController.h"

namespace zarvik::app {

// A text field in memory: text, caret and selection count UTF-16 code units, and each call that
// changes the field appends a line to log.
class FakeClient final : public InputClient {
 public:
  std::string id = "org.gnome.TextEditor";
  bool secret = false;
  bool privateField = false;
  std::u16string text;
  int64_t caret = 0;
  int64_t selection = 0;
  std::string marked;
  std::vector<std::string> log;

  std::string bundleIdentifier() const override { return id; }
  // The UTF-8 text replaces the selection at the caret, and the caret moves past it in UTF-16
  // units, so inserting "আমি" at caret 0 of an empty field leaves the caret at 3.
  void insertText(const std::string& t) override {
    const auto u = QString::fromStdString(t).toStdU16String();
    text.replace(size_t(caret), size_t(selection), u);
    caret += int64_t(u.size());
    selection = 0;
    log.push_back("insert:" + t);
  }
  // Marked text is only remembered and logged, with "!" when flagged; text does not change.
  void setMarkedText(const std::string& t, bool flagged) override {
    marked = t;
    log.push_back("mark:" + t + (flagged ? "!" : ""));
  }
  std::optional<TextRange> selectedRange() const override { return TextRange{caret, selection}; }
  std::optional<std::string> substring(TextRange r) const override {
    // A range past the end gives nullopt: with text "ab", location 1 and length 2 fails.
    if (r.location < 0 || r.location + r.length > int64_t(text.size())) return std::nullopt;
    return QString::fromStdU16String(text.substr(size_t(r.location), size_t(r.length))).toStdString();
  }
  void deleteRange(TextRange r) override {
    text.erase(size_t(r.location), size_t(r.length));
    // The caret moves to where the range began, and the selection collapses.
    caret = r.location;
    selection = 0;
    log.push_back("delete:" + std::to_string(r.location) + "," + std::to_string(r.length));
  }
  std::optional<Rect> caretRect() const override { return caret_; }
  // A test can move or clear this to change what caretRect answers.
  std::optional<Rect> caret_ = Rect{100, 200, 2, 20};
  bool isSecret() const override { return secret; }
  bool isPrivate() const override { return privateField; }
  std::string utf8() const { return QString::fromStdU16String(text).toStdString(); }
};

// Every member is initialized before this body runs, so tmp, defaults, writer, clock and scheduler
// exist when the stores are made. The lambdas capture this, so the services always read this rig's
// current stores and front.
struct ControllerRig {
  // `more` adds the services a test needs beyond these.
  explicit ControllerRig(CandidateDisplay* display = nullptr,
                         const std::function<void(ZarvikInputController::Services&)>& more = {}) {
    settings = std::make_unique<ZarvikSettings>(
        ZarvikSettings::Context{tmp.path(), &defaults, &writer, [] { return zarvik::testing::testEngine(); }, {}, {}});
    // The statistics share the folder, defaults and writer with settings, and take the manual
    // clock, so their day keys follow clock.
    stats = std::make_unique<ZarvikStats>(ZarvikStats::Context{tmp.path(), &defaults, &writer, &clock});
    history = std::make_unique<HistoryModel>(HistoryModel::Context{
        [] { return std::make_unique<TypingHistory>(); }, [this]() -> const ZarvikSettings& { return *settings; },
        &scheduler, &clock, nullptr, nullptr});
    ZarvikInputController::Services s;
    s.engine = [] { return zarvik::testing::testEngine(); };
    s.settings = [this]() -> ZarvikSettings& { return *settings; };
    s.stats = [this]() -> ZarvikStats& { return *stats; };
    s.history = [this]() -> HistoryModel& { return *history; };
    s.display = display;
    s.scheduler = &scheduler;
    s.clock = &clock;
    s.defaults = &defaults;
    s.screens = [] { return std::vector<Rect>{{0, 0, 1920, 1080}}; };
    // A test changes front, or empties it, to change the frontmost application.
    s.frontmost = [this] { return front; };
    s.mouse = [] { return Rect{500, 300, 0, 0}; };
    s.accessibility = &accessibility;
    // Reads are held until the test lets them run.
    s.caretQueue = [this](platform::Scheduler::Task task) { caretReads.push_back(std::move(task)); };
    s.dictation = &dictation;
    // Runs last, so it can replace any service set above.
    if (more) more(s);
    controller = ZarvikInputController::make(s);
  }

  zarvik::testing::TempFolder tmp;
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  platform::ManualClock clock;
  platform::ManualScheduler scheduler{clock};
  std::unique_ptr<ZarvikSettings> settings;
  std::unique_ptr<ZarvikStats> stats;
  std::unique_ptr<HistoryModel> history;
  std::optional<FrontmostApplication> front = FrontmostApplication{40, "org.gnome.TextEditor"};
  platform::FakeAccessibility accessibility;
  std::vector<platform::Scheduler::Task> caretReads;
  // busy follows recording, and cancel only counts its calls.
  struct : Dictation {
    bool recording = false;
    int cancels = 0;
    bool busy() const override { return recording; }
    void cancel() override { ++cancels; }
  } dictation;
  std::shared_ptr<ZarvikInputController> controller;

  // Runs the accessible reads asked for so far and delivers their answers.
  void answerCaretReads() {
    // The list is moved out first, so reads queued while these run wait for the next call; clear
    // makes the moved-from vector certainly empty.
    auto reads = std::move(caretReads);
    caretReads.clear();
    for (auto& r : reads) r();
    // Then the work the reads posted to the scheduler runs.
    scheduler.runPending();
  }
};

}  // namespace zarvik::app
