// The input controller on a fake text field, with a manual main queue:
// tables of keys and what the field and the suggestion list show.
#include <gtest/gtest.h>

#include <QString>

#include <map>

#include "Files.h"
#include "HistoryModel.h"
#include "TempFolder.h"
#include "TestEngine.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"
#include "ZarvikStats.h"
#include "fakes/FakeAccessibility.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakePointerWatch.h"
#include "fakes/ManualScheduler.h"
#include "ClipboardHistory.h"
#include "PicturePaste.h"
#include "TrayContents.h"
#include "ZarvikInputController.h"
#include "ControllerRig.h"

namespace zarvik::app {
namespace {

using Key = Composer::Key;

// Records every list and row it is asked to show, and keeps the latest choose and act callbacks so
// tests can act like clicks on the window. anchor is the last caret the window was placed or moved
// at, and moves counts only the moveAnchor calls.
class FakeDisplay final : public CandidateDisplay {
 public:
  std::vector<Suggestions> shown;
  std::vector<std::optional<RichRow>> rows;
  std::vector<std::string> notes;
  std::function<void(int64_t)> choose;
  std::function<void(const RichAction&)> act;
  bool isVisible = false;
  std::optional<Rect> anchor;  // where the window stands
  int moves = 0;
  // Reported by showsRichRow; a test sets it false to show that no rich row appears.
  bool rich = true;
  void present(const Suggestions& list, const std::optional<RichRow>& row, std::function<void(int64_t)> onChoose,
               std::function<void(const RichAction&)> onRich, Rect caret) override {
    shown.push_back(list);
    rows.push_back(row);
    choose = std::move(onChoose);
    act = std::move(onRich);
    isVisible = true;
    anchor = caret;
  }
  bool showsRichRow() const override { return rich; }
  void showNote(const std::string& text) override { notes.push_back(text); }
  void hide() override { isVisible = false; }
  bool visible() const override { return isVisible; }
  void moveAnchor(Rect caret) override {
    anchor = caret;
    ++moves;
  }
};

class Controller : public ::testing::Test, protected ControllerRig {
 protected:
  Controller()
      : ControllerRig(&display, [this](ZarvikInputController::Services& s) {
          s.matchWord = [](const std::string& w, const std::vector<std::string>& c) { return matchWord(w, c); };
          s.trayItems = [this](const RichRow& row, TrayTab tab) { return trayItems(row, tab, defaults, clips.items); };
          s.rememberEmoji = [this](const std::string& e) { rememberEmoji(e, defaults); };
          s.rememberKaomoji = [this](const std::string& k) { rememberKaomoji(k, defaults); };
          // Only the item "love" yields a picture with a cache path, bytes and the PNG type. Every
          // other item gets the error text that a later test expects to see as a note.
          s.picture = [this](const RichItem& item) {
            ZarvikInputController::Services::Picture p;
            if (item.value == "love") p = {"/cache/zarvik-love-v1.png", "PNG bytes", PicturePaste::pngType, ""};
            else p.error = "The picture could not be drawn.";
            return p;
          };
          s.paste = &paste;
          s.pointerWatch = &pointer;
        }) {
    // Starts every test with the fake field focused.
    controller->activate(&client);
  }

  // Types keys; "␣" is Space, "⏎" Enter, "⇥" Tab, "↓" Down, "⌫" Backspace,
  // "⎋" Escape. Answers of the suggestion queue arrive afterwards.
  std::vector<bool> type(const std::string& keys, bool settle = true) {
    // Converts keys to UTF-32 so each symbol, including the multi-byte arrows, becomes one key.
    // Any other code point becomes a character key with its UTF-8 text. With settle false, queued
    // work stays pending so a test can look before the answers arrive. Returns whether the
    // controller took each key.
    std::vector<bool> handled;
    const auto u = QString::fromStdString(keys).toStdU32String();
    for (char32_t c : u) {
      Key key = Key::other();
      switch (c) {
        case U'␣': key = Key::space(); break;
        case U'⏎': key = Key::enter(); break;
        case U'⇥': key = Key::tab(); break;
        case U'↓': key = Key::down(); break;
        case U'⌫': key = Key::backspace(); break;
        case U'⎋': key = Key::escape(); break;
        case U'↑': key = Key::up(); break;
        case U'→': key = Key::right(); break;
        case U'←': key = Key::left(); break;
        default: key = Key::character(QString::fromStdU32String(std::u32string(1, c)).toStdString());
      }
      handled.push_back(controller->handleKey(key, {}, &client));
      if (settle) scheduler.runPending();
    }
    return handled;
  }

  FakeDisplay display;
  platform::FakePointerWatch pointer;
  FakeClient client;
  platform::FakeClipboard clipboard;
  platform::FakeKeyPoster keys;
  // Built with no exclusion function.
  ClipboardHistory clips{{&clipboard, &scheduler, &clock, {}}};
  // Notes go to the display, so picture failures in the Rich tests show up in display.notes.
  PicturePaste paste{{&clipboard, &keys, &scheduler, [this] { return &clips; },
                      [this](const std::string& n) { display.showNote(n); }}};
};

TEST_F(Controller, TypesWordsAndSpaces) {
  struct Case {
    std::string keys;
    std::string text;
    std::string marked;
  };
  const Case cases[] = {
      {"ami␣", "আমি ", ""},   {"ami", "", "আমি"},   {"ami⎋", "আমি", ""},    {"amix⌫␣", "আমি ", ""},
      {"1971␣", "১৯৭১ ", ""}, {"ami.", "", "আমি।"}, {"ami.␣", "আমি। ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // Each case gets a fresh field and a new activation, so no composing state carries over from
    // the case before.
    client = FakeClient{};
    controller->deactivate(nullptr);
    controller->activate(&client);
    type(c.keys);
    EXPECT_EQ(client.utf8(), c.text);
    EXPECT_EQ(client.marked, c.marked);
  }
}

TEST_F(Controller, SpaceAfterAWordIsTypedOnceByTheInputMethod) {
  auto handled = type("ami␣");
  // The space is reported as handled, so the field does not type a second space and the text has
  // exactly one.
  EXPECT_EQ(handled.back(), true);
  EXPECT_EQ(client.utf8(), "আমি ");
  EXPECT_EQ(stats->todayWords(), 1);
}

TEST_F(Controller, LateListsForAnOlderSpellingAreDropped) {
  type("ami", false);
  EXPECT_TRUE(display.shown.empty());
  scheduler.runPending();
  // Lists were queued for "a", "am" and "ami", but only the one for the current spelling is shown.
  ASSERT_EQ(display.shown.size(), 1u);
  EXPECT_EQ(display.shown[0].roman, "ami");
  EXPECT_EQ(display.shown[0].candidates.front(), "আমি");
}

TEST_F(Controller, PickingFromTheListCountsOnceAndRemoteTextDoesNotCountAgain) {
  type("ki");
  ASSERT_GE(display.shown.back().candidates.size(), 2u);
  const std::string second = display.shown.back().candidates[1];
  // Down selects the second candidate and Enter commits it.
  type("↓⏎");
  EXPECT_EQ(client.utf8(), second);
  EXPECT_EQ(stats->picks(), 1);
  // Text typed from outside goes into the field but does not add a pick.
  controller->typeRemoteKey(second, "");
  EXPECT_EQ(stats->picks(), 1);
  EXPECT_EQ(client.utf8(), second + second);
}

TEST_F(Controller, PredictionsFollowACommitAndArePickedWithTabAndSpace) {
  type("ami␣");
  ASSERT_FALSE(controller->predictions().empty());
  EXPECT_EQ(display.shown.back().roman, "next word · Tab");
  EXPECT_TRUE(ZarvikInputController::predictionsShowing);
  const std::string first = controller->predictions()[0];
  // Tab selects the first prediction, index 0, and Space types it with a space after it.
  EXPECT_EQ(type("⇥"), std::vector<bool>{true});
  EXPECT_EQ(controller->predictionSelection(), 0);
  EXPECT_EQ(type("␣"), std::vector<bool>{true});
  EXPECT_EQ(client.utf8(), "আমি " + first + " ");
  // Down with nothing selected dismisses them and goes on to the composer.
  type("⎋");
  EXPECT_TRUE(controller->predictions().empty());
  EXPECT_FALSE(ZarvikInputController::predictionsShowing);

  // With next-word turned off, a commit brings no predictions.
  settings->setNextWord(false);
  type("tumi␣");
  EXPECT_TRUE(controller->predictions().empty());
}

TEST_F(Controller, PasswordFieldsAndOwnWindowsGetTheirKeys) {
  client.secret = true;
  // Every key in a secret field is handed back unhandled and nothing is written.
  EXPECT_EQ(type("ami"), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(client.log.empty());
  client.secret = false;
  // The same happens in a field whose client id is "zarvik".
  client.id = "zarvik";
  EXPECT_EQ(type("a"), std::vector<bool>{false});
}

TEST_F(Controller, PrivateFieldsTypeButAreNeitherLearnedNorRecorded) {
  client.privateField = true;
  // Activation happens again after the flag changes because the flag is read when the field is
  // activated.
  controller->activate(&client);
  type("ami␣");
  EXPECT_EQ(client.utf8(), "আমি ");
  EXPECT_FALSE(controller->composer().learn());
  history->recorder().flush();
  EXPECT_EQ(history->store()->count(), 0);
  client.privateField = false;
  controller->activate(&client);
  EXPECT_TRUE(controller->composer().learn());
}

TEST_F(Controller, RemoteKeys) {
  // In UTF-16 the face is a surrogate pair, so the text is 4 units long and caret 4 is the end.
  client.text = u"ab\U0001F642";
  client.caret = 4;
  EXPECT_TRUE(controller->typeRemoteKey("", "backspace"));
  EXPECT_EQ(client.utf8(), "ab");  // both halves of the pair
  client.caret = 0;
  controller->typeRemoteKey("", "backspace");
  EXPECT_EQ(client.utf8(), "ab");
  // The letter and its vowel sign are two units, so caret 3 is the end and one backspace removes
  // both.
  client.text = u"aকি";  // a letter with its vowel sign goes as one
  client.caret = 3;
  controller->typeRemoteKey("", "backspace");
  EXPECT_EQ(client.utf8(), "a");
  client.text = u"ab";
  client.caret = 2;
  client.caret = 1;
  // The caret is at 1 with one unit selected. Removing the character before the caret would leave
  // "b", so the result "a" shows that the selection is what gets deleted.
  client.selection = 1;
  controller->typeRemoteKey("", "backspace");
  EXPECT_EQ(client.utf8(), "a");
  // Enter types a newline, space types a space, and text is typed as given, giving "a\n ক".
  controller->typeRemoteKey("", "enter");
  controller->typeRemoteKey("", "space");
  controller->typeRemoteKey("ক", "");
  EXPECT_EQ(client.utf8(), "a\n ক");
}

TEST_F(Controller, TheMenuListsLayoutsAndSwitchesThem) {
  auto items = controller->menu();
  std::vector<std::string> layouts;
  for (const auto& i : items)
    if (i.action == MenuItem::Action::selectLayout) layouts.push_back(i.title + (i.on ? "*" : ""));
  // Six layouts are listed and only the current one carries the "*" mark.
  ASSERT_EQ(layouts.size(), 6u);
  EXPECT_EQ(layouts[0], "Zidi Phonetic*");
  EXPECT_EQ(items[0].title, "Open Zarvik…");

  // Choosing a layout while a word is composed types the word first.
  type("ami");
  MenuItem second = items[3];
  ASSERT_EQ(second.action, MenuItem::Action::selectLayout);
  controller->perform(second);
  EXPECT_EQ(client.utf8(), "আমি");
  EXPECT_EQ(client.marked, "");
  EXPECT_NE(settings->keyboardLayout(), "phonetic");

  MenuItem toggle;
  for (const auto& i : controller->menu())
    if (i.action == MenuItem::Action::toggleSuggestions) toggle = i;
  // The toggle goes from phoneticFirst to phoneticOnly, then to dictionary.
  settings->setTypingMode(TypingMode::phoneticFirst);
  controller->perform(toggle);
  EXPECT_EQ(settings->typingMode(), TypingMode::phoneticOnly);
  controller->perform(toggle);
  EXPECT_EQ(settings->typingMode(), TypingMode::dictionary);
}

TEST_F(Controller, ACommitRequestRightAfterAnInsertionIsIgnored) {
  type("ami␣");
  ASSERT_FALSE(controller->predictions().empty());
  clock.advance(0.3);
  // At 0.3 seconds after the insertion the request is ignored. At 0.7 seconds it clears the
  // predictions, so the cutoff lies between the two.
  controller->commitComposition(&client);
  EXPECT_FALSE(controller->predictions().empty());
  clock.advance(0.4);
  controller->commitComposition(&client);
  EXPECT_TRUE(controller->predictions().empty());
}

TEST_F(Controller, AbsurdCaretsAreNotUsed) {
  const std::vector<Rect> screens = {{0, 0, 1920, 1080}};
  // These cases run on one 1920×1080 screen. x = −1 still counts as on screen but −5 does not. A
  // negative width, a zero height, a 500-pixel height, NaN and 1e300 are all rejected.
  const std::pair<Rect, bool> cases[] = {
      {{100, 200, 2, 20}, true},           {{-1, 0, 0, 20}, true},       {{-5, 0, 0, 20}, false},
      {{100, 200, -1, 20}, false},         {{100, 200, 0, 0}, false},    {{100, 200, 0, 500}, false},
      {{std::nan(""), 200, 0, 20}, false}, {{1e300, 200, 0, 20}, false},
  };
  for (const auto& [rect, usable] : cases) EXPECT_EQ(isUsableCaretRect(rect, screens), usable) << rect.x;
  // With no screens, no caret can be used.
  EXPECT_FALSE(isUsableCaretRect({100, 200, 2, 20}, {}));
}

TEST_F(Controller, TheWindowStandsAtOnceAndMovesToTheAccessibleCaret) {
  // A client that gives a usable caret is believed: nothing else is read.
  type("a␣");
  // The field gives a usable caret, so no accessibility read is queued.
  EXPECT_TRUE(caretReads.empty());
  client.caret_.reset();
  type("a");
  EXPECT_EQ(display.anchor, (Rect{100, 200, 2, 20}));  // the last good caret, for want of one
  auto field = std::make_shared<platform::FakeElement>();
  field->caret = 3;
  field->characters[3] = {120, 400, 8, 20};
  // The front application in the rig has pid 40, so this element answers for it.
  accessibility.focused[40] = field;
  answerCaretReads();
  // The answer uses the left edge of the character at the caret, with zero width.
  EXPECT_EQ(display.anchor, (Rect{120, 400, 0, 20}));
  EXPECT_EQ(display.moves, 1);
  // Later lists of the word keep that anchor; an answer for the same caret does not move it.
  type("m");
  EXPECT_EQ(display.anchor, (Rect{120, 400, 0, 20}));
  // An answer with the same caret leaves moves at 1.
  answerCaretReads();
  EXPECT_EQ(display.moves, 1);
}

TEST_F(Controller, LateAccessibleAnswersAreDropped) {
  auto field = std::make_shared<platform::FakeElement>();
  field->caret = 0;
  field->characters[0] = {700, 700, 8, 20};
  accessibility.focused[40] = field;
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"a new word began", [this] { type("␣t"); }},
      {"another application came to the front", [this] { front->pid = 41; }},
      {"the field lost the focus", [this] { controller->deactivate(&client); }},
  };
  client.caret_.reset();
  for (const auto& [what, meanwhile] : cases) {
    SCOPED_TRACE(what);
    // Each round resets the front application and the field so the earlier case cannot leak in.
    front = FrontmostApplication{40, "org.gnome.TextEditor"};
    controller->activate(&client);
    caretReads.clear();
    type("a");
    EXPECT_EQ(display.anchor, (Rect{500, 300, 0, 18}));  // no caret known yet: the mouse
    ASSERT_EQ(caretReads.size(), 1u);
    // The one queued read is kept and only run after the situation has changed, so its answer
    // arrives late.
    auto firstRead = std::move(caretReads.front());
    caretReads.clear();
    meanwhile();
    const int moves = display.moves;
    // The late answer neither moves the window nor puts it at the accessible caret.
    firstRead();
    scheduler.runPending();
    EXPECT_EQ(display.moves, moves);
    EXPECT_NE(display.anchor, (Rect{700, 700, 0, 20}));
    controller->deactivate(&client);
  }
}

TEST_F(Controller, AnUnansweredReadIsRetriedThreeTimes) {
  client.caret_.reset();
  type("a");
  // No element answers, so each read comes back empty and gets retried.
  for (int i = 0; i < 6; ++i) {
    answerCaretReads();
    scheduler.advance(0.5);
  }
  // One first read plus three retries makes 4. The list stays visible at its fallback place.
  EXPECT_EQ(accessibility.reads, 4);
  EXPECT_TRUE(display.isVisible);
}

TEST_F(Controller, ChromiumBrowsersShowNothingBeforeAnAccessibleAnswer) {
  front = FrontmostApplication{77, "Chromium"};
  controller->activate(&client);

  // No accessible answer at all: the list appears at the client's caret once the empty answer is in.
  client.caret_ = Rect{300, 500, 0, 20};
  type("a");
  // In a Chromium browser nothing is shown until the accessible answer arrives, even though the
  // client has a caret.
  EXPECT_TRUE(display.shown.empty());
  answerCaretReads();
  EXPECT_EQ(display.anchor, client.caret_);
  type("␣");

  // The browser draws a focus strip and reports the caret on its line.
  display = FakeDisplay{};
  auto field = std::make_shared<platform::FakeElement>();
  field->box = platform::Screens::Rect{10, 100, 300, 1};
  field->caret = 5;
  field->characters[5] = {200, 400, 8, 20};
  accessibility.focused[77] = field;
  // The client's caret lies on the line of the focus strip, so it is not trusted.
  client.caret_ = Rect{10, 100, 0, 20};
  type("k");
  EXPECT_TRUE(display.shown.empty());
  answerCaretReads();
  EXPECT_EQ(display.anchor, (Rect{200, 400, 0, 20}));
  EXPECT_TRUE(display.isVisible);
  // Carets on the strip's line count as none from now on.
  type("i");
  // The client still reports the strip line, so the accessible anchor is kept.
  EXPECT_EQ(display.anchor, (Rect{200, 400, 0, 20}));
}

// In a Chromium browser next-word predictions wait for the accessible
// caret of the word, and never stand on the line of the focus strip.
TEST_F(Controller, ChromiumPredictionsWaitForTheAccessibleCaret) {
  front = FrontmostApplication{77, "Chromium"};
  controller->activate(&client);
  client.caret_ = Rect{300, 500, 0, 20};
  type("ami␣");
  // The predictions are computed but not shown, and the outside-click watch is not held yet.
  EXPECT_FALSE(controller->predictions().empty()) << "computed";
  EXPECT_FALSE(ZarvikInputController::predictionsShowing);
  EXPECT_FALSE(display.isVisible);
  EXPECT_FALSE(pointer.held());
  answerCaretReads();
  EXPECT_TRUE(ZarvikInputController::predictionsShowing);
  EXPECT_TRUE(display.isVisible);
  EXPECT_EQ(display.shown.back().roman, "next word · Tab");
  EXPECT_TRUE(pointer.held());
  type("⎋");

  // The answer names a focus strip on the line of the word's caret.
  auto field = std::make_shared<platform::FakeElement>();
  // The strip lies on the line of the word's caret, y = 500, so the predictions stay hidden even
  // after the answer.
  field->box = platform::Screens::Rect{300, 500, 300, 1};
  accessibility.focused[77] = field;
  type("ami␣");
  answerCaretReads();
  EXPECT_FALSE(controller->predictions().empty());
  EXPECT_FALSE(ZarvikInputController::predictionsShowing);
  EXPECT_FALSE(display.isVisible);
}

// These cases run on one 1920×1080 screen.
TEST(Carets, AccessibleCaretRoutes) {
  const std::vector<Rect> screens = {{0, 0, 1920, 1080}};
  struct Case {
    const char* what;
    std::optional<int64_t> caret;
    std::map<int64_t, platform::Screens::Rect> characters;
    std::optional<Rect> expected;
  };
  const Case cases[] = {
      {"the character at the caret gives its left edge", 2, {{2, {50, 60, 8, 20}}}, Rect{50, 60, 0, 20}},
      {"at the end of the text, the one before it its right edge",
       4,
       {{4, {0, 0, 0, 0}}, {3, {70, 60, 8, 20}}},
       Rect{78, 60, 0, 20}},
      {"at the start, the first character is tried twice", 0, {{0, {-50, 60, 8, 20}}}, std::nullopt},
      {"a box off every screen is no caret", 1, {{1, {5000, 60, 8, 20}}, {0, {5000, 60, 8, 20}}}, std::nullopt},
      {"no caret offset", std::nullopt, {{0, {50, 60, 8, 20}}}, std::nullopt},
      {"no boxes", 3, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::FakeElement e;
    e.caret = c.caret;
    e.characters = c.characters;
    EXPECT_EQ(carets::accessibleCaret(e, screens), c.expected);
  }
  const std::pair<platform::Screens::Rect, bool> strips[] = {
      {{10, 100, 300, 1}, true}, {{10, 100, 40, 1}, false}, {{10, 100, 300, 3}, false}};
  for (const auto& [box, strip] : strips) {
    platform::FakeElement e;
    e.box = box;
    EXPECT_EQ(carets::focusStrip(e).has_value(), strip) << box.width << "x" << box.height;
  }
  EXPECT_TRUE(carets::isChromiumBrowser("Google-chrome"));
  // Both spellings match, so the capital letter does not matter here.
  EXPECT_TRUE(carets::isChromiumBrowser("chromium"));
  EXPECT_FALSE(carets::isChromiumBrowser("firefox-esr"));
}

TEST_F(Controller, EscapeStopsARunningDictationAndKeysInvalidateItsTarget) {
  dictation.targetValid = true;
  type("a");
  // Any key makes a waiting dictation target invalid, with a reason.
  EXPECT_FALSE(dictation.targetValid);
  EXPECT_EQ(dictation.invalidReason, "Keyboard input while waiting");
  dictation.recording = true;
  // Escape during recording cancels the dictation, is reported as handled, and leaves the composed
  // "a" alone.
  EXPECT_EQ(type("⎋"), std::vector<bool>{true});
  EXPECT_EQ(dictation.cancels, 1);
  EXPECT_TRUE(controller->composer().isComposing());  // the key did nothing else
  dictation.targetValid = true;
  controller->deactivate(&client);
  EXPECT_EQ(dictation.invalidReason, "Input field deactivated");
}

// The outside-click watch: held exactly while predictions show; a click or
// wheel turn elsewhere takes them away, and the place they stood for.
TEST_F(Controller, AClickOrWheelElsewhereDismissesPredictions) {
  EXPECT_FALSE(pointer.held());
  type("ami␣");
  ASSERT_TRUE(ZarvikInputController::predictionsShowing);
  EXPECT_TRUE(pointer.held());
  pointer.click();
  EXPECT_TRUE(controller->predictions().empty());
  EXPECT_FALSE(ZarvikInputController::predictionsShowing);
  EXPECT_FALSE(display.isVisible);
  EXPECT_FALSE(controller->wordAnchor());
  EXPECT_FALSE(pointer.held());

  // Every other end of the predictions drops the watch too.
  struct Case {
    const char* what;
    std::function<void()> end;
  };
  const Case ends[] = {
      {"a new word", [&] { type("t"); }},
      {"Escape", [&] { type("⎋"); }},
      {"a commit request",
       [&] {
         clock.advance(1);
         controller->commitComposition(&client);
       }},
      {"deactivation",
       [&] {
         controller->deactivate(&client);
         controller->activate(&client);
       }},
      {"another input method", [] { ZarvikInputController::inputSourceLeft(); }},
  };
  for (const auto& c : ends) {
    SCOPED_TRACE(c.what);
    // Two Escapes clear both the spelling and any predictions before each round.
    type("⎋⎋");
    client.text.clear();
    client.caret = 0;
    controller->activate(&client);
    type("ami␣");
    ASSERT_TRUE(pointer.held());
    // Each way of ending the predictions must also release the watch.
    c.end();
    EXPECT_FALSE(pointer.held());
  }
  // While a word is composed there is nothing to watch for.
  type("⎋⎋ami");
  // While a word is composed, a click is ignored and the list stays.
  pointer.click();
  EXPECT_TRUE(controller->composer().isComposing());
  EXPECT_TRUE(display.isVisible);

  // A session that cannot watch the pointer: predictions still show and
  // go by the other routes.
  type("⎋⎋");
  client.text.clear();
  client.caret = 0;
  controller->activate(&client);
  // The watch refuses from here on, so the predictions show without it and Escape still removes
  // them.
  pointer.refuse = true;
  type("ami␣");
  EXPECT_TRUE(ZarvikInputController::predictionsShowing);
  type("⎋");
  EXPECT_FALSE(ZarvikInputController::predictionsShowing);
}

// After Enter (or a click, or an arrow) the caret stands on another line:
// the predictions go along before the next key; along the same line they
// stay put.
TEST_F(Controller, PredictionsFollowTheCaretToAnotherLine) {
  client.caret_ = Rect{100, 200, 2, 20};
  type("ami␣");
  ASSERT_TRUE(display.isVisible);
  ASSERT_EQ(display.anchor, (Rect{100, 200, 2, 20}));
  // A move of 2 pixels in y counts as the same line, so the window does not move.
  client.caret_ = Rect{140, 202, 2, 20};
  controller->caretChanged(&client);
  EXPECT_EQ(display.moves, 0);
  // A move of 24 pixels down counts as a new line. Both the window and the word's anchor follow.
  client.caret_ = Rect{8, 224, 2, 20};
  controller->caretChanged(&client);
  EXPECT_EQ(display.moves, 1);
  EXPECT_EQ(display.anchor, (Rect{8, 224, 2, 20}));
  EXPECT_EQ(controller->wordAnchor(), (Rect{8, 224, 2, 20}));
  // A caret no screen holds moves nothing.
  client.caret_ = Rect{8, 90000, 2, 20};
  controller->caretChanged(&client);
  EXPECT_EQ(display.moves, 1);
  // While a word is composed its own anchor holds.
  type("tumi");
  const int moves = display.moves;
  // The anchor of the word being composed wins over the field's caret moves.
  client.caret_ = Rect{8, 300, 2, 20};
  controller->caretChanged(&client);
  EXPECT_EQ(display.moves, moves);
}

TEST_F(Controller, LeavingTheInputMethodDismissesPredictions) {
  type("ami␣");
  ASSERT_FALSE(controller->predictions().empty());
  // Leaving the input method is a static call, and it reaches the predictions of the active
  // controller.
  ZarvikInputController::inputSourceLeft();
  EXPECT_TRUE(controller->predictions().empty());
  EXPECT_FALSE(ZarvikInputController::predictionsShowing);
  EXPECT_FALSE(display.isVisible);
}

// Types a word and moves the selection to its last candidate.
struct Rich : Controller {
  // Called with "" it types nothing and walks down from the selection already there.
  void typeToLastCandidate(const std::string& word) {
    type(word);
    const auto n = display.shown.back().candidates.size();
    ASSERT_GT(n, 0u);
    // Steps Down from the current selection until the last candidate is selected.
    for (int64_t i = display.shown.back().selectedIndex; i < int64_t(n) - 1; ++i) type("↓");
    ASSERT_EQ(display.shown.back().selectedIndex, int64_t(n) - 1);
  }
  const RichRow& row() { return *display.rows.back(); }
};

TEST_F(Rich, TheRowFollowsTheSpellingAndDownWalksIntoItsChips) {
  type("love");
  ASSERT_TRUE(display.rows.back());
  EXPECT_EQ(row().roman, "love");
  EXPECT_EQ(row().match.emoji.front(), "❤️");
  typeToLastCandidate("");
  // Down past the last candidate enters the row at chip 0, and the key is reported as handled.
  EXPECT_EQ(type("↓"), std::vector<bool>{true});
  EXPECT_EQ(row().selection, 0);
  type("↓↓↓↓↓↓");  // past the emoji and the two pictures
  EXPECT_EQ(row().selection, 6);
  // Seven Ups from chip 6 go back past chip 0, so the row has no selection and the list is active
  // again.
  type("↑↑↑↑↑↑↑");  // back before the first chip: the list again
  EXPECT_FALSE(row().selection);
  // In the guided style Right reaches the composer until a chip is selected.
  type("↓");
  EXPECT_EQ(row().selection, 0);
  type("→");
  EXPECT_EQ(row().selection, 1);
  type("⎋");
  EXPECT_FALSE(row().selection);
  EXPECT_FALSE(client.marked.empty());
}

TEST_F(Rich, EmojiChipsReplaceTheTypedWord) {
  struct Case {
    std::string key;  // "" for a click
    std::string text;
  };
  // Space types the emoji and a space, while Enter and a click type the emoji alone.
  const Case cases[] = {{"␣", "❤️ "}, {"⏎", "❤️"}, {"", "❤️"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    client = FakeClient{};
    controller->deactivate(nullptr);
    controller->activate(&client);
    typeToLastCandidate("love");
    if (c.key.empty()) {
      display.act(RichAction{RichAction::Item{0}});
    } else {
      type("↓");
      EXPECT_EQ(type(c.key), std::vector<bool>{true});
    }
    EXPECT_EQ(client.utf8(), c.text);
    EXPECT_EQ(client.marked, "");
  }
  // Three picks of the same emoji leave one entry in the recent list.
  EXPECT_EQ(defaults.stringArrayForKey("recentEmoji"), std::vector<std::string>{"❤️"});
}

TEST_F(Rich, TheTrayOpensMovesSwitchesAndPicksByKeys) {
  type("thanks");
  // The shortcut chips are the last five items, so this is the index of the first of them.
  const int64_t shortcuts = int64_t(row().items().size()) - 5;
  display.act(RichAction{RichAction::Item{shortcuts + 3}});  // the kaomoji shortcut
  ASSERT_TRUE(row().tray);
  EXPECT_EQ(row().tray->tab, TrayTab::kaomoji);
  struct Step {
    std::string keys;
    TrayTab tab;
    int64_t index;
  };
  const Step steps[] = {{"↓", TrayTab::kaomoji, 3}, {"→→", TrayTab::kaomoji, 5},  {"↑↑↑", TrayTab::kaomoji, 0},
                        {"←", TrayTab::kaomoji, 0}, {"⇥", TrayTab::clipboard, 0}, {"⇥", TrayTab::emoji, 0},
                        {"↓↓", TrayTab::emoji, 16}};
  for (const auto& st : steps) {
    SCOPED_TRACE(st.keys);
    // Every key of the step must be handled, one true per code point.
    EXPECT_EQ(type(st.keys), std::vector<bool>(QString::fromStdString(st.keys).toStdU32String().size(), true));
    ASSERT_TRUE(row().tray);
    EXPECT_EQ(row().tray->tab, st.tab);
    EXPECT_EQ(row().tray->index, st.index);
  }
  // The emoji at index 16 is computed with an empty clipboard list, and Space types it, replacing
  // the spelling.
  const TrayItem cell = trayItems(row(), TrayTab::emoji, defaults, {})[16];
  type("␣");
  EXPECT_EQ(client.utf8(), cell.value);
  EXPECT_EQ(client.marked, "");

  // The kaomoji tab picked with a click; the pick is remembered.
  type("thanks");
  display.act(RichAction{RichAction::Tab{TrayTab::kaomoji}});
  // The kaomoji at index 1 is picked by a click, typed after the earlier emoji, and remembered.
  const std::string kaomoji = trayItems(row(), TrayTab::kaomoji, defaults, {})[1].value;
  display.act(RichAction{RichAction::Pick{1}});
  EXPECT_EQ(client.utf8(), cell.value + kaomoji);
  EXPECT_EQ(defaults.stringArrayForKey("recentKaomoji"), std::vector<std::string>{kaomoji});
}

TEST_F(Rich, TheTrayClosesByItsChipEscapeOtherKeysAndModifiers) {
  type("ami");
  const int64_t emojiShortcut = int64_t(row().items().size()) - 5;
  display.act(RichAction{RichAction::Item{emojiShortcut}});
  EXPECT_TRUE(row().tray);
  // A second click on the same chip closes the tray.
  display.act(RichAction{RichAction::Item{emojiShortcut}});
  EXPECT_FALSE(row().tray);
  display.act(RichAction{RichAction::Pick{0}});  // nothing is open: nothing happens
  EXPECT_EQ(client.utf8(), "");

  display.act(RichAction{RichAction::Tab{TrayTab::gif}});
  type("⎋");
  EXPECT_FALSE(row().tray);
  EXPECT_EQ(client.marked, "আমি");  // the row stays, the spelling too

  display.act(RichAction{RichAction::Tab{TrayTab::gif}});
  // Ctrl+V is handed back to the field and closes the tray.
  EXPECT_FALSE(controller->handleKey(Key::character("v"), {Composer::Modifiers::control}, &client));
  EXPECT_FALSE(controller->rich().tray);

  // Ctrl committed the word; the tray opens over the next-word predictions,
  // and any other key closes it and is typed.
  display.act(RichAction{RichAction::Tab{TrayTab::gif}});
  EXPECT_TRUE(controller->rich().tray);
  // Any other key closes the tray and starts a new spelling with itself.
  type("o");
  EXPECT_FALSE(controller->rich().tray);
  EXPECT_EQ(controller->composer().roman(), "o");
}

TEST_F(Rich, APicturePickKeepsTheTypedWordUntilThePictureIsOnTheClipboard) {
  clipboard.copy({{"text/plain", "the user's copy"}});
  type("love");
  // The picture chips follow the emoji chips, so the first picture's index is the emoji count.
  const int64_t sticker = int64_t(row().match.emoji.size());
  ASSERT_EQ(row().items()[size_t(sticker)].value, "love");
  display.act(RichAction{RichAction::Item{sticker}});
  // The spelling is removed once the picture is on the clipboard, and the clipboard holds only the
  // PNG.
  EXPECT_EQ(client.marked, "");
  EXPECT_EQ(clipboard.types(), std::vector<std::string>{"image/png"});
  EXPECT_EQ(clipboard.data("image/png"), "PNG bytes");
  // The field reads the picture on paste, so the earlier copy comes back afterwards.
  keys.onPaste = [&] { ++clipboard.reads["image/png"]; };
  scheduler.advance(2);
  EXPECT_EQ(keys.posted, 1);
  EXPECT_EQ(clipboard.text(), "the user's copy");

  // A picture that cannot be made, or a clipboard that refuses it: the word
  // stays and a note says why.
  type("love");
  display.act(RichAction{RichAction::Item{sticker + 1}});  // the animated picture
  EXPECT_EQ(display.notes.back(), "The picture could not be drawn.");
  EXPECT_NE(client.marked, "");
  clipboard.refuseWrites = true;
  display.act(RichAction{RichAction::Item{sticker}});
  EXPECT_EQ(display.notes.back(), PicturePaste::refusedNote);
  EXPECT_NE(client.marked, "");
  // Neither failure posts a key.
  EXPECT_EQ(keys.posted, 1);
}

TEST_F(Rich, ACopiedTextFollowsTheCommittedWord) {
  clipboard.copy({{"text/plain", "copied text"}});
  scheduler.advance(1);
  // A poll is forced so the copy is in the history before the tray opens.
  clips.pollPasteboard();
  ASSERT_EQ(clips.items.size(), 1u);
  type("ami");
  display.act(RichAction{RichAction::Tab{TrayTab::clipboard}});
  display.act(RichAction{RichAction::Pick{0}});
  // The pick commits the spelling first and then types the copied text, separated by the space
  // shown.
  EXPECT_EQ(client.utf8(), "আমি copied text");
}

TEST_F(Rich, SwitchedOffOrOnIBussTableThereIsNoRow) {
  for (bool viaDefaults : {true, false}) {
    SCOPED_TRACE(viaDefaults);
    // The first round turns the row off through the setting. The second lets the setting fall back
    // and uses a display with no rich row.
    if (viaDefaults) defaults.setBool("richSuggestions", false);
    else {
      defaults.remove("richSuggestions");
      display.rich = false;
    }
    client = FakeClient{};
    controller->deactivate(nullptr);
    controller->activate(&client);
    typeToLastCandidate("love");
    EXPECT_FALSE(display.rows.back());
    type("↓");  // wraps or stays in the list: never a chip
    EXPECT_FALSE(controller->rich().selection);
  }
}
}  // namespace
}  // namespace zarvik::app

#include "AppWatcher.h"

namespace zarvik::app {
namespace {

class Watcher : public ::testing::Test {
 protected:
  // Every service reads fixture fields at call time, so tests steer the watcher by changing those
  // fields. The clock starts at 1000.
  Watcher() : scheduler(clock) {
    AppWatcher::Services s;
    s.scheduler = &scheduler;
    s.uptime = [this] { return clock.now(); };
    s.frontmost = [this] { return front; };
    s.ownInputSourceSelected = [this] { return ours; };
    s.servedProcesses = [this]() -> const std::set<int32_t>& { return served; };
    s.lastKeyUptime = [this] { return lastKey; };
    s.textInputFocused = [this](pid_t) { return textFocused; };
    s.repair = [this](const WatchedApplication& a) { repairs.push_back(a.pid); };
    s.inputSourceLeft = [this] { ++left; };
    s.ownIdentifier = "zarvik";
    s.ownPid = 1;
    watcher = std::make_unique<AppWatcher>(s);
  }
  platform::ManualClock clock{1000};
  platform::ManualScheduler scheduler;
  std::optional<WatchedApplication> front;
  bool ours = true, textFocused = true;
  std::set<int32_t> served;
  double lastKey = 0;
  std::vector<pid_t> repairs;
  int left = 0;
  std::unique_ptr<AppWatcher> watcher;
};

TEST_F(Watcher, RepairsAnOldApplicationOnceWhenNothingServedIt) {
  // The application was launched at 100 and nothing has served it.
  front = WatchedApplication{42, "org.example.Old", 100.0};
  watcher->start();
  scheduler.advance(1.5);
  scheduler.advance(0.3);
  // By 1.8 seconds after start the application has been repaired once.
  EXPECT_EQ(repairs, std::vector<pid_t>{42});
  // Activating it again does not repair it again.
  watcher->onAppActivated(*front);
  scheduler.advance(1);
  EXPECT_EQ(repairs.size(), 1u);
  // Launched after the reference time: never; served already: never.
  WatchedApplication young{43, "org.example.Young", clock.now()};
  front = young;
  watcher->onAppActivated(young);
  scheduler.advance(1);
  WatchedApplication servedOne{44, "org.example.Served", 1.0};
  // Its pid is among the served processes, so it is not repaired.
  served.insert(44);
  front = servedOne;
  watcher->onAppActivated(servedOne);
  scheduler.advance(1);
  EXPECT_EQ(repairs.size(), 1u);
}

TEST_F(Watcher, MissedKeysAreCheckedAtMostEveryThreeSeconds) {
  front = WatchedApplication{50, "org.example.App", 1.0};
  watcher->scheduleMissedKeyCheck(clock.now());
  scheduler.advance(0.25);
  // The check runs within 0.25 seconds and repairs the front application.
  EXPECT_EQ(repairs, std::vector<pid_t>{50});
  // A second check inside three seconds is skipped.
  watcher->scheduleMissedKeyCheck(clock.now());
  scheduler.advance(1);
  EXPECT_EQ(repairs.size(), 1u);
  // Three seconds later a check runs again.
  clock.advance(3);
  watcher->scheduleMissedKeyCheck(clock.now());
  scheduler.advance(0.25);
  EXPECT_EQ(repairs.size(), 2u);
  // A key the controller did receive causes no check.
  clock.advance(5);
  // The last key the controller saw has this same time, so the key was not missed and no check
  // runs.
  lastKey = clock.now();
  watcher->scheduleMissedKeyCheck(clock.now());
  scheduler.advance(0.25);
  EXPECT_EQ(repairs.size(), 2u);
  ours = false;
  // Once the own input source is no longer selected, the change is reported as leaving it, exactly
  // once.
  watcher->onInputSourceChanged();
  EXPECT_EQ(left, 1);
}

}  // namespace
}  // namespace zarvik::app
