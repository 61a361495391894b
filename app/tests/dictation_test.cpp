// Dictation against the stand-in worker, a real child process scripted per
// test: the worker's runs (lines however they are written, kills that reach
// its helpers, writes to a worker that is gone), the recording and the six
// checks before its transcript is typed into the field captured at the
// start, and the settings page's setup (catalog, configuration, models).
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "ControllerRig.h"
#include "TempFolder.h"
#include "Dictation.h"
#include "DictationSetup.h"
#include "WorkerProcess.h"
#include "fakes/FakeMicrophone.h"
#include "linux/QtScheduler.h"

namespace zarvik::app {
namespace {

namespace fs = std::filesystem;
using zarvik::testing::readFile;

// Pumps the Qt event loop in 10 ms slices until the condition holds or the time runs out, then
// checks once more so that a condition that turns true on the last slice still passes. With a
// condition that is always false it is a plain delay that still delivers queued events, as the
// tests do with 100 and 300 ms.
bool waitFor(const std::function<bool()>& condition, int ms = 10'000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

// Signal 0 sends nothing and only checks whether the process exists. An unreaped zombie still
// exists, so this returns true only once the process has been reaped. EPERM, meaning the process
// exists but belongs to someone else, gives false.
bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// The stand-in's folder and its script for this test.
struct WorkerHome {
  zarvik::testing::TempFolder folder;
  WorkerHome() {
    ::setenv("ZARVIK_DICTATION_HOME", folder.path().c_str(), 1);
    ::unsetenv("ZARVIK_DICTATION_SCRIPT");
  }
  ~WorkerHome() {
    ::unsetenv("ZARVIK_DICTATION_SCRIPT");
    ::unsetenv("ZARVIK_DICTATION_HOME");
  }
  // The ofstream is a temporary, so it is flushed and closed at the end of its statement, before
  // the variable points the worker at the file. The scripts below open with a bracketed section
  // named after the command the worker is run with.
  void script(const std::string& text) {
    std::ofstream(folder / "script") << text;
    ::setenv("ZARVIK_DICTATION_SCRIPT", (folder / "script").c_str(), 1);
  }
  // Returns 0 while the helper has not written its pid yet, so callers can poll for a non-zero
  // value. A non-numeric file makes std::stol throw.
  pid_t grandchild() const {
    const std::string pid = readFile(folder / "grandchild.pid");
    return pid.empty() ? 0 : pid_t(std::stol(pid));
  }
};

const fs::path worker = ZARVIK_DICTATION_WORKER;

// --- the worker's runs --------------------------------------------------

struct WorkerRun {
  // Guards the three collected fields below, because every handler locks it before writing and
  // ended() locks it before reading.
  std::mutex mutex;
  std::vector<std::string> lines;
  std::string output;
  // Stays empty until the exited handler runs, which is how ended() knows the run is over.
  std::optional<int> status;
  std::shared_ptr<WorkerProcess> process;
  // The handlers capture this, so the WorkerRun must outlive the process's callbacks. The second
  // argument is true in the tests that write to the worker or kill it. The error text is
  // discarded; only whether a process came back is reported.
  bool start(std::vector<std::string> args, bool input = false) {
    WorkerProcess::Handlers h;
    h.line = [this](std::string l) {
      std::lock_guard lock(mutex);
      lines.push_back(std::move(l));
    };
    h.output = [this](const char* b, size_t n) {
      std::lock_guard lock(mutex);
      output.append(b, n);
    };
    h.exited = [this](int s) {
      std::lock_guard lock(mutex);
      status = s;
    };
    std::string error;
    process = WorkerProcess::start(worker, args, input, std::move(h), &error);
    return process != nullptr;
  }
  // Waits up to waitFor's default of 10 s for the exited handler to store a status.
  bool ended() {
    return waitFor([this] {
      std::lock_guard lock(mutex);
      return status.has_value();
    });
  }
};

TEST(DictationWorker, LinesAreWholeHoweverTheyAreWrittenAndTheLastUnfinishedOneIsDropped) {
  WorkerHome home;
  // The record arrives in three pieces, two lines share one write, a 5,000,000-byte line sits
  // between them and the next line, and the last write has no newline.
  home.script(
      "[record]\n"
      "split 3 {\"type\":\"recording\"}\n"
      "write {\"a\":1}\\n{\"b\":2}\\n\n"
      "big 5000000\n"
      "line after the long one\n"
      "write {\"type\":\"result\",\"text\":\"cut\"}\n");
  WorkerRun run;
  ASSERT_TRUE(run.start({"record"}));
  ASSERT_TRUE(run.ended());
  // The oversized line is missing, and the line after it still arrives whole. The unfinished "cut"
  // result is dropped, not delivered at exit.
  EXPECT_EQ(run.lines,
            (std::vector<std::string>{"{\"type\":\"recording\"}", "{\"a\":1}", "{\"b\":2}", "after the long one"}));
  EXPECT_EQ(*run.status, 0);
  EXPECT_TRUE(run.process->ended());
}

TEST(DictationWorker, AKillEndsTheWorkerAndEveryHelperInItsGroup) {
  WorkerHome home;
  home.script("[record]\nline {\"type\":\"recording\"}\ngrandchild\nhang\n");
  WorkerRun run;
  ASSERT_TRUE(run.start({"record"}, true));
  // Polls until the helper has written its pid. Killing earlier could end the worker before its
  // helper exists.
  ASSERT_TRUE(waitFor([&] { return home.grandchild() != 0; }));
  const pid_t helper = home.grandchild();
  run.process->kill();
  ASSERT_TRUE(run.ended());
  // A killed worker reports -1, not a signal number.
  EXPECT_EQ(*run.status, -1);
  // The worker is not just signalled but waited for: a zombie would still answer kill(pid, 0).
  EXPECT_TRUE(processGone(run.process->pid())) << "the worker is reaped";
  EXPECT_TRUE(waitFor([&] { return processGone(helper); })) << "its helper died with it";
  run.process->kill();  // after the end: nothing happens
}

TEST(DictationWorker, WritingToAWorkerThatClosedItsInputFailsWithASentence) {
  WorkerHome home;
  // The worker closes its input and keeps running for 200 ms, so the write fails while the process
  // is still alive.
  home.script("[configure]\nclose-input\nsleep 200\nexit 0\n");
  WorkerRun run;
  ASSERT_TRUE(run.start({"configure"}, true));
  // Atomic because the write's callback is read across the waitFor loop and may be set elsewhere.
  std::atomic<bool> done{false};
  std::string error;
  // More than a pipe holds, so the write must meet the closed end.
  run.process->write(std::string(1 << 20, 'x'), true, [&](const std::string& e) {
    error = e;
    done = true;
  });
  ASSERT_TRUE(waitFor([&] { return done.load(); }));
  // The error is the system's sentence for EPIPE with a full stop added.
  EXPECT_EQ(error, "Broken pipe.");
  ASSERT_TRUE(run.ended());  // and this process is still here to see it
}

TEST(DictationWorker, AProgramThatCannotStartSaysWhy) {
  std::string error;
  // Empty handlers are enough, because the start fails before any would run. The error is the
  // system's text for ENOENT with a full stop added.
  EXPECT_EQ(WorkerProcess::start("/nonexistent/zarvik-dictation", {"record"}, true, {}, &error), nullptr);
  EXPECT_EQ(error, "No such file or directory.");
}

// --- recording and insertion ---------------------------------------------

class DictationTest : public ::testing::Test {
 public:  // the cases below reach in through lambdas
  // Each lambda reads fields of this fixture, so a test changes what Dictation sees by assigning
  // front, modelInstalled or microphone.current.
  DictationTest() {
    Dictation::Context c;
    c.main = &main;
    c.worker = worker;
    c.modelInstalled = [this] { return modelInstalled; };
    c.microphone = &microphone;
    c.frontmost = [this] { return front; };
    c.copy = [this](const std::string& t) { copied = t; };
    c.showSettings = [this] { ++settingsShown; };
    c.showPanel = [this] { ++panelShown; };
    c.log = [this](const std::string& l) { logged.push_back(l); };
    dictation = std::make_unique<Dictation>(std::move(c));
    // The controller's hooks reach this dictation.
    rig.controller.reset();
    rig.controller = ZarvikInputController::make(services());
    rig.controller->activate(&client);
    client.text = u"Hi ";
    // The caret at the end of "Hi " is the insertion point. It appears as anchor={3, 0} in the
    // insertion log.
    client.caret = 3;
  }
  // Members are destroyed in reverse order, so client would go before rig. Resetting the
  // controller here first means the controller never outlives the client it was activated with.
  // The dictation goes before the controller that points at it.
  ~DictationTest() override {
    dictation.reset();
    rig.controller.reset();
  }
  // The accessors return the rig's objects by reference, so the controller always sees the rig's
  // current settings, stats and history.
  ZarvikInputController::Services services() {
    ZarvikInputController::Services s;
    s.engine = [] { return zarvik::testing::testEngine(); };
    s.settings = [this]() -> ZarvikSettings& { return *rig.settings; };
    s.stats = [this]() -> ZarvikStats& { return *rig.stats; };
    s.history = [this]() -> HistoryModel& { return *rig.history; };
    s.scheduler = &rig.scheduler;
    s.clock = &rig.clock;
    s.defaults = &rig.defaults;
    s.dictation = dictation.get();
    return s;
  }

  // Starts a recording and waits until the worker listens.
  void record() {
    dictation->startDictation();
    ASSERT_TRUE(waitFor([&] { return dictation->recording(); })) << dictation->message();
  }
  // Stop only asks the worker to finish. The result arrives later, so this waits until the
  // dictation is no longer busy.
  void finish() {
    dictation->stop();
    ASSERT_TRUE(waitFor([&] { return !dictation->busy(); })) << dictation->message();
  }

  // Declared first, so the environment is set before the dictation exists and cleared only after
  // everything else is destroyed.
  WorkerHome home;
  platform::QtScheduler main;
  platform::FakeMicrophoneAccess microphone;
  ControllerRig rig;
  FakeClient client;
  // The pid and app id that were in front when the field was captured. A change in either one
  // stops automatic insertion.
  std::optional<DictationFront> front = DictationFront{40, "org.gnome.TextEditor"};
  bool modelInstalled = true;
  std::string copied;
  int settingsShown = 0, panelShown = 0;
  std::vector<std::string> logged;
  std::unique_ptr<Dictation> dictation;
};

TEST_F(DictationTest, ARecordingTypesItsTranscriptIntoTheFieldItBeganIn) {
  ::setenv("ZARVIK_DICTATION_TRANSCRIPT", "আমি বাংলায় গান গাই", 1);
  dictation->startDictation();
  // Start sets its first message and busy state synchronously, before the worker has said
  // anything.
  EXPECT_EQ(dictation->message(), "Opening microphone…");
  EXPECT_TRUE(dictation->busy());
  EXPECT_EQ(panelShown, 1);
  ASSERT_TRUE(waitFor([&] { return dictation->recording(); }));
  EXPECT_EQ(dictation->message(), "Listening… Click Stop when finished. Escape cancels.");
  ASSERT_TRUE(waitFor([&] { return dictation->inputDevice() == "Stand-in microphone"; }));
  EXPECT_GT(dictation->inputLevel(), 0);
  // Starting again while recording is Stop.
  dictation->startDictation();
  EXPECT_FALSE(dictation->recording());
  // Stopping switches to processing immediately, without waiting for the worker.
  EXPECT_EQ(dictation->message(), "Processing…");
  ASSERT_TRUE(waitFor([&] { return !dictation->busy(); }));
  ::unsetenv("ZARVIK_DICTATION_TRANSCRIPT");
  EXPECT_EQ(client.utf8(), "Hi আমি বাংলায় গান গাই");
  EXPECT_EQ(dictation->text(), "আমি বাংলায় গান গাই");
  EXPECT_EQ(dictation->message(), "Inserted · Original transcript available below");
  ASSERT_EQ(logged.size(), 1u);
  // current={22, 0} is the caret after insertion: 3 plus the transcript's 19 UTF-16 units.
  EXPECT_EQ(logged[0],
            "Zarvik dictation insertion: inserted; anchor={3, 0}; current={22, 0}; originalPID=40; frontPID=40");
  // The worker's exit after its result changes nothing.
  waitFor([] { return false; }, 300);
  EXPECT_EQ(dictation->message(), "Inserted · Original transcript available below");
}

TEST_F(DictationTest, TheTranscriptWaitsInThePanelWhenTheFieldIsNoLongerWhereTheUserIs) {
  // wait-stop holds the worker until Stop. The result has only raw, so the raw text becomes the
  // text.
  home.script("[record]\nline {\"type\":\"recording\"}\nwait-stop\nline {\"type\":\"result\",\"raw\":\"hello\"}\n");
  const std::vector<std::pair<std::string, std::function<void(DictationTest&)>>> cases = {
      {"Keyboard input while waiting",
       [](DictationTest& t) { t.rig.controller->handleKey(Composer::Key::right(), {}, &t.client); }},
      {"Input field deactivated", [](DictationTest& t) { t.rig.controller->deactivate(&t.client); }},
      {"Caret position changed", [](DictationTest& t) { t.client.caret = 1; }},
      {"Foreground app changed",
       [](DictationTest& t) {
         t.front = DictationFront{41, "org.gnome.TextEditor"};
       }},
      {"Input connection changed",
       [](DictationTest& t) {
         // Static, so the other client and the controller activated on it outlive this lambda. The
         // controller keeps a pointer to the client.
         static FakeClient other;
         static std::shared_ptr<ZarvikInputController> second;
         second = ZarvikInputController::make(t.services());
         second->activate(&other);
       }},
  };
  // Each round restores the capture conditions: the same active client, the same text and caret,
  // and the same front app.
  for (const auto& [reason, change] : cases) {
    rig.controller->activate(&client);
    client.text = u"Hi ";
    client.caret = 3;
    front = DictationFront{40, "org.gnome.TextEditor"};
    record();
    change(*this);
    finish();
    // The panel names the specific change that blocked insertion.
    EXPECT_EQ(dictation->message(), "Ready · " + reason + ". Click Insert at the intended caret.");
    EXPECT_EQ(client.utf8(), "Hi ") << reason;
    EXPECT_EQ(dictation->text(), "hello") << "a missing text is the raw transcript";
  }
  // No field active at the start: nothing was captured.
  while (auto* c = ZarvikInputController::active()) c->deactivate(nullptr);
  record();
  finish();
  EXPECT_EQ(dictation->message(), "Ready · No input field was captured. Click Insert at the intended caret.");
}

TEST_F(DictationTest, InsertTypesIntoTheFieldInUseOnlyWhenItBelongsToTheAppInFront) {
  home.script(
      "[record]\nline {\"type\":\"recording\"}\nwait-stop\nline {\"type\":\"result\",\"raw\":\"r\",\"text\":\"t\",\"warning\":\"Low volume\"}\n");
  record();
  // Moving the caret away from 3 invalidates the captured field, so the result is held in the
  // panel.
  client.caret = 0;
  finish();
  EXPECT_EQ(dictation->message(), "Ready · Caret position changed. Click Insert at the intended caret.");
  // Same pid but a different app id is still refused.
  front = DictationFront{40, "org.kde.kate"};
  dictation->insertNow();
  EXPECT_EQ(dictation->message(), "Click the intended text field, then click Insert again.");
  EXPECT_EQ(client.utf8(), "Hi ");
  front = DictationFront{40, "org.gnome.TextEditor"};
  dictation->insertNow();
  dictation->insertNow();  // as often as the user asks
  // Each Insert types at the current caret, 0, so two inserts give "tt" before "Hi ".
  EXPECT_EQ(client.utf8(), "ttHi ");
  EXPECT_EQ(dictation->message(), "Inserted · Original transcript available below");
  dictation->copyToPasteboard(dictation->raw());
  // Copying raw gives "r", not the text "t".
  EXPECT_EQ(copied, "r");
}

TEST_F(DictationTest, TheWorkersEndingsAndBadLinesEachLeaveAClearState) {
  struct Case {
    std::string script, message;
  };
  // An error without a message, and a result with empty text, each fall back to a fixed sentence
  // or the warning. Malformed or unknown lines are skipped. A worker that ends without a result or
  // an error counts as stopped unexpectedly, even with exit status 0.
  const std::vector<Case> cases = {
      {"line {\"type\":\"error\",\"message\":\"The model file is damaged.\"}", "The model file is damaged."},
      {"line {\"type\":\"error\"}", "Dictation failed"},
      {"line {\"type\":\"cancelled\"}", "Cancelled"},
      {"line {\"type\":\"result\",\"text\":\"\",\"raw\":\"\",\"warning\":\"No speech heard\"}", "No speech heard"},
      {"line not json\nline [1,2]\nline {}\nline {\"type\":7}\nline {\"type\":\"dance\"}\nbig 9000000\n"
       "write {\"type\":\"result\",\"text\":\"half\"}",
       "Dictation worker stopped unexpectedly."},
      {"exit 1", "Dictation worker stopped unexpectedly."},
      {"line {\"type\":\"status\",\"message\":\"Loading the model…\"}\nexit 0",
       "Dictation worker stopped unexpectedly."},
  };
  for (const auto& c : cases) {
    home.script("[record]\n" + c.script + "\n");
    // No script here uses wait-stop, so each worker ends on its own without Stop.
    dictation->startDictation();
    ASSERT_TRUE(waitFor([&] { return !dictation->busy(); })) << c.script;
    EXPECT_EQ(dictation->message(), c.message) << c.script;
    // Not one of these endings touches the field or leaves a text.
    EXPECT_EQ(client.utf8(), "Hi ");
    EXPECT_TRUE(dictation->text().empty());
  }
  EXPECT_TRUE(logged.empty()) << "nothing to insert, nothing logged";
}

TEST_F(DictationTest, LevelEventsTakeNumbersOfEitherKindAndDefaultTheRest) {
  // hang keeps the worker recording, so events can be fed in directly.
  home.script("[record]\nline {\"type\":\"recording\"}\nhang\n");
  record();
  // An integer 1 counts as 1.0. A non-numeric level becomes 0, and a missing or non-string device
  // becomes "Default microphone".
  const std::pair<nlohmann::json, std::pair<double, std::string>> cases[] = {
      {{{"type", "inputLevel"}, {"level", 1}, {"device", "USB Mic"}}, {1.0, "USB Mic"}},
      {{{"type", "inputLevel"}, {"level", "loud"}, {"device", 3}}, {0.0, "Default microphone"}},
      {{{"type", "inputLevel"}, {"level", 0.25}}, {0.25, "Default microphone"}},
  };
  for (const auto& [event, expected] : cases) {
    dictation->handleWorkerEvent(event, 1);
    EXPECT_EQ(dictation->inputLevel(), expected.first) << event.dump();
    EXPECT_EQ(dictation->inputDevice(), expected.second) << event.dump();
  }
  // A status whose message is not a string shows the generic "Processing…" in place of
  // "Listening…".
  dictation->handleWorkerEvent({{"type", "status"}, {"message", 5}}, 1);
  EXPECT_EQ(dictation->message(), "Processing…");
  // Kills the hanging worker so it does not outlive the test.
  dictation->cancel();
}

TEST_F(DictationTest, CancelKillsTheWorkerAndItsHelpersAndIgnoresWhatItSaysAfter) {
  home.script("[record]\nline {\"type\":\"recording\"}\ngrandchild\nhang\n");
  record();
  ASSERT_TRUE(waitFor([&] { return home.grandchild() != 0; }));
  const pid_t helper = home.grandchild();
  // Escape in the field cancels a busy dictation, and only that.
  EXPECT_TRUE(rig.controller->handleKey(Composer::Key::escape(), {}, &client));
  // The cancel takes effect synchronously, before the worker has ended.
  EXPECT_FALSE(dictation->busy());
  EXPECT_EQ(dictation->message(), "Cancelled");
  EXPECT_TRUE(waitFor([&] { return processGone(helper); }));
  // A late result of a cancelled worker is dropped.
  dictation->handleWorkerEvent({{"type", "result"}, {"text", "late"}}, 1);
  EXPECT_TRUE(dictation->text().empty());
  EXPECT_EQ(client.utf8(), "Hi ");
  // Closing the panel of an idle dictation only hides it.
  dictation->panelClosing();
  EXPECT_EQ(dictation->message(), "Cancelled");
}

TEST_F(DictationTest, ANewDictationReplacesAWorkerThatHasNotEndedYet) {
  // After its result the first worker keeps running for 300 ms and then sends a second result.
  home.script(
      "[record]\nline {\"type\":\"recording\"}\nwait-stop\nline {\"type\":\"result\",\"text\":\"one\"}\n"
      "sleep 300\nline {\"type\":\"result\",\"text\":\"stale\"}\n");
  record();
  finish();
  EXPECT_EQ(dictation->text(), "one");
  home.script("[record]\nline {\"type\":\"recording\"}\nwait-stop\n");
  record();
  QElapsedTimer t;
  t.start();
  // Waits 500 ms, longer than the first worker's 300 ms tail, so its stale result and exit have
  // arrived.
  waitFor([&] { return t.elapsed() > 500; });
  EXPECT_TRUE(dictation->recording()) << "the first worker's late lines and exit are ignored";
  EXPECT_TRUE(dictation->text().empty());
  // Ends the second worker, which is still waiting for Stop.
  dictation->cancel();
}

TEST_F(DictationTest, StartsThatCannotRecordSaySoOrOpenTheSettings) {
  // Without a model, start opens the settings, shows no panel and starts nothing.
  modelInstalled = false;
  dictation->startDictation();
  EXPECT_EQ(settingsShown, 1);
  EXPECT_EQ(panelShown, 0);
  EXPECT_FALSE(dictation->busy());
  modelInstalled = true;

  // A denied microphone shows the panel with the permission sentence. This is the first start that
  // shows the panel.
  microphone.current = platform::MicrophoneAccess::Status::denied;
  dictation->startDictation();
  EXPECT_EQ(dictation->message(), "Allow Zarvik to use the microphone in Settings → Privacy → Microphone.");
  EXPECT_EQ(panelShown, 1);

  // Asked, then cancelled: the late yes starts nothing.
  microphone.current = platform::MicrophoneAccess::Status::notDetermined;
  dictation->startDictation();
  EXPECT_EQ(dictation->message(), "Waiting for microphone permission…");
  EXPECT_TRUE(dictation->busy());
  dictation->panelClosing();
  // The permission answer comes after the cancel.
  microphone.answer(true);
  waitFor([] { return false; }, 100);
  EXPECT_FALSE(dictation->busy());
  EXPECT_EQ(dictation->message(), "Cancelled");
  EXPECT_FALSE(fs::exists(home.folder / "last-record.args"));
  // Asked and refused.
  dictation->startDictation();
  microphone.answer(false);
  ASSERT_TRUE(waitFor([&] { return !dictation->busy(); }));
  EXPECT_EQ(dictation->message(), "Allow Zarvik to use the microphone in Settings → Privacy → Microphone.");
}

// Only the scheduler, worker path and model check are set in this context.
TEST(DictationWorkerMissing, TheDictationSaysSoAndTheSetupGivesTheSystemsReason) {
  platform::QtScheduler main;
  Dictation::Context c;
  c.main = &main;
  c.worker = "/nonexistent/zarvik-dictation";
  c.modelInstalled = [] { return true; };
  Dictation dictation(std::move(c));
  dictation.startDictation();
  // Dictation checks for the worker synchronously and gives its own sentence. The setup below
  // reports the system's reason asynchronously.
  EXPECT_EQ(dictation.message(), "Dictation worker is missing. Reinstall a build with local dictation.");
  EXPECT_FALSE(dictation.busy());

  DictationSetup setup({&main, "/nonexistent/zarvik-dictation"});
  setup.run({"catalog"}, std::nullopt, &DictationSetup::load);
  // run returns at once with busy set, and the failure arrives through the scheduler.
  EXPECT_TRUE(setup.busy);
  ASSERT_TRUE(waitFor([&] { return !setup.busy; }));
  EXPECT_EQ(setup.message, "No such file or directory.");
}

TEST(DictationLevel, TheMeterShowsTheLevelInDecibelsOverSixty) {
  // The meter maps 20·log10(level) from the range -60..0 dB onto 0..1. For example, 0.01 is -40 dB
  // and gives (−40+60)/60 = 1/3; 0.001 is -60 dB and gives 0. Levels above 1 are clamped to 1;
  // negative levels and NaN give 0.
  const std::pair<double, double> cases[] = {{0, 0}, {0.001, 0}, {0.01, 1.0 / 3}, {0.1, 2.0 / 3},
                                             {1, 1}, {4, 1},     {-1, 0},         {std::nan(""), 0}};
  for (const auto& [level, meter] : cases) EXPECT_NEAR(levelMeter(level), meter, 1e-9) << level;
}

// --- the settings page's setup ------------------------------------------

TEST(DictationTexts, WordListsFoldAndUnfoldAsThePageEditsThem) {
  // Each line is trimmed of spaces, tabs and the ideographic space U+3000, empty lines are
  // dropped, and inner spaces are kept.
  EXPECT_EQ(vocabularyList("  Rahim Uddin \n\n\tডাকসু\t\n \u3000 \nX"),
            (std::vector<std::string>{"Rahim Uddin", "ডাকসু", "X"}));
  EXPECT_EQ(vocabularyText(Json{{"vocabulary", {"a", "b"}}}), "a\nb");
  EXPECT_EQ(vocabularyText(Json{{"vocabulary", {"a", 1}}}), "") << "one element of another type: none";

  // Only the part after the first key and '=' is the value, so "a=b=c" keeps "b=c". Lines with no
  // '=', an empty key or an empty value are dropped, trimmed keys and values are kept, and a
  // repeated key takes its last value.
  EXPECT_EQ(romanWords(" বাংলা = bangla \na=b=c\nnoequals\nend=\n=start\n==x=y\nক=k\nক=ko"),
            (Json{{"বাংলা", "bangla"}, {"a", "b=c"}, {"x", "y"}, {"ক", "ko"}}));
  // The words come out in nlohmann::json's sorted key order, not in the order they were given.
  EXPECT_EQ(romanText(Json{{"romanWords", {{"ড", "d"}, {"ক", "k"}, {"খ", "kh"}}}}), "ক=k\nখ=kh\nড=d");
  // A non-string value empties the whole text.
  EXPECT_EQ(romanText(Json{{"romanWords", {{"ক", 1}}}}), "");
}

TEST(DictationModels, AModelIsInstalledWhenTheConfiguredOnesFileIsThere) {
  zarvik::testing::TempFolder folder;
  auto config = [&](const std::string& text) { std::ofstream(folder / "config.json") << text; };
  auto model = [&](const std::string& name) {
    fs::create_directories(folder / "models");
    std::ofstream(folder / "models" / name) << "x";
  };
  // An empty folder has no model at all.
  EXPECT_FALSE(dictationModelInstalled(folder.path()));
  model("ggml-small-q5_1.bin");
  EXPECT_TRUE(dictationModelInstalled(folder.path())) << "no configuration: any model";
  // With "turbo" configured, only that model's file counts, so the small model's file is not
  // enough.
  config("{\"model\":\"turbo\"}");
  EXPECT_FALSE(dictationModelInstalled(folder.path()));
  config("{\"model\":\"other\"}");
  EXPECT_FALSE(dictationModelInstalled(folder.path()));
  fs::create_directories(folder / "models" / "missing");
  EXPECT_TRUE(dictationModelInstalled(folder.path())) << "an unknown model asks for \"missing\", a folder counts";
  // Unreadable JSON, or a model that is not a string, falls back to accepting any model file.
  config("not json");
  EXPECT_TRUE(dictationModelInstalled(folder.path())) << "unreadable: auto";
  config("{\"model\":5}");
  EXPECT_TRUE(dictationModelInstalled(folder.path()));
}

class DictationSetupTest : public ::testing::Test {
 protected:
  void runToEnd(std::vector<std::string> args, std::optional<std::string> input, DictationSetup::Completion c) {
    setup.run(std::move(args), std::move(input), c);
    ASSERT_TRUE(waitFor([&] { return !setup.busy; })) << setup.message;
  }
  // Declared before setup, so the environment points at this folder before setup is built.
  WorkerHome home;
  platform::QtScheduler main;
  DictationSetup setup{{&main, worker}};
};

TEST_F(DictationSetupTest, TheCatalogFillsThePageAndABadOneChangesNothing) {
  std::ofstream(home.folder / "config.json")
      << R"({"model":"small","vocabulary":["Rahim"],"romanWords":{"খ":"kh","ক":"k"},"extra":{"kept":true}})";
  fs::create_directories(home.folder / "models");
  std::ofstream(home.folder / "models" / "ggml-small-q5_1.bin") << "x";
  runToEnd({"catalog"}, std::nullopt, &DictationSetup::load);
  EXPECT_EQ(setup.config["extra"], (Json{{"kept", true}}));
  EXPECT_EQ(setup.models.size(), 5u);
  EXPECT_EQ(setup.installed, std::vector<std::string>{"small"});
  EXPECT_EQ(setup.vocabularyText, "Rahim");
  EXPECT_EQ(setup.romanText, "ক=k\nখ=kh");
  EXPECT_TRUE(setup.message.empty());

  // In turn: a message-only line, a failed exit, two config lines where one is expected, and a
  // string that is not valid UTF-8. Each is refused as a whole and leaves the page as it was.
  for (const std::string script :
       {"line {\"message\":\"Reading models…\"}\ndefault\n", "exit 3\n", "write {\"config\":{}}\\n{\"config\":{}}\\n\n",
        "write {\"config\":{\"a\":\"\xff\"}}\n"}) {
    home.script("[catalog]\n" + script);
    runToEnd({"catalog"}, std::nullopt, &DictationSetup::load);
    EXPECT_EQ(setup.message, "Dictation worker unavailable") << script;
    EXPECT_EQ(setup.installed, std::vector<std::string>{"small"});
    EXPECT_EQ(setup.vocabularyText, "Rahim");
  }
  // The catalog parses, so it replaces the page. Lists with any wrong-typed entry come out empty,
  // and the missing config becomes an empty object.
  home.script("[catalog]\nwrite {\"models\":[{\"id\":\"a\"},3],\"installed\":[\"a\",1]}\n");
  runToEnd({"catalog"}, std::nullopt, &DictationSetup::load);
  EXPECT_TRUE(setup.models.empty());
  EXPECT_TRUE(setup.installed.empty());
  EXPECT_EQ(setup.config, Json::object());
  EXPECT_EQ(setup.romanText, "");
}

TEST_F(DictationSetupTest, SavingSendsTheWholeConfigurationWithTheFoldedLists) {
  // The stored "vocabulary" is replaced from the text, and "extra" is passed through unchanged.
  setup.config = Json{{"mode", "roman"}, {"vocabulary", {"old"}}, {"extra", 1}};
  setup.vocabularyText = " Rahim \n\n\tKarim";
  setup.romanText = "বাংলা=bangla\nbad";
  setup.save();
  ASSERT_TRUE(waitFor([&] { return !setup.busy; }));
  EXPECT_EQ(setup.message, "Saved on this computer");
  const Json stored = Json::parse(readFile(home.folder / "config.json"));
  EXPECT_EQ(
      stored,
      (Json{
          {"mode", "roman"}, {"vocabulary", {"Rahim", "Karim"}}, {"romanWords", {{"বাংলা", "bangla"}}}, {"extra", 1}}));
  EXPECT_EQ(setup.vocabularyText, " Rahim \n\n\tKarim") << "the texts keep what was typed";

  home.script("[configure]\nread-input\nexit 1\n");
  // An empty roman text folds to an empty object.
  setup.romanText = "";
  setup.save();
  ASSERT_TRUE(waitFor([&] { return !setup.busy; }));
  EXPECT_EQ(setup.message, "Could not save dictation settings");
  // The in-memory configuration is folded before the worker runs, so it changes even though the
  // save failed.
  EXPECT_EQ(setup.config["romanWords"], Json::object());
}

TEST_F(DictationSetupTest, AWorkerThatWillNotReadItsConfigurationIsEndedNotLeftRunning) {
  // It closes its input, but a helper it started holds it open unread.
  home.script("[configure]\ngrandchild\nclose-input\nhang\n");
  DictationSetup setup{{&main, worker, 0.3}};
  // Larger than a pipe buffer, so the write blocks on the helper that holds the input open.
  setup.vocabularyText = std::string(1 << 20, 'v');  // more than a pipe holds
  bool completed = false;
  // Records whether the save's own failure sentence ever appeared.
  setup.changed = [&] { completed = completed || setup.message == "Could not save dictation settings"; };
  setup.save();
  ASSERT_TRUE(waitFor([&] { return !setup.busy; }));
  EXPECT_EQ(setup.message, "The dictation worker is not reading what it was sent.");
  EXPECT_FALSE(completed) << "the completion of a command that failed its input never runs";
  ASSERT_NE(home.grandchild(), 0);
  // The helper that held the input is killed along with the worker.
  EXPECT_TRUE(waitFor([&] { return processGone(home.grandchild()); }));
}

TEST_F(DictationSetupTest, AnInstalledModelReloadsTheCatalogAndAFailedOneKeepsTheWorkersLastWord) {
  std::vector<std::string> messages;
  // Records each distinct message in order, skipping repeats.
  setup.changed = [&] {
    if (messages.empty() || messages.back() != setup.message) messages.push_back(setup.message);
  };
  // With no file given, the install runs the download command.
  setup.install("turbo", std::nullopt);
  // The catalog reload after installing is a further command, so the test waits until installed is
  // filled as well.
  ASSERT_TRUE(waitFor([&] { return !setup.busy && !setup.installed.empty(); }));
  EXPECT_EQ(setup.installed, std::vector<std::string>{"turbo"});
  EXPECT_EQ(setup.message, "Model verified and installed");
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Downloading Turbo… 35%"), messages.end())
      << "progress shows while the command runs";
  EXPECT_EQ(readFile(home.folder / "last-download.args"), "download\nturbo\n");

  // The second message is not a string and is skipped, the last write has no newline and is never
  // delivered, and the worker then fails.
  home.script(
      "[import]\nline {\"message\":\"Checking the file…\"}\nline {\"message\":7}\n"
      "write {\"message\":\"never shown\"}\nexit 4\n");
  // With a file given, the install runs import. The path with a space arrives as a single
  // argument.
  setup.install("small", "/tmp/some model.bin");
  ASSERT_TRUE(waitFor([&] { return !setup.busy; }));
  // After the failure, the last message the worker finished is still shown.
  EXPECT_EQ(setup.message, "Checking the file…");
  EXPECT_EQ(readFile(home.folder / "last-import.args"), "import\nsmall\n/tmp/some model.bin\n");
  EXPECT_EQ(setup.installed, std::vector<std::string>{"turbo"}) << "no reload after a failure";
}

}  // namespace
}  // namespace zarvik::app
