// One input controller per text field the input method serves: it owns the
// field's composer, takes its keys, shows the composition and the
// suggestions, commits text and offers next-word predictions. It knows no
// input-method framework: an adapter turns the framework's calls into these.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CandidateDisplay.h"
#include "Desktop.h"
#include "TrayContents.h"
#include "Composer.h"
#include "Dictation.h"
#include "InputClient.h"
#include "Scheduler.h"
#include "SuggestionEngine.h"

namespace zarvik::platform {
class PointerWatch;
class Accessibility;
class AccessibleElement;
class Clock;
class UserDefaults;
}  // namespace zarvik::platform

namespace zarvik::app {

class HistoryModel;
class PicturePaste;
class ZarvikSettings;
class ZarvikStats;

struct FrontmostApplication {
  int32_t pid = 0;
  std::string bundleIdentifier;
};

// One entry of the input menu.
struct MenuItem {
  enum class Action {
    none,
    restartToUpdate,
    openZarvik,
    selectLayout,
    toggleOnscreenKeyboard,
    toggleSuggestions,
    showAbout
  };
  std::string title;  // empty for a separator
  Action action = Action::none;
  int tag = 0;
  bool on = false;
  bool separator() const { return title.empty(); }
};

class ZarvikInputController : public std::enable_shared_from_this<ZarvikInputController> {
 public:
  struct Services {
    std::function<std::shared_ptr<SuggestionEngine>()> engine;
    std::function<ZarvikSettings&()> settings;
    std::function<ZarvikStats&()> stats;
    std::function<HistoryModel&()> history;
    CandidateDisplay* display = nullptr;
    platform::Scheduler* scheduler = nullptr;      // the main queue
    platform::SerialQueue* suggestions = nullptr;  // where lists are computed
    platform::SerialQueue* background = nullptr;   // where learned words are saved
    platform::Clock* clock = nullptr;
    platform::UserDefaults* defaults = nullptr;
    // The identity of this application's own windows.
    std::string ownBundleIdentifier = "zarvik";
    std::function<std::optional<FrontmostApplication>()> frontmost;
    // The screens' frames, for telling a usable caret from a stray one.
    std::function<std::vector<Rect>()> screens;
    // The mouse position, the last resort for placing the window.
    std::function<std::optional<Rect>()> mouse;
    // Settings window, on-screen keyboard and update of the input menu.
    std::function<void(std::optional<std::string> page)> showSettings;
    std::function<bool()> onscreenKeyboardVisible;
    std::function<void()> toggleOnscreenKeyboard;
    std::function<std::optional<std::string>()> readyUpdateVersion;
    std::function<void()> restartToUpdate;
    // What applications expose to assistive technology, read for a better
    // caret than the client's; none answers nothing.
    platform::Accessibility* accessibility = nullptr;
    // Runs those reads, which may wait on another process, away from the
    // key path; none runs them at once.
    std::function<void(platform::Scheduler::Task)> caretQueue;
    Dictation* dictation = nullptr;
    // Clicks and wheel turns anywhere outside the application, watched
    // while next-word predictions show; none watches nothing.
    platform::PointerWatch* pointerWatch = nullptr;
    // The rich row and the tray: what a word and its candidates match, the
    // cells of a tray tab, remembering picked emoji and kaomoji, the cached
    // picture of a sticker or animated picture chip, pasting pictures, and
    // dictation. Without `matchWord` the row stays empty.
    std::function<RichMatch(const std::string& word, const std::vector<std::string>& candidates)> matchWord;
    std::function<std::vector<TrayItem>(const RichRow&, TrayTab)> trayItems;
    std::function<void(const std::string&)> rememberEmoji, rememberKaomoji;
    // The picture's bytes as a file for the clipboard; when it cannot be
    // made, no bytes and a sentence for the user.
    struct Picture {
      std::string file, bytes, type, error;
    };
    std::function<Picture(const RichItem&)> picture;
    PicturePaste* paste = nullptr;
    std::function<void()> startDictation;
  };

  static std::shared_ptr<ZarvikInputController> make(Services services);
  ~ZarvikInputController();

  // The controller that last activated or took a key in a foreign client.
  static ZarvikInputController* active();
  // True while next-word predictions are on screen (read off the main thread).
  static std::atomic<bool> predictionsShowing;
  static const std::set<int32_t>& servedProcesses();
  // When a controller last received a key-down, in clock seconds.
  static double lastKeyTime();
  // The user switched to another input method: predictions go, late caret
  // answers are dropped and the window hides.
  static void inputSourceLeft();

  void activate(InputClient* client);
  void deactivate(InputClient* client);
  void commitComposition(InputClient* client);
  bool handleKey(const Composer::Key& key, Composer::Modifiers modifiers, InputClient* client);
  // The client object is going away: nothing may reach it any more.
  void clientGone(InputClient* client);
  // The client reported a new caret rectangle.
  void caretChanged(InputClient* client);

  bool typeRemoteKey(const std::string& text, const std::string& name);
  void insertText(const std::string& text);
  // Polls the client's caret and asks for the accessible caret a few
  // times over the next half second.
  void scheduleBrowserCaretCheck();

  std::vector<MenuItem> menu() const;
  void perform(const MenuItem& item);

  // For tests and the adapter.
  Composer& composer() { return composer_; }
  const std::vector<std::string>& predictions() const { return predictions_; }
  std::optional<int64_t> predictionSelection() const { return predictionSelection_; }
  // The outside-click watch is held (while predictions show).
  bool watchingForLeave() const { return leaveWatch_ != nullptr; }
  const std::optional<Rect>& wordAnchor() const { return wordAnchor_; }
  InputClient* currentClient() const { return currentClient_; }
  void chooseCandidate(int64_t index);
  const RichRow& rich() const { return rich_; }
  void handleRichAction(const RichAction& action);

 private:
  explicit ZarvikInputController(Services services);

  void applyClientOptions();
  void commitPending(InputClient* client);
  void dismissPredictions();
  // The text, then `then` (counted and recorded apart), in one insertion.
  void commitText(const std::string& text, InputClient* client, const std::string& then = {});
  std::optional<std::pair<std::string, std::string>> historyTarget(InputClient* client);
  void recordPassedKey(const Composer::Key& key, Composer::Modifiers modifiers, InputClient* client);
  bool richSuggestionsEnabled() const;
  bool handleCandidateKey(const Composer::Key& key, Composer::Modifiers modifiers, InputClient* client);
  void reshow(InputClient* client);
  void pickRichChip(int64_t index, InputClient* client, bool appendSpace);
  void pickRichItem(InputClient* client);
  void removeTypedWord(InputClient* client);
  void pastePicture(const RichItem& item, InputClient* client);
  void note(const std::string& text);
  std::optional<std::string> contextWord() const;
  bool handlePredictionKey(const Composer::Key& key, Composer::Modifiers modifiers, InputClient* client);
  void showPredictions();
  void pickPrediction(int64_t index, InputClient* client);
  bool needsLeadingSpace(InputClient* client) const;
  std::optional<std::string> textBeforeCaret(InputClient* client) const;
  void updateComposition(InputClient* client);
  void showIdleRow();
  void markComposition(const std::string& text, InputClient* client);
  void showCandidates(const Suggestions& list, InputClient* client);
  void applySuggestions(const std::string& roman, const Suggestions& list);
  std::optional<Rect> anchorFor(InputClient* client);
  std::optional<Rect> clientCaretRect(InputClient* client) const;
  bool isChromiumFrontmost() const;
  void resolveChromiumCaret(int64_t token);
  void requestAccessibilityCaret(int attempt);
  void applyAccessibilityCaret(int64_t token, int32_t pid, std::optional<Rect> strip, std::optional<Rect> caret,
                               int attempt);
  bool lateAnswerApplies(int64_t token, int32_t pid) const;
  void applyLateCaret(Rect rect);
  void resetCaretState();
  double now() const;
  std::optional<FrontmostApplication> frontmost() const;
  bool isOwnClient(InputClient* client) const;

  Services services_;
  Composer composer_;
  InputClient* currentClient_ = nullptr;
  std::vector<std::string> predictions_;
  std::optional<int64_t> predictionSelection_;
  RichRow rich_;
  std::optional<Rect> wordAnchor_;
  bool anchorFromBrowser_ = false;
  bool wordCaretResolved_ = false;
  bool caretGeometryChecked_ = false;
  // The outside-click watch that dismisses predictions.
  std::unique_ptr<platform::PointerWatch::Token> leaveWatch_;
  double lastInsert_ = -1e300;
  std::optional<Rect> lastCaret_;
  // The focus strip a browser showed on the line of its focused element:
  // no caret on that line is believed.
  std::optional<Rect> chromeCorner_;
  int64_t caretAsk_ = 0;
  int32_t caretApp_ = 0;
  int caretAttempt_ = 0;
  // The composer's last commit record has not been counted yet; it is
  // counted once, by the insertion of its own word.
  bool outcomePending_ = false;
  // Moves on with every idle row asked for and every dismissal: only the
  // latest asked for is shown.
  uint64_t idleToken_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A caret rectangle a client may report: finite, not negative in size, a
// sane line height, and its origin on (or within 2 points of) a screen.
bool isUsableCaretRect(const Rect& r, const std::vector<Rect>& screens);

namespace carets {
// The caret of an accessible text element: the character at the caret
// offset gives its left edge; failing that, the character before it its
// right edge. None when neither gives a usable rectangle.
std::optional<Rect> accessibleCaret(platform::AccessibleElement& element, const std::vector<Rect>& screens);
// Whether the rectangle lies on the line of `line` (false without one).
bool sameLine(const std::optional<Rect>& line, const Rect& r);
// The element's box when it is a thin strip across a line (wider than 40,
// at most 2 high), as some browsers draw around the focused field.
std::optional<Rect> focusStrip(platform::AccessibleElement& element);
// Browsers of the Chromium family, by the identity of their windows.
bool isChromiumBrowser(const std::string& identity);
}  // namespace carets

}  // namespace zarvik::app
